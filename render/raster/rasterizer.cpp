/*
 * Turns either form of input, ready lists or a source that makes triangles in steps, into a feed
 * callable for one shared routine. That routine sets up every triangle into screen_ before it
 * clears the depth or draws, so an error thrown during set-up leaves the colour buffer untouched.
 */
#include "render/raster/rasterizer.h"

#include "render/raster/span_renderer.h"
#include "render/raster/triangle_setup.h"

RenderStatistics Rasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                  DepthBuffer& depth, Dither dither) {
    const auto feed = [&](RenderStatistics&, const auto& add) {
        std::size_t index = 0;
        for (const auto batch : triangles) {
            // index runs on across the lists: with lists of 2 and 3 triangles, the second list
            // starts at number 2.
            for (const CameraTriangle& triangle : batch) add(triangle, index++, 1);
        }
    };
    return DrawAll(feed, projection, color, depth, dither);
}

RenderStatistics Rasterizer::Draw(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                                  DepthBuffer& depth, Dither dither) {
    const auto feed = [&](RenderStatistics& statistics, const auto& add) {
        source.Feed(0, source.Count(), made_, numbers_, statistics, add);
    };
    return DrawAll(feed, projection, color, depth, dither);
}

template <typename Feed>
RenderStatistics Rasterizer::DrawAll(Feed feed, const Projection& projection, ColorBuffer& color, DepthBuffer& depth,
                                     Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    RenderStatistics statistics;
    screen_.clear();
    feed(statistics, [&](const CameraTriangle& triangle, std::size_t number, std::int64_t times) {
        setup.Add(triangle, number, screen_, statistics, nullptr, times);
    });
    const SpanRenderer renderer(color, depth, projection, dither);
    // Resize keeps the last frame's values when the size is unchanged; without this clear, old
    // surfaces would hide new ones.
    renderer.ClearDepth(0, projection.height);
    for (const ScreenTriangle& triangle : screen_) {
        renderer.Draw(triangle, 0, projection.height);
    }
    return statistics;
}
