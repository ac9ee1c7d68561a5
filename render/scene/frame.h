#pragma once
// Frame: a node of the scene graph. It owns its children, shows mesh builders as visuals and
// carries lights. Its place is an affine local transform relative to its parent (scale
// allowed); every position and orientation the game gives or reads is relative to a
// reference frame (nullptr = scene coordinates). Left-handed: x right, y up, z forward; a
// positive angle about +y turns +z towards +x. The world transform and the bounds used by
// ray picks are derived on demand and cached until something above or below changes.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x3.hpp>
#include <glm/mat4x4.hpp>

#include "render/scene/box.h"
#include "render/scene/light.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/pointer_list.h"
#include "render/scene/ray.h"
#include "render/scene/vector.h"

class ChildIndex;
class Frame;
class FrameArray;
struct RootContext;
class PickArray;
struct XFrame;
using FramePtr = std::shared_ptr<Frame>;
using FrameArrayPtr = std::shared_ptr<FrameArray>;
using PickArrayPtr = std::shared_ptr<PickArray>;

// How AddScale combines the scale with the local transform.
enum class Combine { Replace = 0, Before = 1, After = 2 };

// RayPick flags.
inline constexpr int kPickBoundingBoxes = 1;     // visuals' bounding boxes stand in for their faces
inline constexpr int kPickNearestPrimitive = 2;  // each visual reports only its nearest face

class Frame : public std::enable_shared_from_this<Frame> {
public:
    // context: that of the root that makes the frame (its children share it).
    explicit Frame(std::shared_ptr<RootContext> context);
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame();

    // Places this frame's origin at (x, y, z) in ref's coordinates (ref may be this frame:
    // then the move is along its own axes).
    void SetPosition(const FramePtr& ref, float x, float y, float z);
    // This frame's origin in ref's coordinates.
    Vector GetPosition(const FramePtr& ref) const;
    // Turns the frame so that its z axis points along dir and its y axis towards up (made
    // perpendicular to dir), both in ref's coordinates; the axes keep their lengths.
    void SetOrientation(const FramePtr& ref, float dx, float dy, float dz, float ux, float uy, float uz);
    // The unit z axis (dir) and y axis (up) of this frame in ref's coordinates.
    void GetOrientation(const FramePtr& ref, Vector& dir, Vector& up) const;
    // From the next Tick on, turns the frame theta radians per Tick about the axis through its
    // own origin, the axis given in ref's coordinates. theta 0 or a zero axis stops it.
    void SetRotation(const FramePtr& ref, float x, float y, float z, float theta);
    // Turns the z axis towards target's origin without roll: the x axis stays perpendicular to
    // ref's y axis. Nothing changes when the target is at this frame's origin or straight up.
    void LookAt(const FramePtr& target, const FramePtr& ref, int constraint);
    // Combines a scale with the local transform; Combine::Replace replaces all of it.
    void AddScale(Combine combine, float sx, float sy, float sz);

    // Makes child a child of this frame; it keeps its place in the scene and from then on moves
    // with this frame. Throws PlatformError when child is this frame or one above it.
    void AddChild(const FramePtr& child);
    // Drops child from the scene (it keeps its local transform, with no parent). Throws
    // PlatformError when it is not a child of this frame.
    void DeleteChild(const FramePtr& child);
    FramePtr GetParent() const;
    FrameArrayPtr GetChildren() const;
    std::span<const FramePtr> Children() const { return children_.View(); }

    void AddVisual(const MeshBuilderPtr& visual);
    // Throws PlatformError when visual is not shown by this frame.
    void DeleteVisual(const MeshBuilderPtr& visual);
    std::span<const MeshBuilderPtr> Visuals() const { return visuals_.View(); }
    void AddLight(const LightPtr& light);
    const std::vector<LightPtr>& Lights() const;
    void SetName(const std::string& name);
    const std::string& GetName() const { return *name_; }
    // The frame's colour, red, green, blue from 0 to 1 (white until set).
    void SetColorRGB(float red, float green, float blue);
    glm::vec3 GetColor() const;

