#pragma once
// PassStatistics: what the passes of the main loop have cost so far, for --stats: one
// RunningStatistics for each phase of a pass, so its size stays the same however long the
// game runs.

#include "app/running_statistics.h"

// What one pass cost, in milliseconds.
struct PassTimes {
    double events = 0, world = 0, draw = 0, render = 0, flip = 0, wait = 0;  // wait: the pacer's sleep
};

struct PassStatistics {
    RunningStatistics events, world, draw, render, flip, wait;

    void Add(const PassTimes& times) {
        events.Add(times.events);
        world.Add(times.world);
        draw.Add(times.draw);
        render.Add(times.render);
        flip.Add(times.flip);
        wait.Add(times.wait);
    }
    std::uint64_t Passes() const { return events.Count(); }
};
