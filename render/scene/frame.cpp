#include "render/scene/frame.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "render/model/model_cache.h"
#include "render/model/xfile.h"
#include "render/platform/case_insensitive_path.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/scene/child_index.h"
#include "render/scene/frame_array.h"
#include "render/scene/frame_picker.h"
#include "render/scene/frame_registry.h"
#include "render/scene/name_mask.h"
#include "render/scene/root_context.h"

namespace {

// A shared pick met a frame it would have to bring up to date: PrepareSharedPicks was not
// called since the frame changed.
[[noreturn]] void NotPrepared() {
    throw std::logic_error("Frame: a shared pick met a frame changed since PrepareSharedPicks");
}

// A stamp no frame of the root has had: only its uniqueness counts, so any order will do.
std::uint64_t NextStamp(RootContext& context) { return context.stamps.fetch_add(1, std::memory_order_relaxed) + 1; }

const glm::mat4 kIdentity(1.0f);
const glm::vec3 kWhite(1.0f, 1.0f, 1.0f);  // the colour of a frame until it is given one

// A null ref stands for world coordinates. The result is a reference, so the identity it falls
// back on has to outlive the call.
const glm::mat4& WorldOf(const FramePtr& ref) { return ref ? ref->WorldMatrix() : kIdentity; }

glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
glm::vec3 TransformDirection(const glm::mat4& m, const glm::vec3& d) { return glm::vec3(m * glm::vec4(d, 0.0f)); }

// An orthonormal left-handed basis with z along dir and y as close to up as possible; when up
// is zero or parallel to dir, fallbackUp (then the world axes) stands in for it.
glm::mat3 BasisFromDirUp(glm::vec3 dir, glm::vec3 up, glm::vec3 fallbackUp) {
    const glm::vec3 z = glm::normalize(dir);
    auto perpendicular = [&z](glm::vec3 v) { return v - glm::dot(v, z) * z; };
    glm::vec3 y = perpendicular(up);
    // Each pass tests the y found so far before replacing it, so up itself is tried first. Two
    // different world axes cannot both be parallel to z, so a usable y is found in the end. With
    // dir, up and fallbackUp all (0,1,0), the first two passes leave y at zero and the third gives
    // (0,0,1).
    for (const glm::vec3 candidate : {fallbackUp, glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)}) {
        if (glm::dot(y, y) > 1e-12f) break;
        y = perpendicular(candidate);
    }
    y = glm::normalize(y);
    // The order of the factors sets the handedness: y = (0,1,0) and z = (0,0,1) give x = (1,0,0),
    // the identity basis.
    const glm::vec3 x = glm::cross(y, z);
    return glm::mat3(x, y, z);
}

}  // namespace

Frame::Frame(std::shared_ptr<RootContext> context)
    : context_(std::move(context)),
      name_(&context_->names.Intern(std::string())),
      nameBit_(context_->names.Of(*name_)) {}

Frame::~Frame() {
    DropChildIndex();
    for (const auto& child : children_) {
        child->SubtreeMoved();
        child->parent_ = nullptr;
        child->worldValid_ = false;
    }
    for (const auto& visual : visuals_) visual->shownBy_.Erase(visual->shownBy_.Find(this));
}

// ---- the transform ---------------------------------------------------------------------------

const glm::mat4& Frame::WorldMatrix() const {
    if (parent_ == nullptr) {
        if (!worldValid_ || parentStampSeen_ != 0) {
            if (PickingShared()) NotPrepared();
            world_ = local_;
            parentStampSeen_ = 0;
            worldValid_ = true;
            inverseValid_ = false;
            worldStamp_ = NextStamp(*context_);
        }
        return world_;
    }
    const glm::mat4& parentWorld = parent_->WorldMatrix();
    if (!worldValid_ || parentStampSeen_ != parent_->worldStamp_) {
        if (PickingShared()) NotPrepared();
        world_ = parentWorld * local_;
        parentStampSeen_ = parent_->worldStamp_;
        worldValid_ = true;
        inverseValid_ = false;
        worldStamp_ = NextStamp(*context_);
    }
    return world_;
}

