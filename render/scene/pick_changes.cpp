/*
 * Turns the bits gathered since the last reading into one new stamp, shared by them all, before
 * answering.
 */
#include "render/scene/pick_changes.h"

#include <bit>

std::uint64_t PickChanges::StampOf(std::uint64_t bit) {
    if (bit == 0) return 0;
    if (pending_ != 0) {
        ++epoch_;
        // Clears the lowest set bit each round: 0b1010 stamps entry 1, then entry 3.
        for (std::uint64_t bits = pending_; bits != 0; bits &= bits - 1) stamps_[std::countr_zero(bits)] = epoch_;
        pending_ = 0;
    }
    return stamps_[std::countr_zero(bit)];
}
