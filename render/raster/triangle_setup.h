#pragma once
// TriangleSetup: the front end of the pipeline for one viewport. It turns a camera-space
// triangle into screen triangles: back faces culled, clipped against the front and back planes
// (and against a guard band far outside the viewport, so screen coordinates stay small), then
// projected and snapped to 1/256 pixel. It holds only constants derived from the projection,
// so one object can serve several threads at once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/screen_triangle.h"

class CoarseDepth;
class RecentTriangles;

class TriangleSetup {
public:
    // Largest viewport side, pixels.
    static constexpr int kMaxViewportSide = 8192;
    // Screen points are kept within this many pixels of the viewport centre.
    static constexpr double kGuardBand = 8192.0;
    // The most screen triangles Add makes of one triangle: a triangle cut by all six clip
    // planes is a polygon of nine corners, drawn as a fan.
    static constexpr int kMaxPieces = 7;
    // Largest camera-space coordinate accepted. Clipping far larger triangles to the screen
    // would cost the precision of their edges, so they are refused rather than drawn wrong.
    static constexpr float kMaxCoordinate = 1e9f;

    // Throws PlatformError naming the values when the projection is unusable or its viewport
    // does not fit a surface of surfaceWidth x surfaceHeight pixels.
    TriangleSetup(const Projection& projection, int surfaceWidth, int surfaceHeight);

    // Appends the screen triangles of triangle number `index` to `out` and counts it in
    // `statistics`. Throws PlatformError naming the index and the value when a corner, the
    // colour or the texture is bad (not finite, a corner beyond kMaxCoordinate, a texture
    // whose size does not match). A screen triangle that behind (when given) hides in all its
    // rows is counted as drawn and left out: no pixel of it could pass the depth test. The
    // triangle is counted times over when it stands for copies of itself left out by the source.
    void Add(const CameraTriangle& triangle, std::size_t index, std::vector<ScreenTriangle>& out,
             RenderStatistics& statistics, const CoarseDepth* behind = nullptr, std::int64_t times = 1) const;
    // The same, written to out[0], out[1], ... (room for kMaxPieces); returns how many. Filled
    // where they are kept: a record made elsewhere and copied over is read back whole just
    // after it was written in pieces, and the processor waits for it. With recent, a screen
    // triangle that it holds the like of is counted as drawn and left out too, and each one
    // written is kept in it, where it was written.
    int Add(const CameraTriangle& triangle, std::size_t index, ScreenTriangle* out, RenderStatistics& statistics,
            const CoarseDepth* behind = nullptr, std::int64_t times = 1, RecentTriangles* recent = nullptr) const;

private:
    Projection projection_;
};
