#include "render/raster/usable_cores.h"

#include <sched.h>

#include <thread>

int UsableCoreCount() {
    // The mask is read with room for far more cores than any machine has; a larger machine
    // makes the call fail with EINVAL, and the fallback below answers instead.
    constexpr int kMaxCores = 8192;
    cpu_set_t* mask = CPU_ALLOC(kMaxCores);
    int count = 0;
    if (mask != nullptr) {
        const std::size_t size = CPU_ALLOC_SIZE(kMaxCores);
        CPU_ZERO_S(size, mask);
        if (sched_getaffinity(0, size, mask) == 0) count = CPU_COUNT_S(size, mask);
        CPU_FREE(mask);
    }
    if (count < 1) count = int(std::thread::hardware_concurrency());
    return count < 1 ? 1 : count;
}
