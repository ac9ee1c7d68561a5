/*
 * A hash set with open addressing: Clear sizes the table, then Seen hashes a triangle's corner and
 * depth words, probes from the slot its low bits pick, and compares the records before it reports
 * a copy.
 */
#include "render/raster/drawn_triangles.h"

#include <bit>
#include <cstring>

namespace {

// The fields that decide which pixels a triangle covers and its depth at each: nine words.
struct Geometry {
    std::uint32_t words[9];
};

Geometry GeometryOf(const ScreenTriangle& triangle) {
    static_assert(sizeof(triangle.x) + sizeof(triangle.y) + sizeof(triangle.w) == sizeof(Geometry));
    Geometry geometry;
    std::memcpy(geometry.words, triangle.x, sizeof(triangle.x));
    std::memcpy(geometry.words + 3, triangle.y, sizeof(triangle.y));
    std::memcpy(geometry.words + 6, &triangle.w, sizeof(triangle.w));
    return geometry;
}

std::uint64_t HashOf(const Geometry& geometry) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (const std::uint32_t word : geometry.words) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        // Multiplication carries only upwards, so this folds high bits back into the low ones that
        // pick the slot.
        hash ^= hash >> 29;
    }
    return hash;
}

}  // namespace

void DrawnTriangles::Clear(std::size_t count) {
    // Keeps the table at most half full, so a probe meets an empty slot and ends: count 3 gives 8
    // slots, count 0 gives 2.
    const std::size_t size = std::bit_ceil(2 * count + 2);
    slots_.assign(size, 0);
    mask_ = size - 1;
}

bool DrawnTriangles::Seen(const ScreenTriangle* store, std::uint32_t k) {
    const Geometry geometry = GeometryOf(store[k]);
    const std::uint64_t hash = HashOf(geometry);
    const std::uint64_t high = hash >> 32;
    for (std::size_t i = std::size_t(hash) & mask_;; i = (i + 1) & mask_) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            // The + 1 keeps record 0 from looking like an empty slot when high is 0.
            slots_[i] = (high << 32) | (std::uint64_t(k) + 1);
            return false;
        }
        if (slot >> 32 != high) continue;
        if (SameCornersAndDepth(store[std::uint32_t(slot) - 1], store[k])) return true;
    }
}