    // Puts the X file's frames (with their transforms and names) and meshes below this frame.
    // Throws PlatformError naming the path when the file is missing or bad, or shows nothing
    // (no mesh with faces).
    void LoadFromFile(const std::string& path, int id = 0, int flags = 0);

    // Casts ray (in ref's coordinates) into this frame and those below it. Hits are sorted
    // nearest first, positions are in ref's coordinates, each hit's frame path runs from this
    // frame down to the visual's frame. flags: kPickBoundingBoxes, kPickNearestPrimitive or 0.
    PickArrayPtr RayPick(const FramePtr& ref, const Ray& ray, int flags);
    // The hit of RayPick(ref, ray, flags) that a search of its hits, nearest first, for the
    // first whose frame path holds a frame named name would find: an array of that one hit,
    // or of none. It skips what cannot hold such a hit (visuals with no frame of that name on
    // their path, anything farther than the nearest such hit found so far). Given a limit, only
    // a hit at a ray parameter t below it counts: the same hit when the nearest lies there.
    PickArrayPtr RayPickNamed(const FramePtr& ref, const Ray& ray, int flags, const std::string& name,
                              float limit = std::numeric_limits<float>::max());
    // Whether RayPickNamed(ref, ray, flags, name) finds a hit at a ray parameter t below limit
    // (the hit point is ray.pos + t * ray.dir). It stops at the first such hit it meets, nearest
    // or not, so through a crowd it costs far less than the named pick. named, when given, gets
    // the topmost frame of that name on the path of the hit found (null when none is found).
    // Picked in a frame below ref, the ray meets the faces exactly where the pick from ref
    // meets them: a frame that answered for the pick from ref answers alike on its own.
    bool RayPickNamedBefore(const FramePtr& ref, const Ray& ray, int flags, const std::string& name, float limit,
                            FramePtr* named = nullptr);

    // Picks from several threads at once. PrepareSharedPicks brings everything a pick reads in
    // this frame, below it and in every child index of its root up to date; from then until
    // the next change of a frame, threads
    // that each hold a SharedPicks may pick in it at once (RayPick, RayPickNamed and
    // RayPickNamedBefore), with the answers they would have one after another. A SharedPicks
    // makes its thread's picks leave every frame as it is; a pick that would need to bring a
    // frame up to date throws std::logic_error instead.
    void PrepareSharedPicks() const;
    class SharedPicks {
    public:
        SharedPicks();
        ~SharedPicks();
        SharedPicks(const SharedPicks&) = delete;
        SharedPicks& operator=(const SharedPicks&) = delete;
    };
    static bool PickingShared();

    // The journal of changes below a frame with many children (ChildIndex tells how it is
    // kept): from BeginChangeJournal on, ChangedAlong tells whether a child that changed since
    // may meet the ray (in this frame's coordinates) for a t in [0, limit] with a frame named
    // name in its subtree, before its change or after. When it may not, a named pick for name
    // along that stretch finds what it would have found at BeginChangeJournal. True when the
    // frame keeps no journal.
    void BeginChangeJournal();
    void EndChangeJournal();
    bool ChangedAlong(const Ray& ray, float limit, const std::string& name);
    // Whether a named pick for name of each child that ChangedAlong would count, made now, finds
    // a hit along the ray nearer than limit; with no journal kept, true.
    bool ChangedHitAlong(const Ray& ray, float limit, const std::string& name);
    // Whether child (a child of this frame) has changed since BeginChangeJournal; true when no
    // journal is kept.
    bool ChangedSinceJournal(const FramePtr& child) const;

