// UsableCoreCount in the browser: with threads (a cross-origin isolated page), the browser's
// logical cores (navigator.hardwareConcurrency), at most the web workers started with the
// program, or the page's workers=N (the environment's WALKER_WORKERS); without threads, one.

#include "render/raster/usable_cores.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

int UsableCoreCount() {
#if defined(__EMSCRIPTEN_PTHREADS__)
    constexpr int kStartedWorkers = 16;  // the program's pool of web workers (PTHREAD_POOL_SIZE)
    int count = int(std::thread::hardware_concurrency());
    if (const char* asked = std::getenv("WALKER_WORKERS"); asked != nullptr) {
        int workers = 0;
        const auto [end, error] = std::from_chars(asked, asked + std::strlen(asked), workers);
        if (error == std::errc() && *end == '\0' && workers >= 1) count = workers;
    }
    if (count > kStartedWorkers) count = kStartedWorkers;
    return count < 1 ? 1 : count;
#else
    return 1;
#endif
}
