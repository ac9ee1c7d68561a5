#include "render/raster/threaded_rasterizer.h"

#include <algorithm>

#include "render/raster/span_renderer.h"
#include "render/raster/triangle_setup.h"

namespace {

// Setup work is split into this many runs per worker, for balance; no run is smaller than
// kMinRun triangles, so small scenes do not pay for many runs.
constexpr std::size_t kRunsPerWorker = 4;
constexpr std::size_t kMinRun = 64;

}  // namespace

ThreadedRasterizer::ThreadedRasterizer(int workerCount) : pool_(workerCount) {}

RenderStatistics ThreadedRasterizer::Draw(std::span<const CameraTriangle> triangles, const Projection& projection,
                                          ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    const int bandCount = (projection.height + kBandRows - 1) / kBandRows;
    const std::size_t wanted = std::size_t(pool_.WorkerCount()) * kRunsPerWorker;
    const std::size_t runCount =
        std::max<std::size_t>(1, std::min(wanted, (triangles.size() + kMinRun - 1) / kMinRun));
    if (runs_.size() < runCount) {
        runs_.resize(runCount);
    }

    pool_.Run(int(runCount), [&](int r) {
        Run& run = runs_[std::size_t(r)];
        run.triangles.clear();
        run.statistics = RenderStatistics{};
        run.bands.resize(std::size_t(bandCount));
        for (auto& band : run.bands) {
            band.clear();
        }
        const std::size_t begin = triangles.size() * std::size_t(r) / runCount;
        const std::size_t end = triangles.size() * std::size_t(r + 1) / runCount;
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t first = run.triangles.size();
            setup.Add(triangles[i], i, run.triangles, run.statistics);
            for (std::size_t k = first; k < run.triangles.size(); ++k) {
                const ScreenTriangle& made = run.triangles[k];
                const int lastBand = (made.rowEnd - 1) / kBandRows;
                for (int band = made.rowBegin / kBandRows; band <= lastBand; ++band) {
                    run.bands[std::size_t(band)].push_back(std::uint32_t(k));
                }
            }
        }
    });

    const SpanRenderer renderer(color, depth, projection, dither);
    pool_.Run(bandCount, [&](int band) {
        const int rowBegin = band * kBandRows;
        const int rowEnd = std::min(projection.height, rowBegin + kBandRows);
        renderer.ClearDepth(rowBegin, rowEnd);
        for (std::size_t r = 0; r < runCount; ++r) {
            const Run& run = runs_[r];
            for (const std::uint32_t k : run.bands[std::size_t(band)]) {
                renderer.Draw(run.triangles[k], rowBegin, rowEnd);
            }
        }
    });

    RenderStatistics statistics;
    for (std::size_t r = 0; r < runCount; ++r) {
        statistics += runs_[r].statistics;
    }
    return statistics;
}
