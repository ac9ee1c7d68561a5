#pragma once
// RayPic1: one ray cast into a part of the scene graph. Set the origin and direction (in the
// coordinates of the frame that will be searched), run one search, then read NonZero and,
// when it is true, the hit position. Only ref and the frames below it are searched, and the
// hit position is in ref's coordinates. A search that finds nothing leaves the position as
// it was. The platform's results of its most recent search (the pick array and the frame path
// examined last) are kept until its next search.

#include <limits>
#include <string>

#include "render/scene/frame.h"
#include "render/scene/frame_array.h"
#include "render/scene/pick_array.h"
#include "render/scene/pick_desc.h"
#include "render/scene/ray.h"
#include "render/scene/vector.h"

class RayPic1 {
public:
    float VpositionX = 0;  // the hit point of the last successful search, in ref's coordinates
    float VpositionY = 0;
    float VpositionZ = 0;
    bool NonZero = false;  // whether the last search found something

    // The first frame (the search root) of the nearest hit on a visual's bounding box below
    // ref; none when the ray meets no box.
    FramePtr GetErstFrame(const FramePtr& ref);
    // The direction need not be of unit length.
    void SetDir(const Vector& a);
    void SetPos(const Vector& a);
    // The first frame named exactly name on the frame path of the nearest hit that carries
    // one (each visual reports only its face nearest to the origin); none when no hit does.
    // Given a limit, only hits nearer than origin + limit * direction count.
    FramePtr FindFrame(const FramePtr& ref, const std::string& name, float limit = std::numeric_limits<float>::max());

private:
    void TakePosition();

    Vector RayDir{0.0f, 0.0f, 0.0f};
    Vector RayPos{0.0f, 0.0f, 0.0f};
    Ray ray;
    PickDesc pickDesc;

    PickArrayPtr PickResult;   // every hit of the most recent search
    FrameArrayPtr PickFrames;  // the frame path of the hit examined last
};
