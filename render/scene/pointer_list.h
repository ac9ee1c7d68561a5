#pragma once
// PointerList: an ordered list of non-null pointers (plain or shared) that holds a single
// pointer in place and only a longer list on the heap. Most frames of a crowd show one mesh and
// have at most one child, and most meshes are shown by one frame, so their lists cost no
// allocation. The pointers lie one after another in insertion order, as in a vector; adding
// or removing one may move the others (pointers into the list are then stale).

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

template <typename Pointer>
class PointerList {
public:
    const Pointer* begin() const { return many_ ? many_->data() : &one_; }
    const Pointer* end() const { return begin() + size(); }
    std::size_t size() const { return many_ ? many_->size() : (one_ ? 1 : 0); }
    bool empty() const { return size() == 0; }
    std::span<const Pointer> View() const { return {begin(), size()}; }

    // The first place that holds pointer, or end().
    const Pointer* Find(const Pointer& pointer) const { return std::find(begin(), end(), pointer); }
    // Appends pointer, which must not be null.
    void PushBack(Pointer pointer) {
        assert(pointer && "a pointer list holds no null pointer");
        if (many_) {
            many_->push_back(std::move(pointer));
        } else if (!one_) {
            one_ = std::move(pointer);
        } else {
            many_ = std::make_unique<std::vector<Pointer>>();
            many_->reserve(2);
            many_->push_back(std::move(one_));
            many_->push_back(std::move(pointer));
            one_ = Pointer();
        }
    }
    // Removes the pointer at place, begin() <= place < end().
    void Erase(const Pointer* place) {
        assert(place >= begin() && place < end());
        if (many_) {
            many_->erase(many_->begin() + (place - many_->data()));
        } else {
            one_ = Pointer();
        }
    }

private:
    Pointer one_{};                               // the only pointer, while the heap list is not made
    std::unique_ptr<std::vector<Pointer>> many_;  // every pointer once there have been two
};
