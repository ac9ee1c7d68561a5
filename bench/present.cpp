// What one present of a frame costs on a real display (the time Window::Present takes, to the
// window system's acknowledgement), full screen, for each way of presenting and each filter:
// a frame at render scale 2 (1280 x 960) on the display's own resolution (1080p under
// `Xvfb -screen 0 1920x1080x24`, which bench/present_cost.py starts). Target: at most 2 ms at
// 1080p in the way chosen where no GPU is present. Without a display each case is skipped.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "render/platform/display_available.h"
#include "render/platform/window.h"
#include "render/raster/color_buffer.h"

namespace {

// Arguments: the way (PresentWay), the filter (PresentFilter), the render scale.
void BM_Present(benchmark::State& state) {
    if (!DisplayAvailable()) {
        state.SkipWithError("no display (DISPLAY is not usable)");
        return;
    }
    const auto way = PresentWay(state.range(0));
    const auto filter = PresentFilter(state.range(1));
    const int scale = int(state.range(2));
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(WindowMode::FullScreen, 0, way, filter);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    ColorBuffer frame(640 * scale, 480 * scale);
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) frame.At(x, y) = Rgb565((x * 7 + y * 13) & 0xFFFF);
    for (int i = 0; i < 5; ++i) window->Present(frame);  // the window mapped and sized
    for (auto _ : state) window->Present(frame);
    state.SetLabel(window->PresentDriver());
}
BENCHMARK(BM_Present)
    ->ArgNames({"way", "filter", "scale"})
    ->Args({int(PresentWay::Gl), int(PresentFilter::Linear), 2})
    ->Args({int(PresentWay::Software), int(PresentFilter::Nearest), 2})
    ->Args({int(PresentWay::Surface), int(PresentFilter::Nearest), 2})
    ->Args({int(PresentWay::Surface), int(PresentFilter::Linear), 2})
    ->Args({int(PresentWay::Surface), int(PresentFilter::Nearest), 1})
    ->Args({int(PresentWay::Surface), int(PresentFilter::Nearest), 3})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
