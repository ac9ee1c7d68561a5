// SteadyPaceClock in the browser: the page's monotonic clock (performance.now), and waits that
// give the browser its turn: the passes follow its animation frames, so a hidden tab, which
// gets none, sleeps. The last part of a wait shorter than half a frame is a plain timer.

#include "render/platform/steady_pace_clock.h"

#include <emscripten.h>

#include "render/web/platform/page_turn.h"

namespace {

constexpr double kHalfFrameMs = 8.0;

EM_ASYNC_JS(void, PageNextAnimationFrame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

double NowMs() { return emscripten_get_now(); }

}  // namespace

std::chrono::nanoseconds SteadyPaceClock::Now() const {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(NowMs() * 1e6));
}

void SteadyPaceClock::SleepUntil(std::chrono::nanoseconds until) {
    const double untilMs = double(until.count()) / 1e6;
    while (untilMs - NowMs() > kHalfFrameMs) PageNextAnimationFrame();
    const double rest = untilMs - NowMs();
    if (rest > 0) emscripten_sleep(static_cast<unsigned>(rest));
    PageTurn::Had();
}