    // Local transform relative to the parent, and the transform to scene coordinates.
    // Threads may ask for the world transforms of separate subtrees at the same time, once
    // the frames above them have theirs.
    const glm::mat4& LocalMatrix() const { return local_; }
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& InverseWorldMatrix() const;
    // The inverse of the local transform: takes the parent's coordinates into this frame's.
    glm::mat4 InverseLocalMatrix() const;
    // Applies the rotation set by SetRotation once, scaled by delta (Tick's argument).
    void Move(float delta);
    // The box of everything this frame and those below it show, in its parent's coordinates.
    const Box& ParentSpaceBounds() const;
    // The union of the NameMask bits of this frame's name and of every frame below it.
    std::uint64_t SubtreeNames() const;
    // A number that changes whenever a change among this root's frames may change what a
    // named pick for name finds, from any frame and along any ray: a transform, a visual or its
    // geometry, a child or a name on the path to a frame of that name or below one. Names that
    // share a NameMask bit share the number, so it may change when such a pick would not; it
    // never stays the same when one would change. One number may be held against the next to
    // reuse what a pick found.
    std::uint64_t NamedPickStamp(const std::string& name) const;

private:
    friend class MeshBuilder;
    friend class FramePicker;
    friend class ChildIndex;                 // keeps indexSlot_
    void ChildrenChanged(std::size_t from);  // a child came or went at position from of children_
    void DropChildIndex();
    static void CheckPickFlags(int flags);  // throws PlatformError on flags a pick does not know

    void SetLocal(const glm::mat4& local);
    void ContentChanged();             // a visual's geometry, a visual or a child changed
    void AncestorBoundsChanged();      // this frame's box in its parent changed: tells every frame above
    void NamesChanged();               // this frame's name or the names below it changed: tells every frame above
    void SubtreeMoved();               // this frame and those below it moved, came or went: tells PickChanges
    std::uint64_t NamesAbove() const;  // the NameMask bits of the frames above this one
    // The box of everything this frame and its descendants show, in this frame's coordinates.
    const Box& SubtreeBounds() const;
    bool IsAncestorOf(const Frame* frame) const;
    void BuildFrom(const XFrame& frame);

    // What few frames have: lights, a colour other than white, and a rotation that turns them
    // at every Tick.
    struct Extras {
        std::vector<LightPtr> lights;
        glm::vec3 color{1.0f, 1.0f, 1.0f};
        glm::vec3 rotationAxis{0.0f};  // in the parent's coordinates
        float rotationTheta = 0.0f;
        bool registeredForMoves = false;
    };
    Extras& OwnExtras();

    // The members are ordered by size so that a crowd's many frames waste no padding.
    glm::mat4 local_{1.0f};
    // Caches.
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable glm::mat4x3 inverseLocal_{1.0f};  // affine: its last row is 0, 0, 0, 1
    mutable Box subtreeBounds_;
    mutable Box parentSpaceBounds_;  // subtreeBounds_ through local_

    std::shared_ptr<RootContext> context_;
    Frame* parent_ = nullptr;  // the parent owns this frame through children_
    PointerList<FramePtr> children_;
    PointerList<MeshBuilderPtr> visuals_;
    std::unique_ptr<Extras> extras_;                  // made when the first light, colour or rotation comes
    const std::string* name_;                         // NameMask's own copy of the name, kept for the whole run
    std::uint64_t nameBit_;                           // NameMask of the name
    mutable std::unique_ptr<ChildIndex> childIndex_;  // made by the first pick when there are many children

    mutable std::uint64_t worldStamp_ = 0;                        // changes whenever world_ is recomputed
    mutable std::uint64_t parentStampSeen_ = 0;                   // the parent's stamp that world_ was made from
    mutable std::uint64_t boundsStamp_ = 0;                       // changes whenever subtreeBounds_ is recomputed
    mutable std::uint64_t parentSpaceStamp_ = ~std::uint64_t(0);  // boundsStamp_ parentSpaceBounds_ was made from
    // Every frame whose names summary is stale has a stale one above it and is marked in its
    // parent's child index, as with the bounds.
    mutable std::uint64_t subtreeNames_ = 0;
    // Where the parent's child index keeps this frame, as the index last set it: a hint, which
    // the index checks before it trusts it (the frame may have moved to another parent since).
    // Sixteen bits, so that it fits beside the flags: past them the index looks the frame up.
    mutable std::uint16_t indexSlot_ = kNoIndexSlot;
    static constexpr std::uint16_t kNoIndexSlot = 0xFFFF;

    mutable bool worldValid_ = false;
    mutable bool inverseValid_ = false;
    mutable bool inverseLocalValid_ = true;
    mutable bool boundsValid_ = false;
    mutable bool namesValid_ = false;
};
