#pragma once
// RecordingClock: the clock of a recorded run, in front of the clock the run would read
// otherwise (real or virtual). It reads that clock once per pass, at the end of the previous
// one (before the first pass: when it is made), and gives the same reading for the whole pass;
// its time of day is the start time of day moved on by the reading. So everything the run
// takes from the clock is the one reading per pass that the recorder writes, and a replay
// from those readings sees the same times and the same re-seeds.

#include <cstdint>
#include <memory>

#include "render/platform/clock.h"

class SessionRecorder;

class RecordingClock : public Clock {
public:
    // inner: the clock being recorded. startTimeOfDay: the time of day the header names
    // (seconds, 0 <= value < 86400). The recorder must outlive the clock.
    RecordingClock(std::shared_ptr<Clock> inner, double startTimeOfDay, SessionRecorder& recorder);

    std::int64_t Milliseconds() const override { return reading_; }
    float TimeOfDay() const override;
    // Writes the pass's clock line, moves the inner clock on and takes the next reading.
    void PassEnded() override;

private:
    std::shared_ptr<Clock> inner_;
    double startTimeOfDay_;
    SessionRecorder& recorder_;
    std::int64_t reading_;
};
