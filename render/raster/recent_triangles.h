#pragma once
// RecentTriangles: the screen triangles that one thread has lately kept while it sets up one
// run of a chunk, known by their corners and their depth plane; a few thousand at most, a newer
// one taking the slot of an older. A later triangle of the run equal to one of them in these is
// binned into the very tiles the first was, after it, so it fails the depth test at every pixel
// it covers there (as DrawnTriangles tells): it need not be kept, binned or drawn at all. The
// triangles stay where they were kept, in the chunk's store, until the next Clear; it compares
// the records themselves, never a hash alone.

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/raster/screen_triangle.h"

class RecentTriangles {
public:
    // Forgets every triangle: a run begins.
    void Clear();
    // Whether a triangle equal to triangle in corners and depth plane was kept since Clear.
    bool Holds(const ScreenTriangle& triangle) const;
    // Keeps triangle, which must stay where it is until the next Clear.
    void Keep(const ScreenTriangle& triangle);

private:
    static constexpr std::size_t kSlots = 2048;
    struct Slot {
        const ScreenTriangle* triangle = nullptr;
        std::uint32_t run = 0;  // the run it was kept in: older runs' slots are empty
    };
    static std::size_t SlotOf(const ScreenTriangle& triangle);

    std::array<Slot, kSlots> slots_{};
    std::uint32_t run_ = 1;
};
