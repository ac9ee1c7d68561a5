#pragma once
// DrawnTriangles: the screen triangles of one chunk of a frame that one tile has drawn so far,
// known by their corners and their depth plane. A triangle equal to one of them in these fails
// the depth test at every pixel it covers: the first copy has left each of those pixels holding
// a surface at least as near as the copy's own depth there, which the copy works out to the
// same bits. So it need not be drawn, whatever its colour or texture, and the image stays the
// same: a crowd standing on one spot in one pose is mostly such copies. It keeps the triangles'
// numbers in the chunk's store and compares the records themselves, never a hash alone.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/raster/screen_triangle.h"

class DrawnTriangles {
public:
    // Forgets every triangle; then at most count are taken in.
    void Clear(std::size_t count);
    // Whether a triangle equal to store[k] in corners and depth plane has been taken in; when
    // none has, takes store[k] in. store stays the same until the next Clear.
    bool Seen(const ScreenTriangle* store, std::uint32_t k);

private:
    // Per slot: the hash's high 32 bits above the record's number + 1; 0 is an empty slot.
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};
