// Recording a session: the recorder, the recording clock and the recording event source write
// a file that the script reader reads back as the same header, clock readings and events; the
// clock gives one reading per pass; the file reaches the disk while the run goes on, and a run
// that does not end cleanly leaves a file that replays its whole passes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/input_script.h"
#include "app/recording_clock.h"
#include "app/recording_event_source.h"
#include "app/session_recorder.h"
#include "render/platform/virtual_clock.h"
#include "render/platform_error.h"

namespace {

namespace fs = std::filesystem;

fs::path NewPath() {
    static std::mt19937_64 random(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("walker-record-" + std::to_string(random()));
    fs::create_directories(folder);
    return folder / "session.txt";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A clock the test sets by hand.
class HandClock : public Clock {
public:
    std::int64_t Milliseconds() const override { return ms; }
    float TimeOfDay() const override { return 5000.0f; }
    void PassEnded() override { ++passesEnded; }
    std::int64_t ms = 0;
    int passesEnded = 0;
};

// An event source that hands out a given list of events per drain.
class ListSource : public EventSource {
public:
    void Inject(const InputEvent& event) override { next.push_back(event); }
    std::vector<InputEvent> Drain() override { return std::exchange(next, {}); }
    bool QuitRequested() const override { return false; }
    std::vector<InputEvent> next;
};

const RecordingHeader kHeader{"1.0.0", 0x1234, 5000.0f, 42};

TEST(SessionRecorderTest, WhatARunReadsIsWrittenAndReadsBackTheSame) {
    const fs::path path = NewPath();
    auto inner = std::make_shared<HandClock>();
    inner->ms = 3;
    ListSource source;
    {
        SessionRecorder recorder(path.string(), kHeader);
        RecordingClock clock(inner, kHeader.startTimeOfDay, recorder);
        RecordingEventSource events(source, recorder);

        // Pass 1: the reading taken when the clock was made holds, however the inner clock moves.
        source.Inject(InputEvent::KeyDown(38));
        source.Inject(InputEvent::CursorTo(330, 240));
        EXPECT_EQ(events.Drain().size(), 2u);
        inner->ms = 9;
        EXPECT_EQ(clock.Milliseconds(), 3);
        EXPECT_EQ(clock.TimeOfDay(), VirtualClock::TimeOfDayAt(5000.0, 3));
        clock.PassEnded();
        EXPECT_EQ(inner->passesEnded, 1);
        // Pass 2: the reading at the end of pass 1; a pass without input.
        EXPECT_EQ(clock.Milliseconds(), 9);
        inner->ms = 4;  // a clock that stepped back is held at the last reading
        clock.PassEnded();
        // Pass 3.
        EXPECT_EQ(clock.Milliseconds(), 9);
        source.Inject(InputEvent::KeyUp(38));
        events.Drain();
        clock.PassEnded();
        recorder.Finish();
    }
    const std::string text = ReadFile(path);
    const std::string lines =
        kHeader.Line() + "\n1 down 38\n1 cursor 330 240\n1 clock 3\n2 clock 9\n3 up 38\n3 clock 9\nend\n";
    EXPECT_EQ(text.substr(text.size() - lines.size()), lines);
    const InputScript script = InputScript::Parse(text, path.string());
    ASSERT_TRUE(script.Header().has_value());
    EXPECT_EQ(script.Header()->Line(), kHeader.Line());
    EXPECT_EQ(script.ClockReadings(), (std::vector<std::int64_t>{3, 9, 9}));
    EXPECT_FALSE(script.CutOff());
    ASSERT_EQ(script.EventsOf(1).size(), 2u);
    EXPECT_EQ(script.EventsOf(1)[1].x, 330);
    EXPECT_EQ(script.EventsOf(3).size(), 1u);
}

// The file is on disk within a second of play, before the run ends; a run that ends without
// Finish (an error, a crash after the last flush) leaves its whole passes.
TEST(SessionRecorderTest, TheFileReachesTheDiskAsTheRunGoesAndAnUncleanEndKeepsTheWholePasses) {
    const fs::path path = NewPath();
    auto inner = std::make_shared<HandClock>();
    ListSource source;
    {
        SessionRecorder recorder(path.string(), kHeader);
        RecordingClock clock(inner, kHeader.startTimeOfDay, recorder);
        RecordingEventSource events(source, recorder);
        source.Inject(InputEvent::KeyDown(85));
        events.Drain();
        inner->ms = 600;
        clock.PassEnded();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        clock.PassEnded();
        EXPECT_NE(ReadFile(path).find("1 down 85\n1 clock 0\n2 clock 600\n"), std::string::npos) << ReadFile(path);
        source.Inject(InputEvent::KeyDown(40));
        events.Drain();  // pass 3 never ends
    }
    const InputScript script = InputScript::Parse(ReadFile(path), path.string());
    EXPECT_TRUE(script.CutOff());
    EXPECT_EQ(script.ClockReadings(), (std::vector<std::int64_t>{0, 600}));
    EXPECT_TRUE(script.EventsOf(3).empty());
}

TEST(SessionRecorderTest, AFileThatCannotBeCreatedIsNamed) {
    const std::string path = (NewPath().parent_path() / "no-such-folder" / "session.txt").string();
    try {
        SessionRecorder recorder(path, kHeader);
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("--record: " + path + ": cannot create the file (No such file"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