const glm::mat4& Frame::InverseWorldMatrix() const {
    const glm::mat4& world = WorldMatrix();
    if (!inverseValid_) {
        if (PickingShared()) NotPrepared();
        inverseWorld_ = glm::inverse(world);
        inverseValid_ = true;
    }
    return inverseWorld_;
}

glm::mat4 Frame::InverseLocalMatrix() const {
    auto widen = [](const glm::mat4x3& m) {
        return glm::mat4(glm::vec4(m[0], 0.0f), glm::vec4(m[1], 0.0f), glm::vec4(m[2], 0.0f), glm::vec4(m[3], 1.0f));
    };
    if (!inverseLocalValid_) {
        // The local transform is affine: invert its 3 x 3 part and move the translation back.
        const glm::mat3 linear = glm::inverse(glm::mat3(local_));
        const glm::mat4x3 inverse(linear[0], linear[1], linear[2], -(linear * glm::vec3(local_[3])));
        if (PickingShared()) return widen(inverse);  // the same inverse, kept by nobody
        inverseLocal_ = inverse;
        inverseLocalValid_ = true;
    }
    return widen(inverseLocal_);
}

void Frame::SetLocal(const glm::mat4& local) {
    local_ = local;
    worldValid_ = false;
    inverseLocalValid_ = false;
    // A value no bounds stamp reaches, so ParentSpaceBounds transforms the box again. The frame's
    // own subtree box is in its own coordinates and stays valid.
    parentSpaceStamp_ = ~std::uint64_t(0);
    AncestorBoundsChanged();
    SubtreeMoved();
}

// Goes from ref to world to parent coordinates and replaces only the translation. Under an
// unrotated, unscaled parent at x = 10, a world x of 12 is stored as 2.
void Frame::SetPosition(const FramePtr& ref, float x, float y, float z) {
    const glm::vec3 world = TransformPoint(WorldOf(ref), {x, y, z});
    const glm::vec3 inParent = parent_ ? TransformPoint(parent_->InverseWorldMatrix(), world) : world;
    glm::mat4 local = local_;
    local[3] = glm::vec4(inParent, 1.0f);
    SetLocal(local);
}

Vector Frame::GetPosition(const FramePtr& ref) const {
    const glm::vec3 world(WorldMatrix()[3]);
    return ref ? TransformPoint(ref->InverseWorldMatrix(), world) : world;
}

void Frame::SetOrientation(const FramePtr& ref, float dx, float dy, float dz, float ux, float uy, float uz) {
    glm::vec3 dir = TransformDirection(WorldOf(ref), {dx, dy, dz});
    glm::vec3 up = TransformDirection(WorldOf(ref), {ux, uy, uz});
    if (parent_) {
        dir = TransformDirection(parent_->InverseWorldMatrix(), dir);
        up = TransformDirection(parent_->InverseWorldMatrix(), up);
    }
    // The squared length is compared, so this refuses directions shorter than 1e-12, which could
    // not be normalised reliably.
    if (glm::dot(dir, dir) < 1e-24f) throw PlatformError("Frame.SetOrientation: the direction is zero");
    const glm::mat3 basis = BasisFromDirUp(dir, up, glm::vec3(local_[1]));
    glm::mat4 local = local_;
    for (int axis = 0; axis < 3; ++axis) {
        // The basis has unit axes, so each old axis length is put back to keep the scale: an x
        // axis of length 2 stays 2 long. An axis of length zero gets length 1.
        const float length = glm::length(glm::vec3(local_[axis]));
        local[axis] = glm::vec4(basis[axis] * (length > 0.0f ? length : 1.0f), 0.0f);
    }
    SetLocal(local);
}

void Frame::GetOrientation(const FramePtr& ref, Vector& dir, Vector& up) const {
    const glm::mat4& world = WorldMatrix();
    glm::vec3 z(world[2]);
    glm::vec3 y(world[1]);
    if (ref) {
        z = TransformDirection(ref->InverseWorldMatrix(), z);
        y = TransformDirection(ref->InverseWorldMatrix(), y);
    }
    // Normalising takes out any scale the frames on the path have put into the axes.
    dir = glm::normalize(z);
    up = glm::normalize(y);
}

