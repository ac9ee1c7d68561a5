#include "render/raster/rasterizer.h"

#include "render/raster/span_renderer.h"
#include "render/raster/triangle_setup.h"

RenderStatistics Rasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                  DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    RenderStatistics statistics;
    screen_.clear();
    std::size_t index = 0;
    for (const auto batch : triangles) {
        for (const CameraTriangle& triangle : batch) {
            setup.Add(triangle, index++, screen_, statistics);
        }
    }
    const SpanRenderer renderer(color, depth, projection, dither);
    renderer.ClearDepth(0, projection.height);
    for (const ScreenTriangle& triangle : screen_) {
        renderer.Draw(triangle, 0, projection.height);
    }
    return statistics;
}
