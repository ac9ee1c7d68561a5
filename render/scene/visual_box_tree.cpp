#include "render/scene/visual_box_tree.h"

#include <algorithm>
#include <numeric>

namespace {
glm::vec3 Centre(const Box& box) { return (box.min + box.max) * 0.5f; }
}  // namespace

void VisualBoxTree::Clear() {
    boxes_.clear();
    slots_.clear();
    leafOf_.clear();
    nodes_.clear();
    names_.clear();
    placeStart_.clear();
    places_.clear();
    refits_ = 0;
}

void VisualBoxTree::Build(std::vector<Box> boxes, const std::vector<std::uint32_t>& slots,
                          std::vector<std::uint64_t> names) {
    Clear();
    names_ = std::move(names);
    if (boxes.empty()) return;
    // The boxes are ordered into the tree through their numbers: order[i] is the i-th box.
    std::vector<std::uint32_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<glm::vec3> centres(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) centres[i] = Centre(boxes[i]);
    nodes_.reserve(2 * boxes.size() / kLeafSize + 2);
    // Splits order[begin, end) at the median of the centres along their widest axis.
    auto split = [&](auto& self, std::uint32_t begin, std::uint32_t end, std::uint32_t parent) -> std::uint32_t {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{});
        nodes_[index].parent = parent;
        if (end - begin <= kLeafSize) {
            nodes_[index].first = begin;
            nodes_[index].count = end - begin;
            return index;
        }
        Box spread;
        for (std::uint32_t i = begin; i < end; ++i) spread.Add(centres[order[i]]);
        const glm::vec3 size = spread.max - spread.min;
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
        const std::uint32_t middle = begin + (end - begin) / 2;
        std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                         [&](std::uint32_t a, std::uint32_t b) { return centres[a][axis] < centres[b][axis]; });
        self(self, begin, middle, index);
        const std::uint32_t right = self(self, middle, end, index);
        nodes_[index].first = right;
        return index;
    };
    split(split, 0, static_cast<std::uint32_t>(boxes.size()), 0);

    boxes_.resize(boxes.size());
    slots_.resize(boxes.size());
    leafOf_.resize(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        boxes_[i] = boxes[order[i]];
        slots_[i] = slots[order[i]];
    }
    // Each slot's places in the order its boxes came in.
    std::uint32_t slotCount = static_cast<std::uint32_t>(names_.size());
    for (const std::uint32_t slot : slots) slotCount = std::max(slotCount, slot + 1);
    names_.resize(slotCount, 0);
    placeStart_.assign(slotCount + 1, 0);
    for (const std::uint32_t slot : slots) ++placeStart_[slot + 1];
    for (std::uint32_t s = 0; s < slotCount; ++s) placeStart_[s + 1] += placeStart_[s];
    places_.resize(boxes.size());
    std::vector<std::uint32_t> placeOf(boxes.size());  // by original box: its place in boxes_
    for (std::size_t i = 0; i < order.size(); ++i) placeOf[order[i]] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> filled(placeStart_.begin(), placeStart_.end() - 1);
    for (std::size_t i = 0; i < slots.size(); ++i) places_[filled[slots[i]]++] = placeOf[i];
    // Boxes and names bottom up: every child follows its parent in nodes_.
    for (std::size_t n = nodes_.size(); n-- > 0;) {
        Node& node = nodes_[n];
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
                leafOf_[i] = static_cast<std::uint32_t>(n);
        }
        Refit(static_cast<std::uint32_t>(n));
    }
}

bool VisualBoxTree::Take(std::uint32_t slot, const std::vector<Box>& boxes, std::uint64_t names) {
    if (slot + 1 >= placeStart_.size() || placeStart_[slot + 1] - placeStart_[slot] != boxes.size()) return false;
    names_[slot] = names;
    for (std::size_t k = 0; k < boxes.size(); ++k) boxes_[places_[placeStart_[slot] + k]] = boxes[k];
    ++refits_;
    return true;
}

void VisualBoxTree::RefitAll() {
    // Children follow their parents in nodes_: from the back, each node after those below it.
    for (std::size_t n = nodes_.size(); n-- > 0;) Refit(static_cast<std::uint32_t>(n));
}

bool VisualBoxTree::Refit(std::uint32_t index) {
    Node& node = nodes_[index];
    Box box;
    std::uint64_t names = 0;
    if (node.count > 0) {
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            box.Add(boxes_[i]);
            names |= names_[slots_[i]];
        }
    } else {
        for (const std::uint32_t child : {index + 1, node.first}) {
            box.Add(nodes_[child].box);
            names |= nodes_[child].names;
        }
    }
    const bool changed = names != node.names || !box.SameBits(node.box);
    node.box = box;
    node.names = names;
    return changed;
}

bool VisualBoxTree::Update(std::uint32_t slot, const std::vector<Box>& boxes, std::uint64_t names) {
    if (slot + 1 >= placeStart_.size() || placeStart_[slot + 1] - placeStart_[slot] != boxes.size()) return false;
    names_[slot] = names;
    const std::uint32_t first = placeStart_[slot];
    for (std::size_t k = 0; k < boxes.size(); ++k) boxes_[places_[first + k]] = boxes[k];
    // Each leaf holding one of the boxes, then the nodes above it for as long as a refit changes
    // them: a node that comes out as it was leaves those above it as they were. A body moving
    // inside a crowd mostly changes a few nodes near its leaves. Every node is refitted after
    // each change of a child of its, so the tree ends as a refit of every path leaves it.
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        for (std::uint32_t node = leafOf_[places_[first + k]]; Refit(node) && node != 0; node = nodes_[node].parent) {}
    }
    ++refits_;
    return true;
}
