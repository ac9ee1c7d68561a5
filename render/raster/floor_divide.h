#pragma once
// FloorDivide: the whole-number division that rounds towards minus infinity, which the exact
// integer arithmetic of the triangle set-up and the edge stepping needs (C++ division rounds
// towards zero).

#include <cassert>
#include <cstdint>

// floor(numerator / denominator) for denominator > 0.
inline std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator) {
    assert(denominator > 0);
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}
