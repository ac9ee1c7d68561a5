#pragma once
// TriangleEdges: the three edges of a screen triangle set up for stepping down its rows, exactly
// (whole quotients and remainders, no rounding), so that every row gets the columns a division
// would give it. Made once per triangle at its first row; a copy can skip ahead to any later
// row, so the rows of one triangle can be drawn in pieces, by several threads, without setting
// it up again.
// Coverage: pixel centres at +0.5; a centre exactly on an edge belongs to the triangle when the
// edge is a top or a left edge, so triangles sharing an edge neither leave gaps nor overlap.

#include <algorithm>
#include <cstdint>

#include "render/raster/screen_triangle.h"

class TriangleEdges {
public:
    TriangleEdges() = default;
    // The edges at the triangle's first row, triangle.rowBegin.
    explicit TriangleEdges(const ScreenTriangle& triangle);

    int Row() const { return row_; }
    // Moves on to row y (y >= Row()).
    void SkipTo(int y);
    // The columns [begin, end) of the current row that the triangle covers, clamped to
    // [0, width) (begin >= end when it covers none); then moves on to the next row.
    void NextRow(std::int64_t width, std::int64_t& begin, std::int64_t& end) {
        begin = 0;
        end = width;
        for (Edge& edge : edges_) {
            switch (edge.kind) {
                case Edge::kLower: begin = std::max(begin, edge.bound.quotient); break;
                case Edge::kUpper: end = std::min(end, edge.bound.quotient + 1); break;
                case Edge::kRow:
                    if (edge.bound.quotient < 0) end = 0;
                    break;
            }
            edge.bound.Step();
        }
        ++row_;
    }

private:
    // floor(n(y) / divisor) for n(y) = n(y0) + step * (y - y0).
    struct Stepper {
        std::int64_t quotient, remainder, stepQuotient, stepRemainder, divisor;
        void Step() {
            quotient += stepQuotient;
            remainder += stepRemainder;
            if (remainder >= divisor) {
                remainder -= divisor;
                ++quotient;
            }
        }
        void Advance(std::int64_t rows);
    };
    // One edge a -> b of the clockwise triangle (y down): its edge function is positive
    // inside. kLower bounds the first column inside, kUpper the last; a horizontal edge
    // (kRow) lets a whole row in or none, by the sign of its edge function value.
    struct Edge {
        enum Kind : std::int32_t { kLower, kUpper, kRow } kind;
        Stepper bound;  // kRow: quotient is the row's edge function value less the bias, stepQuotient its step
    };

    Edge edges_[3];
    int row_ = 0;
};