void Frame::SetRotation(const FramePtr& ref, float x, float y, float z, float theta) {
    // The axis is stored in the parent's coordinates because Move multiplies the rotation onto the
    // left of local_.
    glm::vec3 axis = TransformDirection(WorldOf(ref), {x, y, z});
    if (parent_) axis = TransformDirection(parent_->InverseWorldMatrix(), axis);
    if (theta == 0.0f || glm::dot(axis, axis) == 0.0f) {
        // A zero angle or axis stops the rotation. A frame without extras has none to stop, so no
        // extras are made for it; one already registered stays so, and a later rotation does not
        // register it twice.
        if (extras_) {
            extras_->rotationAxis = glm::vec3(0.0f);
            extras_->rotationTheta = 0.0f;
        }
        return;
    }
    Extras& extras = OwnExtras();
    extras.rotationAxis = glm::normalize(axis);
    extras.rotationTheta = theta;
    if (!extras.registeredForMoves) {
        context_->rotating.AddRotating(shared_from_this());
        extras.registeredForMoves = true;
    }
}

void Frame::Move(float delta) {
    if (!extras_ || extras_->rotationTheta == 0.0f) return;
    // The angle is in radians and grows with delta: a theta of 0.1 and a delta of 5 turn the frame
    // by 0.5.
    const glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), extras_->rotationTheta * delta, extras_->rotationAxis);
    glm::mat4 local = rotation * local_;
    local[3] = local_[3];  // about the frame's own origin
    SetLocal(local);
}

void Frame::LookAt(const FramePtr& target, const FramePtr& ref, int /*constraint*/) {
    if (!target) throw PlatformError("Frame.LookAt: no target frame");
    const glm::vec3 from(WorldMatrix()[3]);
    const glm::vec3 to(target->WorldMatrix()[3]);
    const glm::vec3 dirWorld = to - from;
    const glm::vec3 upWorld = ref ? glm::vec3(ref->WorldMatrix()[1]) : glm::vec3(0, 1, 0);
    // A target at the frame's own position gives no direction, and one straight along up leaves
    // the roll undecided. In both cases the orientation is left as it is.
    if (glm::dot(dirWorld, dirWorld) < 1e-24f) return;
    if (glm::length(glm::cross(glm::normalize(dirWorld), glm::normalize(upWorld))) < 1e-6f) return;
    // Express both in ref's coordinates, where SetOrientation takes them.
    glm::vec3 dir = dirWorld;
    glm::vec3 up = upWorld;
    if (ref) {
        dir = TransformDirection(ref->InverseWorldMatrix(), dirWorld);
        up = TransformDirection(ref->InverseWorldMatrix(), upWorld);
    }
    SetOrientation(ref, dir.x, dir.y, dir.z, up.x, up.y, up.z);
}

void Frame::AddScale(Combine combine, float sx, float sy, float sz) {
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), {sx, sy, sz});
    switch (combine) {
        // Replace discards rotation and position too. Before scales along the frame's own axes and
        // leaves its position alone. After scales along the parent's axes, position included: a
        // frame at x = 3 with sx = 2 ends up at x = 6.
        case Combine::Replace: SetLocal(scale); break;
        case Combine::Before: SetLocal(local_ * scale); break;
        case Combine::After: SetLocal(scale * local_); break;
        default: throw PlatformError("Frame.AddScale: unknown combine value " + std::to_string(int(combine)));
    }
}

// ---- the hierarchy ---------------------------------------------------------------------------

bool Frame::IsAncestorOf(const Frame* frame) const {
    // The walk starts at frame itself, so a frame counts as its own ancestor; AddChild relies on
    // this to refuse adding a frame to itself.
    for (const Frame* f = frame; f != nullptr; f = f->parent_) {
        if (f == this) return true;
    }
    return false;
}

void Frame::AddChild(const FramePtr& given) {
    // given may refer into the child list erased from below: hold the frame itself.
    const FramePtr child = given;
    if (!child) throw PlatformError("Frame.AddChild: no frame given");
    if (child->parent_ == this) return;
    if (child->context_ != context_) throw PlatformError("Frame.AddChild: the frame was made by another root");
    if (child->IsAncestorOf(this)) {
        throw PlatformError("Frame.AddChild: a frame cannot become a child of itself or of a frame below it");
    }
    const glm::mat4 childWorld = child->WorldMatrix();
    if (child->parent_ != nullptr) {
        Frame* old = child->parent_;
        const FramePtr* place = old->children_.Find(child);
        const auto position = std::size_t(place - old->children_.begin());
        old->children_.Erase(place);
        old->ChildrenChanged(position);
    }
    child->parent_ = this;
    children_.PushBack(child);
    // Picks tell of the move through the old parent's change (the paths the child leaves) and
    // the child's new transform (the paths it joins).
    child->SetLocal(InverseWorldMatrix() * childWorld);
    ChildrenChanged(children_.size() - 1);
}

