#include "render/web/platform/page_turn.h"

#include <emscripten.h>

namespace {

double lastTurnMs = 0;

// One task of the browser's: a message posted to ourselves, which timers' clamping does not delay.
EM_ASYNC_JS(void, PageYield, (), {
    await new Promise(function(resolve) {
        const channel = new MessageChannel();
        channel.port1.onmessage = function() { resolve(); };
        channel.port2.postMessage(0);
    });
});

}  // namespace

namespace PageTurn {

void GiveWhenDue() {
    if (emscripten_get_now() - lastTurnMs < double(kLongestHold.count())) return;
    PageYield();
    Had();
}

void Had() { lastTurnMs = emscripten_get_now(); }

}  // namespace PageTurn
