/*
 * Decides what a run takes its time, seed and pass limit from, and whether it is recorded. The
 * constructor picks a replay, virtual or real clock, then wraps it in a recording clock when a
 * record file is given. Events does the same for the event queue, so both feed one recorder.
 */
#include "app/record_replay.h"

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "app/data_hash.h"
#include "app/input_script.h"
#include "app/recording_clock.h"
#include "app/recording_event_source.h"
#include "app/session_recorder.h"
#include "app/version.h"
#include "render/platform/file_kind.h"
#include "render/platform/real_clock.h"
#include "render/platform/replay_clock.h"
#include "render/platform/virtual_clock.h"
#include "render/platform_error.h"

namespace {

// The virtual time of day of a headless run or a replayed script: from the seed, so that the
// run repeats; noon without one.
double StartTimeOfDay(const std::optional<std::uint64_t>& seed) { return seed ? double(*seed % 86400u) : 43200.0; }

std::string SeedText(const std::optional<std::uint64_t>& seed) {
    return seed ? "--seed " + std::to_string(*seed) : "no --seed";
}

// A recording replays only on the program and data that made it, with the seed it was made with.
void CheckRecording(const RecordingHeader& header, const CommandLine& options, const std::string& programFolder) {
    // An empty text means that program version and data hash both match.
    const std::string mismatch = header.MismatchWith(ProgramVersion(), DataHash(programFolder));
    if (!mismatch.empty()) {
        throw PlatformError("--script: " + ShownPath(options.script) +
                            ": this recording does not replay here: " + mismatch);
    }
    // A seed given for a recording made without one is refused too, since a set optional never
    // equals an empty one. Repeating the recorded seed is accepted.
    if (options.seed && options.seed != header.seed) {
        throw PlatformError("--script: " + ShownPath(options.script) + ": the recording was made with " +
                            SeedText(header.seed) + ", the command line gives " + SeedText(options.seed) +
                            "; leave --seed out to replay it as it was recorded");
    }
}

}  // namespace

RecordReplay::RecordReplay(const CommandLine& options, const InputScript* script, const std::string& programFolder)
    : seed_(options.seed), passLimit_(options.passes) {
    // Clock lines make a replay, with or without a header; a script without them runs on the
    // virtual or real clock below.
    const bool replaying = script != nullptr && !script->ClockReadings().empty();
    // With seed 90000 this is 90000 % 86400 = 3600, one hour past midnight. A recording's header
    // or the real clock replaces it below.
    double startTimeOfDay = StartTimeOfDay(options.seed);  // of the clock's millisecond 0
    if (replaying) {
        if (const auto& header = script->Header()) {
            CheckRecording(*header, options, programFolder);
            seed_ = header->seed;
            startTimeOfDay = header->startTimeOfDay;
        }
        const std::int64_t whole = std::int64_t(script->ClockReadings().size());
        if (script->CutOff()) {
            std::fprintf(stderr,
                         "walker: --script: %s: the recording was cut off (it has no end line); it replays up to "
                         "pass %lld, its last whole pass\n",
                         ShownPath(options.script).c_str(), static_cast<long long>(whole));
        }
        // The replay can't outlast its readings: with 300 of them, --passes 500 gives 300,
        // --passes 100 stays 100, and no --passes gives 300.
        passLimit_ = std::min(passLimit_.value_or(whole), whole);
        clock_ = std::make_shared<ReplayClock>(script->ClockReadings(), startTimeOfDay);
        live_ = LiveInput::QuitOnly;
    } else if (options.headless) {
        clock_ = std::make_shared<VirtualClock>(options.stepMs, startTimeOfDay);
    } else {
        clock_ = std::make_shared<RealClock>();
        startTimeOfDay = clock_->TimeOfDay();  // its millisecond 0 is now
    }
    if (!options.record.empty()) {
        recordPath_ = ShownPath(options.record);
        const float start = static_cast<float>(startTimeOfDay);
        // By now seed_ and start hold the replayed header's values, if there was one, so recording
        // a replay carries them over.
        recorder_ = std::make_unique<SessionRecorder>(
            options.record, RecordingHeader{ProgramVersion(), DataHash(programFolder), start, seed_});
        clock_ = std::make_shared<RecordingClock>(clock_, start, *recorder_);
    }
}

RecordReplay::~RecordReplay() = default;

// The wrapper is made once and keeps the queue of the first call.
EventSource& RecordReplay::Events(EventQueue& queue) {
    if (!recorder_) return queue;
    if (!recordingEvents_) recordingEvents_ = std::make_unique<RecordingEventSource>(queue, *recorder_);
    return *recordingEvents_;
}

void RecordReplay::Finish() {
    if (recorder_) recorder_->Finish();
}

// Stopped in pass 8, the message says it replays up to pass 7; in pass 1 nothing is left to
// replay, and the script reader refuses such a file.
void RecordReplay::StoppedWithinPass(std::int64_t pass) {
    if (!recorder_) return;
    const std::string replays = pass > 1 ? "replays up to pass " + std::to_string(pass - 1) : "holds no whole pass";
    std::fprintf(stderr,
                 "walker: --record: %s: the run was stopped within pass %lld, which is left out: the recording has "
                 "no end line and %s\n",
                 recordPath_.c_str(), static_cast<long long>(pass), replays.c_str());
}
