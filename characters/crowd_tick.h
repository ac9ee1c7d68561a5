#pragma once
// CrowdTick: the non-player bodies' world tick, body after body in their order, as each one's
// tick sees the moves of the bodies before it and draws from the world's random generator in
// turn. With more than one thread and a crowd large enough to pay for it, the expensive ray
// picks of the tick (the ground below a body, the way-ahead probe) are first guessed for every
// body at once on a pool of threads, against the scene as the tick finds it; then the bodies
// have their ticks one after another, each taking the guesses that still hold: a pick whose
// ray an earlier body's move this tick may have crossed is made again. It owns the pool and
// the guesses. The same bodies, seeds and input give the same world as the serial tick.

#include <cstdint>
#include <memory>
#include <vector>

#include "characters/npc_body.h"

class ThreadPool;

class CrowdTick {
public:
    // Crowds smaller than this have their ticks without guesses: they cost too little to share.
    static constexpr std::size_t kGuessedFrom = 256;

    // threads: the threads the guesses use, 1 for none (the serial tick, the reference); at
    // least 1.
    explicit CrowdTick(int threads);
    ~CrowdTick();
    CrowdTick(const CrowdTick&) = delete;
    CrowdTick& operator=(const CrowdTick&) = delete;

    // One world tick of every body in bodies, in order.
    void Run(const std::vector<std::unique_ptr<NpcBody>>& bodies);

    int Threads() const { return threads_; }

private:
    int threads_;
    std::unique_ptr<ThreadPool> pool_;  // made by the first Run that guesses
    std::vector<NpcBody::Guess> guesses_;
};
