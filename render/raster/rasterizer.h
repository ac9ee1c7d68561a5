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

class Rasterizer {
public:
    // Draws the triangles (camera space, in order) into the viewport of color; depth is sized
    // to the viewport and cleared first. The colour buffer is not cleared. Throws
    // PlatformError for a bad projection or triangle, before any pixel is written.
    RenderStatistics Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);

private:
    std::vector<ScreenTriangle> screen_;  // reused from frame to frame
};
