#pragma once
// ChildIndex: a uniform grid over the x-z plane of a frame with many children, so that a ray
// pick visits only the children whose boxes lie along the ray instead of all of them. Boxes
// are in the parent frame's coordinates. A child that moves is only marked; the grid takes
// the new boxes of marked children just before the next query, so a world tick in which every
// body moves and picks costs little. Children whose boxes are very large (the terrain) are
// kept in a list of their own and offered to every query. Each cell also keeps the names its
// children's subtrees hold (NameMask bits), so that a search for a name passes over cells
// that cannot hold it without looking at their children: a crowd piled into one cell costs a
// ground query nothing.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/box.h"

class Frame;

class ChildIndex {
public:
    static constexpr std::size_t kMinChildren = 24;  // fewer children are simply all visited
    static constexpr float kCellSize = 64.0f;

    explicit ChildIndex(const Frame& parent);

    // The child's box in the parent changed; taken into account before the next query.
    void MarkDirty(const Frame* child);
    // A box around every child's box (parent coordinates). It may be larger than needed: it
    // only grows while the index lives, so that a child moving does not cost a pass over all.
    const Box& Bounds();
    // Calls visit(child, enter) once for every child whose box meets the ray origin + t * dir,
    // t >= 0 (parent coordinates) and whose subtree may hold one of the names of required
    // (NameMask bits; 0: every child), in order of the t at which the ray enters the box,
    // nearest first (equal ones in the order found). visit returns false to stop: a search
    // that has a hit nearer than enter needs none of the children after it.
    template <typename Visit>
    void Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, Visit&& visit);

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
    void Place(std::uint32_t slot);
    void Unplace(std::uint32_t slot);
    static std::uint64_t Key(int x, int z) {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
    }
    // Adds the child in slot to candidates_ when the ray meets its box and it may hold required.
    void Offer(std::uint32_t slot, const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required);
    void VisitCell(int x, int z, std::uint32_t stamp, const glm::vec3& origin, const glm::vec3& inverseDir,
                   std::uint64_t required);
    void CollectAlongRay(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required);

    struct Cell {
        std::vector<std::uint32_t> slots;
        // At least the names of the children in the cell: a cell keeps the names of children
        // that have left it until it is empty, which costs a search time, never a hit.
        std::uint64_t names = 0;
    };

    std::vector<Entry> entries_;
    std::vector<Hot> hot_;                 // by slot
    std::vector<std::uint32_t> visited_;   // by slot: the query that last looked at it
    std::unordered_map<const Frame*, std::uint32_t> slots_;
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> dirty_;
    std::vector<Candidate> candidates_;
    Box smallBounds_;  // union of the cells' extent, grown only
    Box allBounds_;    // union of every child's box, grown only
    std::uint32_t stamp_ = 0;
};

template <typename Visit>
void ChildIndex::Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, Visit&& visit) {
    Flush();
    candidates_.clear();
    CollectAlongRay(origin, dir, required);
    // Taken from a heap one by one, so that a search that stops early does not pay for
    // ordering the rest. visit may pick below a child, which never touches this index.
    std::make_heap(candidates_.begin(), candidates_.end());
    while (!candidates_.empty()) {
        std::pop_heap(candidates_.begin(), candidates_.end());
        const Candidate nearest = candidates_.back();
        candidates_.pop_back();
        if (!visit(*nearest.child, nearest.enter)) break;
    }
}
