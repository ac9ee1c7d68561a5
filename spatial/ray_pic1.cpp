/*
 * Casts a stored ray into a frame's subtree and leaves the outcome in members. SetPos and SetDir
 * come first, since each search copies their values into the ray before picking. A hit's details
 * then pass through pickDesc into the public position, and NonZero tells whether that position
 * belongs to the latest search.
 */
#include "spatial/ray_pic1.h"

void RayPic1::SetDir(const Vector& a) { RayDir = a; }

void RayPic1::SetPos(const Vector& a) { RayPos = a; }

void RayPic1::TakePosition() {
    VpositionX = pickDesc.position.x;
    VpositionY = pickDesc.position.y;
    VpositionZ = pickDesc.position.z;
}

FramePtr RayPic1::GetErstFrame(const FramePtr& ref) {
    ray.dir = RayDir;
    ray.pos = RayPos;
    PickResult = ref->RayPick(ref, ray, kPickBoundingBoxes);
    // An empty result has no hit 0 to describe, so this leaves before GetPickFrame.
    if (PickResult->GetSize() <= 0) {
        NonZero = false;
        return nullptr;
    }
    PickFrames = PickResult->GetPickFrame(0, pickDesc);
    FramePtr result = PickFrames->GetElement(0);
    TakePosition();
    NonZero = true;
    return result;
}

FramePtr RayPic1::FindFrame(const FramePtr& ref, const std::string& name, float limit) {
    ray.dir = RayDir;
    ray.pos = RayPos;
    // Cleared before the search so that running out of hits needs no further step to report a
    // miss.
    NonZero = false;
    // The platform's pick keeps, of all the hits nearest first, only the first whose frame
    // path holds the name: the one the search below stops at.
    PickResult = ref->RayPickNamed(ref, ray, kPickNearestPrimitive, name, limit);
    const int hits = PickResult->GetSize();
    for (int i = 0; i < hits; ++i) {
        PickFrames = PickResult->GetPickFrame(i, pickDesc);
        const int length = PickFrames->GetSize();
        for (int j = 0; j < length; ++j) {
            const FramePtr& frame = PickFrames->GetElement(j);
            if (frame->GetName() == name) {
                // pickDesc still describes hit i here, because GetPickFrame filled it in this same
                // round.
                TakePosition();
                NonZero = true;
                return frame;
            }
        }
    }
    return nullptr;
}
