#pragma once
// VisualBoxTree: a bounding volume hierarchy over the visual boxes of a ChildIndex's children
// (of a body: its head, torso, arms and legs), for a search for any hit; boxes and rays in the
// parent's coordinates. It owns a copy of each box and each child's names (NameMask bits). Why:
// a ray through a pile of bodies meets hundreds of their boxes while it passes between their
// parts, and the tree lets it test only the boxes near it. A child that moves keeps its boxes'
// places and only the nodes above them are refitted; the owner builds it afresh when that fails.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/box.h"

class VisualBoxTree {
public:
    static constexpr std::uint32_t kLeafSize = 4;  // boxes in a leaf at most

    // Builds the tree over boxes; slots[i] is the child boxes[i] belongs to, names[slot] the
    // names of the child's subtree.
    void Build(std::vector<Box> boxes, const std::vector<std::uint32_t>& slots, std::vector<std::uint64_t> names);
    void Clear();
    bool Empty() const { return nodes_.empty(); }
    // The child in slot moved or was renamed: its boxes (as many as it had, in the same order)
    // and names are taken and the nodes above them refitted. False, changing nothing, when
    // the number of boxes differs: the tree must then be built again.
    bool Update(std::uint32_t slot, const std::vector<Box>& boxes, std::uint64_t names);
    // The same for many children at once: Take each one's boxes and names (false, as Update,
    // when their number differs), then RefitAll once, which costs a pass over the nodes instead
    // of a walk up from every box.
    bool Take(std::uint32_t slot, const std::vector<Box>& boxes, std::uint64_t names);
    void RefitAll();
    std::size_t NodeCount() const { return nodes_.size(); }
    // Updates since the last build.
    std::size_t Refits() const { return refits_; }

    // Calls visit(slot) for each box the ray origin + t * dir meets for a t in [0, limit],
    // whose child may hold one of the names of required (0: any), in no particular order,
    // until visit returns true. A child comes once for each of its boxes met. limit is read
    // again after every visit.
    template <typename Visit>
    void Query(const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required, const float& limit,
               Visit&& visit) const;

private:
    struct Node {
        Box box;
        std::uint64_t names = 0;
        std::uint32_t first = 0;   // leaf: its first box in boxes_; inner: its right child
        std::uint32_t count = 0;   // leaf: its number of boxes; inner: 0 (its left child follows it)
        std::uint32_t parent = 0;  // the root's is itself
    };
    std::uint32_t BuildNode(std::uint32_t begin, std::uint32_t end, std::uint32_t parent);
    // Takes the node's box and names from what it holds; whether they changed, bit for bit.
    bool Refit(std::uint32_t node);

    std::vector<Box> boxes_;             // in tree order
    std::vector<std::uint32_t> slots_;   // by box: its child
    std::vector<std::uint32_t> leafOf_;  // by box: the leaf holding it
    std::vector<Node> nodes_;            // depth first, the root first
    std::vector<std::uint64_t> names_;   // by slot
    // By slot, its boxes' places in boxes_ in the order Build had them: placeStart_[slot] to
    // placeStart_[slot + 1] in places_.
    std::vector<std::uint32_t> placeStart_;
    std::vector<std::uint32_t> places_;
    std::size_t refits_ = 0;
};

template <typename Visit>
void VisualBoxTree::Query(const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required,
                          const float& limit, Visit&& visit) const {
    if (nodes_.empty()) return;
    std::uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const std::uint32_t index = stack[--top];
        const Node& node = nodes_[index];
        if (required != 0 && (node.names & required) == 0) continue;
        float enter = 0.0f;
        float leave = 0.0f;
        if (!node.box.Intersect(origin, inverseDir, 0.0f, limit, enter, leave)) continue;
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const std::uint32_t slot = slots_[i];
                if (required != 0 && (names_[slot] & required) == 0) continue;
                if (boxes_[i].Intersect(origin, inverseDir, 0.0f, limit, enter, leave) && visit(slot)) return;
            }
            continue;
        }
        // A balanced tree over at most 2^32 boxes is far shallower than the stack.
        stack[top++] = node.first;
        stack[top++] = index + 1;
    }
}