void Frame::DeleteChild(const FramePtr& given) {
    // given may refer into children_, and children_ may be the frame's only owner.
    const FramePtr child = given;
    const FramePtr* place = children_.Find(child);
    if (!child || place == children_.end())
        throw PlatformError("Frame.DeleteChild: the frame is not a child of this frame");
    child->SubtreeMoved();
    const auto position = std::size_t(place - children_.begin());
    children_.Erase(place);
    child->parent_ = nullptr;
    child->worldValid_ = false;
    ChildrenChanged(position);
}

FramePtr Frame::GetParent() const { return parent_ ? parent_->shared_from_this() : nullptr; }

FrameArrayPtr Frame::GetChildren() const {
    // The array gets a copy of the list, so adding or deleting children while going through it
    // does not disturb the caller.
    return std::make_shared<FrameArray>(std::vector<FramePtr>(children_.begin(), children_.end()));
}

// ---- content ---------------------------------------------------------------------------------

void Frame::AddVisual(const MeshBuilderPtr& visual) {
    if (!visual) throw PlatformError("Frame.AddVisual: no visual given");
    if (visuals_.Find(visual) != visuals_.end()) return;
    visuals_.PushBack(visual);
    // The visual keeps a plain pointer back to this frame. DeleteVisual and the destructor have to
    // remove it, or it would dangle.
    visual->shownBy_.PushBack(this);
    ContentChanged();
}

void Frame::DeleteVisual(const MeshBuilderPtr& visual) {
    const MeshBuilderPtr* place = visuals_.Find(visual);
    if (!visual || place == visuals_.end())
        throw PlatformError("Frame.DeleteVisual: the visual is not shown by this frame");
    visual->shownBy_.Erase(visual->shownBy_.Find(this));
    visuals_.Erase(place);
    ContentChanged();
}

void Frame::SetName(const std::string& name) {
    const std::uint64_t oldBit = nameBit_;
    name_ = &context_->names.Intern(name);
    nameBit_ = context_->names.Of(name);
    // The visuals below now count for picks of the new name, and no longer for the old one.
    context_->pickChanges.Changed(oldBit | nameBit_);
    NamesChanged();
}

void Frame::AddLight(const LightPtr& light) {
    if (!light) throw PlatformError("Frame.AddLight: no light given");
    OwnExtras().lights.push_back(light);
}

void Frame::SetColorRGB(float red, float green, float blue) {
    const glm::vec3 color(red, green, blue);
    // GetColor already answers white for a frame without extras, so none are allocated for it.
    if (!extras_ && color == kWhite) return;  // as it is
    OwnExtras().color = color;
}

glm::vec3 Frame::GetColor() const { return extras_ ? extras_->color : kWhite; }

const std::vector<LightPtr>& Frame::Lights() const {
    // The result is a reference, so frames without extras share one empty list that outlives the
    // call.
    static const std::vector<LightPtr> none;
    return extras_ ? extras_->lights : none;
}

// Makes the extras on first need. Code that only reads tests extras_ instead, so plain frames stay
// small.
Frame::Extras& Frame::OwnExtras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

void Frame::LoadFromFile(const std::string& path, int /*id*/, int /*flags*/) {
    const auto data = context_->models.Load(path, "Frame.LoadFromFile");
    // A model that shows nothing is a broken file, not an empty place in the world.
    if (data->FaceCount() == 0) {
        throw PlatformError("Frame.LoadFromFile: " + ShownPath(ResolveCaseInsensitive(path, "Frame.LoadFromFile")) +
                            ": the file holds no mesh with faces");
    }
    for (const auto& mesh : data->meshes) {
        auto builder = std::make_shared<MeshBuilder>(context_);
        builder->SetName(mesh.name);
        builder->AddMesh(mesh, glm::mat4(1.0f));
        AddVisual(builder);
    }
    for (const auto& frame : data->frames) BuildFrom(frame);
}

