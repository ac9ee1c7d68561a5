#include "render/raster/triangle_edges.h"

#include <cassert>

namespace {

std::int64_t FloorDiv(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}

}  // namespace

void TriangleEdges::Stepper::Advance(std::int64_t rows) {
    quotient += stepQuotient * rows;
    remainder += stepRemainder * rows;
    if (remainder >= divisor) {
        const std::int64_t carry = remainder / divisor;
        quotient += carry;
        remainder -= carry * divisor;
    }
}

TriangleEdges::TriangleEdges(const ScreenTriangle& triangle) : row_(triangle.rowBegin) {
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        const std::int64_t ax = triangle.x[k], ay = triangle.y[k];
        const std::int64_t dx = std::int64_t(triangle.x[n]) - ax;
        const std::int64_t dy = std::int64_t(triangle.y[n]) - ay;
        // Inside means E >= bias: a centre on the edge is inside only for a top edge
        // (horizontal, interior below) or a left edge (going up).
        const std::int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
        // At pixel (x, y): E = C(y) - 256 * dy * x with C(y) = dx * (256 y + 128 - ay) - dy * (128 - ax).
        const std::int64_t c = dx * (std::int64_t(row_) * kSubpixelScale + kSubpixelScale / 2 - ay) -
                               dy * (kSubpixelScale / 2 - ax);
        const std::int64_t cStep = dx * kSubpixelScale;
        Edge& edge = edges_[k];
        std::int64_t numerator = 0, step = 0, divisor = 1;
        if (dy < 0) {
            // x >= ceil((bias - C) / m), m = -256 dy.
            divisor = -dy * kSubpixelScale;
            edge.kind = Edge::kLower;
            numerator = bias - c + divisor - 1;
            step = -cStep;
        } else if (dy > 0) {
            // x <= floor((C - bias) / m), m = 256 dy.
            divisor = dy * kSubpixelScale;
            edge.kind = Edge::kUpper;
            numerator = c - bias;
            step = cStep;
        } else {
            edge.kind = Edge::kRow;
            edge.bound = Stepper{c - bias, 0, cStep, 0, 1};
            continue;
        }
        const std::int64_t quotient = FloorDiv(numerator, divisor);
        const std::int64_t stepQuotient = FloorDiv(step, divisor);
        edge.bound = Stepper{quotient, numerator - quotient * divisor, stepQuotient, step - stepQuotient * divisor,
                             divisor};
    }
}

void TriangleEdges::SkipTo(int y) {
    assert(y >= row_);
    if (y == row_) return;
    for (Edge& edge : edges_) edge.bound.Advance(y - row_);
    row_ = y;
}
