#pragma once
// ChildIndex: what a ray pick asks, under a frame with many children, for the children whose
// boxes lie along the ray, instead of visiting all of them. Boxes and rays are in the parent
// frame's coordinates; names are NameMask bits. A child that moves is only marked, and taken
// again just before the next query, so a world tick in which every body moves and picks costs
// little. The grid, the visual boxes and the tree behind it are told in child_index.cpp.

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "render/scene/box.h"

class Frame;

class ChildIndex {
public:
    static constexpr std::size_t kMinChildren = 24;     // fewer children are simply all visited
    static constexpr std::size_t kTreeChildren = 2000;  // from this many, QueryUntil looks boxes up in a tree

    // Indexes the children parent has now; it lives no longer than parent and its children.
    explicit ChildIndex(const Frame& parent);
    ~ChildIndex();

    // The child's box in the parent changed; taken into account before the next query.
    void MarkDirty(const Frame* child);
    // The parent's children from position on came, went or moved along its list: the index
    // keeps those before and takes the others again before it is next asked anything. A journal
    // kept ends here.
    void ChildrenChangedFrom(std::size_t position);
    // A box around every child's box. It may be larger than needed: it only grows while the
    // index lives, so that a child moving does not cost a pass over all.
    const Box& Bounds();
    // Calls visit(child) once for every child whose box the ray origin + t * dir meets for a
    // t in [0, limit] and whose subtree may hold one of the names of required (0: every child),
    // nearest first by the t at which the ray enters the box (equally near ones in a fixed
    // order). limit is read again after every visit: a search that has found a hit at t needs
    // nothing beyond it. visit may pick below a child, which never touches this index.
    //
    // With passCopies, a child that is a copy of one met before in the query (its subtree the
    // same, bit for bit, in transforms, names and geometry) is passed over: for a search that
    // keeps only the nearest hit of a name, or any hit, it could add nothing. A pile of bodies
    // in one pose on one spot is mostly copies.
    void Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
               const std::function<void(const Frame&)>& visit, bool passCopies = false);
    // The same children, each visited as soon as the index meets it, in no particular order,
    // until visit(child) returns true: a search for any hit, not the nearest, need not order
    // them, nor look at the rest of a crowded place once it has one.
    void QueryUntil(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                    const std::function<bool(const Frame&)>& visit, bool passCopies = false);

    // Brings the index up to date with every child that changed, so that queries may then be
    // made from several threads at once with QueryShared and QueryUntilShared: the same
    // children in the same order as Query and QueryUntil, changing nothing in the index. A
    // shared query after a change and before the next Prepare throws std::logic_error.
    void Prepare();
    void QueryShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                     const std::function<void(const Frame&)>& visit, bool passCopies = false);
    void QueryUntilShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                          const std::function<bool(const Frame&)>& visit, bool passCopies = false);

    // The journal of changes: from BeginJournal on, each child that changes is noted with the
    // boxes it had before. ChangedAlong tells whether the ray origin + t * dir, for a t in
    // [0, limit], meets a box that a noted child had before its change or has had since, of a
    // child whose subtree held or holds one of the names of required (0: any): when it does
    // not, no pick along that stretch can find anything other than it found at BeginJournal.
    // True when no journal is kept (it ended, as when a child came or went). A ray along the z axis (the bodies'
    // way-ahead probe) asks the noted children round its line; any other ray asks every noted child.
    void BeginJournal();
    void EndJournal();
    bool ChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required);
    // Calls visit(child) once for each noted child that ChangedAlong would count, until visit
    // returns true; whether one did (false when no journal is kept).
    bool VisitChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required,
                           const std::function<bool(const Frame&)>& visit);
    // Whether child has been noted since BeginJournal (true when no journal is kept).
    bool Noted(const Frame* child) const;
    bool Journaling() const;

private:
    class Grid;  // child_index.cpp
    std::unique_ptr<Grid> grid_;
};