void Frame::BuildFrom(const XFrame& frame) {
    auto child = std::make_shared<Frame>(context_);
    child->name_ = &context_->names.Intern(frame.name);
    child->nameBit_ = context_->names.Of(frame.name);
    child->parent_ = this;
    children_.PushBack(child);
    ChildrenChanged(children_.size() - 1);
    child->SetLocal(frame.transform);
    for (const auto& mesh : frame.meshes) {
        auto builder = std::make_shared<MeshBuilder>(context_);
        builder->SetName(mesh.name);
        builder->AddMesh(mesh, glm::mat4(1.0f));
        child->AddVisual(builder);
    }
    for (const auto& grandchild : frame.children) child->BuildFrom(grandchild);
}

// ---- bounds and picking ----------------------------------------------------------------------

void Frame::ContentChanged() {
    // Done here because AncestorBoundsChanged begins at the parent and leaves this frame's own
    // flag alone.
    boundsValid_ = false;
    AncestorBoundsChanged();
    // This frame's visuals count for picks of the names on its path.
    context_->pickChanges.Changed(nameBit_ | NamesAbove());
}

void Frame::SubtreeMoved() {
    // The visuals below count for picks of the names on their paths: those above this frame,
    // and those of this frame and of the frames below it.
    context_->pickChanges.Changed(SubtreeNames() | NamesAbove());
}

std::uint64_t Frame::NamesAbove() const {
    std::uint64_t names = 0;
    for (const Frame* f = parent_; f != nullptr; f = f->parent_) names |= f->nameBit_;
    return names;
}

std::uint64_t Frame::NamedPickStamp(const std::string& name) const {
    return context_->pickChanges.StampOf(context_->names.Find(name));
}

void Frame::AncestorBoundsChanged() {
    // Every frame whose bounds are stale has stale bounds above it and is marked in its
    // parent's child index, so the walk stops at the first frame already stale.
    for (Frame* f = this; f->parent_ != nullptr; f = f->parent_) {
        Frame* parent = f->parent_;
        // Marked before the test for a stale parent. When one child has moved and made the parent
        // stale, a second child that moves must still be marked, or the index would keep its old
        // box.
        if (parent->childIndex_) parent->childIndex_->MarkDirty(f);
        if (!parent->boundsValid_) break;
        parent->boundsValid_ = false;
    }
}

void Frame::ChildrenChanged(std::size_t from) {
    // A crowd grows at the end of the list, and a body that leaves it mostly leaves from near
    // the end: the index keeps the children before from and takes the rest again, unless they
    // are most of the list or too few are left to index.
    if (childIndex_ && children_.size() >= ChildIndex::kMinChildren && from >= children_.size() / 2) {
        childIndex_->ChildrenChangedFrom(from);
    } else {
        DropChildIndex();
    }
    ContentChanged();
    NamesChanged();
}

void Frame::NamesChanged() {
    if (!namesValid_) return;  // stale already, and so is everything above it
    namesValid_ = false;
    for (Frame* f = this; f->parent_ != nullptr; f = f->parent_) {
        Frame* parent = f->parent_;
        // The index keeps each child's names beside its box, so a change of names marks the child
        // as a move does, again before the walk may stop.
        if (parent->childIndex_) parent->childIndex_->MarkDirty(f);
        if (!parent->namesValid_) break;
        parent->namesValid_ = false;
    }
}

std::uint64_t Frame::SubtreeNames() const {
    if (namesValid_) return subtreeNames_;
    if (PickingShared()) NotPrepared();
    std::uint64_t names = nameBit_;
    for (const auto& child : children_) names |= child->SubtreeNames();
    subtreeNames_ = names;
    namesValid_ = true;
    return names;
}

const Box& Frame::ParentSpaceBounds() const {
    const Box& own = SubtreeBounds();
    if (parentSpaceStamp_ != boundsStamp_) {
        if (PickingShared()) NotPrepared();
        parentSpaceBounds_ = own.Transformed(local_);
        parentSpaceStamp_ = boundsStamp_;
    }
    return parentSpaceBounds_;
}

