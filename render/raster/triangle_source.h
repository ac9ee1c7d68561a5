#pragma once
// TriangleSource: camera-space triangles made on demand, a range at a time, so that a render
// never holds the whole frame's camera-space triangles at once. The triangles are numbered
// 0 .. Count() - 1 in drawing order (the numbers errors name). A source may leave out
// triangles it knows the pipeline would cull (faces turned away); those are counted as culled.
// It may also leave out a triangle that is the very same as one before it (all its corners,
// texture coordinates, colour and texture): such a copy could not pass the depth test
// anywhere, as the one before has left each pixel it covers at least as near, and whatever it
// would count, or any error it would stop the render with, the one before counts or stops it
// with first. The one it copies is then handed over standing for it as well.
// Several threads may ask for separate ranges at once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/render_statistics.h"

// A triangle handed over: its number, and how many of the source's triangles it stands for
// (itself, and the copies of it left out).
struct SourceNumber {
    std::size_t number;
    std::int64_t times;
};

class TriangleSource {
public:
    virtual ~TriangleSource() = default;

    // How many triangles there are, those left out included.
    virtual std::size_t Count() const = 0;
    // How many of them are not left out as copies (all, unless the source says otherwise),
    // and the number of the kept-th of those, counted from 0 (kept < Kept()): a device that
    // shares out the frame by these gives each share as many triangles to make as another,
    // however many copies lie among them.
    virtual std::size_t Kept() const { return Count(); }
    virtual std::size_t NumberOfKept(std::size_t kept) const { return kept; }

    // Appends the triangles numbered [begin, end) that are not left out to triangles, in
    // order, and the number of each to numbers; returns how many triangles the faces left out
    // as turned away stand for.
    virtual std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                             std::vector<SourceNumber>& numbers) const = 0;

    // Hands the triangles numbered [begin, end) that are not left out to add(triangle, number,
    // times), in order, made kStep at a time into made and numbers (kept by the caller,
    // reused), so that each step is still in the cache when it is used; counts those left out
    // as turned away in statistics.
    template <typename Add>
    void Feed(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& made, std::vector<SourceNumber>& numbers,
              RenderStatistics& statistics, const Add& add) const {
        for (std::size_t from = begin; from < end; from += kStep) {
            made.clear();
            numbers.clear();
            const auto leftOut = std::int64_t(Make(from, std::min(end, from + kStep), made, numbers));
            statistics.trianglesIn += leftOut;
            statistics.culled += leftOut;
            for (std::size_t i = 0; i < made.size(); ++i) add(made[i], numbers[i].number, numbers[i].times);
        }
    }

private:
    static constexpr std::size_t kStep = 128;
};
