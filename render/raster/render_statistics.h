#pragma once
// RenderStatistics: what one render did with its triangles, for --stats and for tests. Each
// input triangle is counted once in culled, outside or reaches the raster stage; clipped counts
// those that were cut by the front, back or guard planes; drawn counts the screen triangles
// that were rasterized (a clipped triangle can give several).

#include <cstdint>

struct RenderStatistics {
    std::int64_t trianglesIn = 0;
    std::int64_t culled = 0;   // back faces, and faces edge-on or too small to have an area
    std::int64_t outside = 0;  // wholly nearer than front, beyond back or off the viewport
    std::int64_t clipped = 0;
    std::int64_t drawn = 0;

    RenderStatistics& operator+=(const RenderStatistics& other) {
        trianglesIn += other.trianglesIn;
        culled += other.culled;
        outside += other.outside;
        clipped += other.clipped;
        drawn += other.drawn;
        return *this;
    }
    // Each count times n: what n triangles count that each count as these.
    RenderStatistics Times(std::int64_t n) const {
        return {trianglesIn * n, culled * n, outside * n, clipped * n, drawn * n};
    }
    bool operator==(const RenderStatistics&) const = default;
};
