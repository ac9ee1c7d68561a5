#pragma once
// TriangleSource: camera-space triangles made on demand, a range at a time, so that a render
// never holds the whole frame's camera-space triangles at once. The triangles are numbered
// 0 .. Count() - 1 in drawing order (the numbers errors name). A source may leave out
// triangles it knows the pipeline would cull (faces turned away); those are counted as culled.
// Several threads may ask for separate ranges at once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/render_statistics.h"

class TriangleSource {
public:
    virtual ~TriangleSource() = default;

    // How many triangles there are, those left out included.
    virtual std::size_t Count() const = 0;

    // Appends the triangles numbered [begin, end) that are not left out to triangles, in
    // order, and the number of each to numbers; returns how many were left out.
    virtual std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                             std::vector<std::size_t>& numbers) const = 0;

    // Hands the triangles numbered [begin, end) that are not left out to add(triangle, number),
    // in order, made kStep at a time into made and numbers (kept by the caller, reused), so that
    // each step is still in the cache when it is used; counts those left out in statistics.
    template <typename Add>
    void Feed(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& made, std::vector<std::size_t>& numbers,
              RenderStatistics& statistics, const Add& add) const {
        for (std::size_t from = begin; from < end; from += kStep) {
            made.clear();
            numbers.clear();
            const auto leftOut = std::int64_t(Make(from, std::min(end, from + kStep), made, numbers));
            statistics.trianglesIn += leftOut;
            statistics.culled += leftOut;
            for (std::size_t i = 0; i < made.size(); ++i) add(made[i], numbers[i]);
        }
    }

private:
    static constexpr std::size_t kStep = 128;
};
