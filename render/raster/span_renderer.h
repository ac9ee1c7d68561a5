#pragma once
// SpanRenderer: the raster stage. It fills the pixels of screen triangles row by row into the
// colour buffer, inside one viewport, testing and writing the depth buffer. Every pixel's value
// depends only on the triangle, the pixel and what was drawn there before, never on which rows
// a call covers, so the rows of a viewport can be drawn by several threads in any split. Which
// pixels a triangle covers is TriangleEdges's.

#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/triangle_edges.h"

class SpanRenderer {
public:
    // color must hold the projection's viewport; depth must have the viewport's size.
    SpanRenderer(ColorBuffer& color, DepthBuffer& depth, const Projection& projection, Dither dither);

    // Draws the part of the triangle in viewport rows [rowBegin, rowEnd).
    void Draw(const ScreenTriangle& triangle, int rowBegin, int rowEnd) const;
    // The same with the triangle's edges already set up, at a row no later than the first
    // one drawn: a triangle drawn in several pieces is set up only once.
    void Draw(const ScreenTriangle& triangle, const TriangleEdges& edges, int rowBegin, int rowEnd) const;

    // Sets viewport rows [rowBegin, rowEnd) of the depth buffer to "nothing drawn".
    void ClearDepth(int rowBegin, int rowEnd) const;

    // What is added to channel * multiplier (0..255 * 0..256) before the shift that quantises
    // it, by surface column modulo 4, for one surface row modulo 4: 128 rounds the multiply
    // and the dither offset is folded in above it, so (c * m + add) >> (8 + bits dropped) is
    // the rounded 8-bit value plus the dither offset, truncated to 5 or 6 bits.
    struct QuantiseRow {
        unsigned red[4];
        unsigned green[4];
        unsigned blue[4];
    };

private:
    // Draws rows [first, last) of the triangle, edges standing at row first.
    void DrawRows(const ScreenTriangle& triangle, TriangleEdges& edges, int first, int last) const;

    ColorBuffer& color_;
    DepthBuffer& depth_;
    int left_;
    int top_;
    int width_;
    QuantiseRow quantise_[4];
};
