#pragma once
// TriangleEdges: the three edges of a screen triangle set up for stepping down its rows, exactly
// (whole quotients and remainders, no rounding), so that every row gets the columns a division
// would give it. Made once per triangle at its first row; a copy can skip ahead to any later
// row, so the rows of one triangle can be drawn in pieces, by several threads, without setting
// it up again.
// Coverage: pixel centres at +0.5; a centre exactly on an edge belongs to the triangle when the
// edge is a top or a left edge, so triangles sharing an edge neither leave gaps nor overlap.

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "render/raster/floor_divide.h"
#include "render/raster/screen_triangle.h"

class TriangleEdges {
public:
    TriangleEdges() = default;
    // The edges at the triangle's first row, triangle.rowBegin.
    explicit TriangleEdges(const ScreenTriangle& triangle);

    int Row() const { return row_; }
    // Moves on to row y (y >= Row()).
    void SkipTo(int y) {
        assert(y >= row_);
        if (y == row_) return;
        for (Stepper& bound : bounds_) bound.Advance(y - row_);
        row_ = y;
    }
    // The columns [begin, end) of the current row that the triangle covers, clamped to
    // [0, width) (begin >= end when it covers none); then moves on to the next row.
    void NextRow(std::int64_t width, std::int64_t& begin, std::int64_t& end) {
        begin = 0;
        end = width;
        for (int k = 0; k < 3; ++k) {
            Stepper& bound = bounds_[k];
            switch (kinds_[k]) {
                case kLower:
                    begin = std::max(begin, bound.quotient);
                    bound.Step();
                    break;
                case kUpper:
                    end = std::min(end, bound.quotient + 1);
                    bound.Step();
                    break;
                case kRow:
                    if (bound.quotient < 0) end = 0;
                    bound.quotient += bound.stepQuotient;
                    break;
            }
        }
        ++row_;
    }

private:
    // floor(n(y) / divisor) for n(y) = n(y0) + step * (y - y0).
    struct Stepper {
        std::int64_t quotient, remainder, stepQuotient, stepRemainder, divisor;
        // Without a branch: whether the remainder carries follows no pattern the processor
        // could guess, row after row.
        void Step() {
            remainder += stepRemainder;
            const std::int64_t carry = remainder >= divisor ? 1 : 0;
            quotient += stepQuotient + carry;
            remainder -= divisor & -carry;
        }
        void Advance(std::int64_t rows) {
            quotient += stepQuotient * rows;
            remainder += stepRemainder * rows;
            if (remainder >= divisor) {
                const std::int64_t carry = remainder / divisor;
                quotient += carry;
                remainder -= carry * divisor;
            }
        }
    };
    // Edge k runs from corner k to the next of the clockwise triangle (y down): its edge
    // function is positive inside. kLower bounds the first column inside, kUpper the last; a
    // horizontal edge (kRow) lets a whole row in or none, by the sign of its edge function
    // value. The kinds are kept apart from the steppers, so that no stepper carries padding:
    // a crowd's frame keeps thousands of these.
    enum Kind : std::int8_t { kLower, kUpper, kRow };

    Stepper bounds_[3];  // kRow: quotient is the row's edge function value less the bias, stepQuotient its step
    int row_ = 0;
    Kind kinds_[3] = {kRow, kRow, kRow};
};

static_assert(sizeof(TriangleEdges) == 128, "a crowd's frame keeps thousands of these: keep them small");

// Everything is inline, so that an object made on a caller's stack stays its own: nothing else
// can reach it, and its values can stay in registers while the rows are drawn.
inline TriangleEdges::TriangleEdges(const ScreenTriangle& triangle) : row_(triangle.rowBegin) {
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        const std::int64_t ax = triangle.x[k], ay = triangle.y[k];
        const std::int64_t dx = std::int64_t(triangle.x[n]) - ax;
        const std::int64_t dy = std::int64_t(triangle.y[n]) - ay;
        // Inside means E >= bias: a centre on the edge is inside only for a top edge
        // (horizontal, interior below) or a left edge (going up).
        const std::int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
        // At pixel (x, y): E = C(y) - 256 * dy * x with C(y) = dx * (256 y + 128 - ay) - dy * (128 - ax).
        const std::int64_t c =
            dx * (std::int64_t(row_) * kSubpixelScale + kSubpixelScale / 2 - ay) - dy * (kSubpixelScale / 2 - ax);
        const std::int64_t cStep = dx * kSubpixelScale;
        Stepper& bound = bounds_[k];
        std::int64_t numerator = 0, step = 0, divisor = 1;
        if (dy < 0) {
            // x >= ceil((bias - C) / m), m = -256 dy.
            divisor = -dy * kSubpixelScale;
            kinds_[k] = kLower;
            numerator = bias - c + divisor - 1;
            step = -cStep;
        } else if (dy > 0) {
            // x <= floor((C - bias) / m), m = 256 dy.
            divisor = dy * kSubpixelScale;
            kinds_[k] = kUpper;
            numerator = c - bias;
            step = cStep;
        } else {
            kinds_[k] = kRow;
            bound = Stepper{c - bias, 0, cStep, 0, 1};
            continue;
        }
        const std::int64_t quotient = FloorDivide(numerator, divisor);
        const std::int64_t stepQuotient = FloorDivide(step, divisor);
        bound = Stepper{quotient, numerator - quotient * divisor, stepQuotient, step - stepQuotient * divisor, divisor};
    }
}
