// The scene-side memory of a crowd: the heap a body keeps (its frames, mesh builders, its part
// boxes in the scene's child index, the body objects themselves), without anything a render
// allocates. The standard world is built without a window (no viewport, so nothing is drawn)
// with the headless game's clock, bodies are spawned as the U key spawns them and then live
// for 1,000 ticks, as in the game's crowd measurement (bench/crowd_memory.py), which measures
// the whole process, render buffers included.
//
// Every allocation of the program goes through the counting operator new below, which keeps
// the bytes malloc hands out (malloc_usable_size, plus the size word of each chunk) live and at
// their peak. Counters: body_bytes, the live heap per body after the living ticks; peak_body_bytes,
// the highest live heap during spawning and living above the world without bodies, per body.
// The whole game's memory per body, render buffers included, is to stay under 20 KB; this is
// the part of it that the scene keeps, about 7 KB.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/standard_world.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// What malloc really gives a block: its usable size and the chunk's size word.
std::size_t ChunkBytes(void* block) { return malloc_usable_size(block) + sizeof(std::size_t); }

void* Counted(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    const std::size_t live = liveBytes.fetch_add(ChunkBytes(block), std::memory_order_relaxed) + ChunkBytes(block);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
    return block;
}

void Uncounted(void* block) noexcept {
    if (block == nullptr) return;
    liveBytes.fetch_sub(ChunkBytes(block), std::memory_order_relaxed);
    std::free(block);
}

void* AlignedBlock(std::size_t size, std::align_val_t alignment) {
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(std::malloc(std::max<std::size_t>(size, 1))); }
void* operator new[](std::size_t size) { return Counted(std::malloc(std::max<std::size_t>(size, 1))); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Counted(AlignedBlock(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Counted(AlignedBlock(size, alignment)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Uncounted(block); }

namespace {

constexpr int kLivingTicks = 1000;

void BM_BodyMemory(benchmark::State& state) {
    const int bodyCount = static_cast<int>(state.range(0));
    double bodyBytes = 0.0;
    double peakBodyBytes = 0.0;
    for (auto _ : state) {
        StandardWorld world(0, nullptr, StandardWorld::Time::AsTheGame);
        world.Tick();  // the world's own meshes share their content and build their pick data
        const std::size_t before = liveBytes.load();
        peakBytes.store(before);
        world.SpawnAsTheGame(bodyCount);
        for (int tick = 0; tick < kLivingTicks; ++tick) world.Tick();
        bodyBytes = static_cast<double>(liveBytes.load() - before) / bodyCount;
        peakBodyBytes = static_cast<double>(peakBytes.load() - before) / bodyCount;
    }
    state.counters["body_bytes"] = bodyBytes;
    state.counters["peak_body_bytes"] = peakBodyBytes;
}
BENCHMARK(BM_BodyMemory)->ArgName("bodies")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