const Box& Frame::SubtreeBounds() const {
    if (boundsValid_) return subtreeBounds_;
    if (PickingShared()) NotPrepared();
    Box box;
    for (const auto& visual : visuals_) box.Add(visual->Geometry().box);
    if (children_.size() >= ChildIndex::kMinChildren) {
        // Many children: their index keeps a box around them all, updated for those that moved.
        if (!childIndex_) {
            childIndex_ = std::make_unique<ChildIndex>(*this);
            const std::lock_guard<std::mutex> lock(context_->indexing);
            context_->indexedFrames.push_back(this);
        }
        box.Add(childIndex_->Bounds());
    } else {
        for (const auto& child : children_) box.Add(child->ParentSpaceBounds());
    }
    subtreeBounds_ = box;
    boundsValid_ = true;
    boundsStamp_ = NextStamp(*context_);
    return subtreeBounds_;
}

void Frame::CheckPickFlags(int flags) {
    // Either flag, both or neither may be set; any other bit is refused before a picker is made.
    if (flags & ~(kPickBoundingBoxes | kPickNearestPrimitive)) {
        throw PlatformError("Frame.RayPick: unknown flags " + std::to_string(flags));
    }
}

PickArrayPtr Frame::RayPick(const FramePtr& ref, const Ray& ray, int flags) {
    CheckPickFlags(flags);
    return FramePicker(ref, ray, flags, context_->names).Pick(*this);
}

PickArrayPtr Frame::RayPickNamed(const FramePtr& ref, const Ray& ray, int flags, const std::string& name, float limit) {
    CheckPickFlags(flags);
    return FramePicker(ref, ray, flags, context_->names, &name).Pick(*this, limit);
}

namespace {
thread_local int tSharedPicks = 0;  // SharedPicks alive on this thread
}  // namespace

Frame::SharedPicks::SharedPicks() { ++tSharedPicks; }

Frame::SharedPicks::~SharedPicks() { --tSharedPicks; }

bool Frame::PickingShared() { return tSharedPicks > 0; }

void Frame::PrepareSharedPicks() const {
    SubtreeBounds();  // and so every box below, and the child indexes' own
    SubtreeNames();
    InverseWorldMatrix();
    const std::lock_guard<std::mutex> lock(context_->indexing);
    for (const Frame* indexed : context_->indexedFrames) indexed->childIndex_->Prepare();
}

void Frame::DropChildIndex() {
    if (!childIndex_) return;
    {
        const std::lock_guard<std::mutex> lock(context_->indexing);
        auto& indexed = context_->indexedFrames;
        indexed.erase(std::find(indexed.begin(), indexed.end(), this));
    }
    childIndex_.reset();
}

void Frame::BeginChangeJournal() {
    SubtreeBounds();
    if (childIndex_) childIndex_->BeginJournal();
}

void Frame::EndChangeJournal() {
    if (childIndex_) childIndex_->EndJournal();
}

bool Frame::ChangedAlong(const Ray& ray, float limit, const std::string& name) {
    if (!childIndex_) return true;
    return childIndex_->ChangedAlong(ray.pos, ray.dir, limit, context_->names.Find(name));
}

bool Frame::ChangedHitAlong(const Ray& ray, float limit, const std::string& name) {
    if (!childIndex_ || !childIndex_->Journaling()) return true;
    bool hit = false;
    const FramePtr self = shared_from_this();
    childIndex_->VisitChangedAlong(ray.pos, ray.dir, limit, context_->names.Find(name), [&](const Frame& child) {
        hit = const_cast<Frame&>(child).RayPickNamedBefore(self, ray, kPickNearestPrimitive, name, limit);
        return hit;
    });
    return hit;
}

bool Frame::ChangedSinceJournal(const FramePtr& child) const {
    return !childIndex_ || !child || child->parent_ != this || childIndex_->Noted(child.get());
}

bool Frame::RayPickNamedBefore(const FramePtr& ref, const Ray& ray, int flags, const std::string& name, float limit,
                               FramePtr* named) {
    CheckPickFlags(flags);
    return FramePicker(ref, ray, flags, context_->names, &name).HitBefore(*this, limit, named);
}
