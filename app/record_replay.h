#pragma once
// RecordReplay: what --record and a recorded --script change in a run, set up before the game
// starts and closed after it. A script with clock readings drives the clock (the readings win
// over --step-ms), and a recording also gives the seed and the start time of day it was made
// with and ends the run at its last whole pass; it must come from this version of the program
// and the same data, or the run does not start. While one replays, the live keyboard and
// mouse are left out. With --record a recorder stands in front of the clock and the event
// source, and a clean end of the game writes the file's end line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render/platform/event_queue.h"

class Clock;
class EventSource;
class InputScript;
class RecordingEventSource;
class SessionRecorder;
struct CommandLine;

class RecordReplay {
public:
    // script: the loaded --script, or nullptr. programFolder: where the data lies (for the
    // data hash). Throws PlatformError naming the file and what does not fit: a recording of
    // another version or other data, a --seed other than the recording's, a --record file that
    // cannot be created. A recording that was cut off is said on stderr.
    RecordReplay(const CommandLine& options, const InputScript* script, const std::string& programFolder);
    ~RecordReplay();

    // The clock the run reads: the recorded readings, else the virtual clock (headless) or the
    // real one, behind a recorder with --record.
    std::shared_ptr<Clock> RunClock() const { return clock_; }
    // The seed of the random generator: the recording's, else --seed's.
    std::optional<std::uint64_t> Seed() const { return seed_; }
    // The last pass: --passes, or the recording's last whole pass if that comes first.
    std::optional<std::int64_t> PassLimit() const { return passLimit_; }
    // Whether the live keyboard and mouse reach the game (not while a recording replays).
    LiveInput Live() const { return live_; }
    // The event source the game drains: queue, or a recorder in front of it. Call it with one
    // queue only, which must outlive this object.
    EventSource& Events(EventQueue& queue);
    // The game ended cleanly: the recording gets its end line. Throws PlatformError naming the
    // file when it cannot be written.
    void Finish();
    // The game was stopped within pass, which is not whole: the recording keeps no end line and
    // replays up to the pass before, which is said on stderr.
    void StoppedWithinPass(std::int64_t pass);

private:
    std::shared_ptr<Clock> clock_;
    std::optional<std::uint64_t> seed_;
    std::optional<std::int64_t> passLimit_;
    LiveInput live_ = LiveInput::Delivered;
    std::string recordPath_;  // --record's file, as messages show it
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<RecordingEventSource> recordingEvents_;
};
