#pragma once
// ChildIndex: a uniform grid over the x-z plane of a frame with many children, so that a ray
// pick visits only the children whose boxes lie along the ray instead of all of them. Boxes
// are in the parent frame's coordinates. A child that moves is only marked; the grid takes
// the new boxes of marked children just before the next query, so a world tick in which every
// body moves and picks costs little. Children whose boxes are very large (the terrain) are
// kept in a list of their own and offered to every query. Each cell also keeps the names its
// children's subtrees hold (NameMask bits), so that a search for a name passes over cells
// that cannot hold it without looking at their children: a crowd piled into one cell costs a
// ground query nothing. A child with a small subtree (a body of a dozen parts) also keeps the
// box of each of its visuals in the parent's coordinates: a ray that meets the child's box
// but none of its visual boxes (a ray through the middle of a crowd, between its arms and legs)
// is not offered, and the child's frames and meshes are never entered. A search for any hit
// through a frame with many such children looks up their visual boxes in a VisualBoxTree instead.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/box.h"
#include "render/scene/visual_box_tree.h"

class Frame;

class ChildIndex {
public:
    static constexpr std::size_t kMinChildren = 24;  // fewer children are simply all visited
    static constexpr float kCellSize = 64.0f;
    static constexpr std::size_t kMaxVisualBoxes = 16;  // a child with more visuals keeps only its box
    static constexpr std::size_t kTreeChildren = 2000;  // from this many, QueryUntil uses a VisualBoxTree

    explicit ChildIndex(const Frame& parent);

    // The child's box in the parent changed; taken into account before the next query.
    void MarkDirty(const Frame* child);
    // A box around every child's box (parent coordinates). It may be larger than needed: it
    // only grows while the index lives, so that a child moving does not cost a pass over all.
    const Box& Bounds();
    // Calls visit(child) once for every child whose box the ray origin + t * dir meets for a
    // t in [0, limit] (parent coordinates) and whose subtree may hold one of the names of
    // required (NameMask bits; 0: every child), nearest first by the t at which the ray
    // enters the box (equally near ones in a fixed order). limit is read again after every
    // visit: a search that has found a hit at t needs nothing beyond it. The cells are
    // walked along the ray and each is looked into only when the ray gets there within limit.
    template <typename Visit>
    void Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
               Visit&& visit);
    // The same children, each visited as soon as the walk meets it, in no particular order,
    // until visit(child) returns true: a search for any hit, not the nearest, need not order
    // them, nor look at the rest of a crowded cell once it has one.
    void QueryUntil(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                    const std::function<bool(const Frame&)>& visit);

private:
    struct Entry {
        const Frame* child;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells covered; x1 < x0: none
        bool large = false;
        bool dirty = false;
    };
    // What a query reads of each child, by slot, kept apart from the entries so that a walk
    // through a crowded cell touches little memory.
    struct Hot {
        Box box;
        std::uint64_t names = 0;  // the child's SubtreeNames
    };
    struct Candidate {
        float enter;
        std::uint32_t order;  // in which it was found: equally near candidates come in this order
        const Frame* child;
        // The heap of candidates keeps the nearest on top.
        bool operator<(const Candidate& other) const {
            return enter > other.enter || (enter == other.enter && order > other.order);
        }
    };
    void Flush();
    // The boxes of the visuals in child's subtree in the parent's coordinates, each grown a
    // little against rounding; empty when there are more than kMaxVisualBoxes.
    static void CollectVisualBoxes(const Frame& child, std::vector<Box>& boxes);
    // Whether the ray meets one of the visual boxes of slot (true when it keeps none). The boxes
    // of a child that moved are collected again here, when a ray first needs them.
    bool MeetsAVisualBox(std::uint32_t slot, const glm::vec3& origin, const glm::vec3& inverseDir);
    // The tree over the visual boxes of the children in cells, brought up to date with those that
    // moved; false when there are too few children for one.
    bool UpdateBoxTree();
    void BuildBoxTree();
    // The boxes slot has in the tree: its visual boxes, or its own box when it keeps none.
    const std::vector<Box>& TreeBoxes(std::uint32_t slot);
    // Whether the entry lies in cells: neither large nor of an empty box.
    static bool InCells(const Entry& entry) { return !entry.large && entry.x1 >= entry.x0; }
    // Offers each large child in turn, until a QueryUntil's visit stops.
    void OfferLarge(const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required);
    // The stamp of a new query, which no slot has in visited_.
    std::uint32_t NextStamp();
    void Place(std::uint32_t slot);
    void Unplace(std::uint32_t slot);
    static std::uint64_t Key(int x, int z) {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
    }
    // Adds the child in slot to candidates_ (or visits it, in a QueryUntil) when the ray meets
    // its box and it may hold required.
    void Offer(std::uint32_t slot, const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required);
    void VisitCell(int x, int z, std::uint32_t stamp, const glm::vec3& origin, const glm::vec3& inverseDir,
                   std::uint64_t required);
    // Offers the large children, then walks the cells along the ray, calling reached(t) once
    // the ray has left a cell at t; stops where the ray leaves limit behind.
    void WalkAlongRay(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                      const std::function<void(float)>& reached);

    struct Cell {
        std::vector<std::uint32_t> slots;
        // At least the names of the children in the cell: a cell keeps the names of children
        // that have left it until it is empty, which costs a search time, never a hit.
        std::uint64_t names = 0;
    };

    std::vector<Entry> entries_;
    std::vector<Hot> hot_;                 // by slot
    std::vector<std::vector<Box>> visualBoxes_;  // by slot: CollectVisualBoxes of the child
    std::vector<bool> visualBoxesStale_;         // by slot: visualBoxes_ not collected since the child moved
    std::vector<std::uint32_t> visited_;   // by slot: the query that last looked at it
    std::unordered_map<const Frame*, std::uint32_t> slots_;
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> dirty_;
    std::vector<Candidate> candidates_;  // a heap, nearest on top
    std::uint32_t order_ = 0;            // of the next candidate found
    Box smallBounds_;  // union of the cells' extent, grown only
    Box allBounds_;    // union of every child's box, grown only
    std::uint32_t stamp_ = 0;
    const std::function<bool(const Frame&)>* visitNow_ = nullptr;  // in a QueryUntil
    VisualBoxTree boxTree_;                 // made by the first QueryUntil that needs it
    bool boxTreeStale_ = true;              // children came, went or changed cells and list
    std::vector<std::uint32_t> treeDirty_;  // slots moved since the tree was brought up to date
    std::vector<Box> ownBox_;               // TreeBoxes of a child that keeps no visual boxes
    std::size_t smallCount_ = 0;            // children in cells
    bool stopped_ = false;  // its visit has returned true
};

template <typename Visit>
void ChildIndex::Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                       Visit&& visit) {
    Flush();
    candidates_.clear();
    // Every child whose box the ray enters before t is among the candidates once the ray has
    // left the cells up to t, so those are visited then, from the heap, nearest first. visit
    // may pick below a child, which never touches this index.
    auto visitUpTo = [&](float t) {
        while (!candidates_.empty() && candidates_.front().enter <= std::min(t, limit)) {
            std::pop_heap(candidates_.begin(), candidates_.end());
            const Frame* child = candidates_.back().child;
            candidates_.pop_back();
            visit(*child);
        }
    };
    WalkAlongRay(origin, dir, required, limit, visitUpTo);
    visitUpTo(limit);
}