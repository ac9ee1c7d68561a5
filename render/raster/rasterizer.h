#pragma once
// Rasterizer: the reference device. It runs the whole pipeline for one viewport on the calling
// thread: depth cleared, every triangle set up in order, then drawn in order. The threaded
// device must give exactly its image.

#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/triangle_source.h"

class Rasterizer {
public:
    // Draws the triangles (camera space, in order) into the viewport of color; depth is sized
    // to the viewport and cleared first. The colour buffer is not cleared. Throws
    // PlatformError for a bad projection or triangle, before any pixel is written.
    RenderStatistics Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);
    // The same with the triangles made by the source, in steps.
    RenderStatistics Draw(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);

private:
    // Sets up the triangles feed(add) hands to add(triangle, number), then draws them.
    template <typename Feed>
    RenderStatistics DrawAll(Feed feed, const Projection& projection, ColorBuffer& color, DepthBuffer& depth,
                             Dither dither);

    std::vector<ScreenTriangle> screen_;  // these three reused from frame to frame
    std::vector<CameraTriangle> made_;    // a step of a source's triangles, and their numbers
    std::vector<SourceNumber> numbers_;
};
