#pragma once
// SessionRecorder: the file a recorded session is written to, in the --script format: a few
// comment lines, the header line (RecordingHeader), then for each pass of the main loop the
// input it delivered, in order (`PASS down VK`, `PASS up VK`, `PASS cursor X Y`), closed by
// `PASS clock MS`, the clock reading of that pass; `end` marks a clean end. A pass whose clock
// line is in the file is whole. The file is flushed at the end of a pass whenever half a
// second has gone by since the last flush, so a crash loses less than a second of play.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/recording_header.h"
#include "render/platform/input_event.h"

class SessionRecorder {
public:
    // Creates (or empties) the file at path and writes the header. Throws PlatformError
    // naming the path and the reason when it cannot.
    SessionRecorder(const std::string& path, const RecordingHeader& header);
    // Flushes and closes the file; without Finish it has no end line (the run did not end
    // cleanly).
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // One event the current pass delivered: a key event, or CursorTo where input put the
    // cursor. CursorBy is never written (the place it led to is).
    void Event(const InputEvent& event);
    // Closes the current pass with its clock reading; the next pass begins.
    void PassEnded(std::int64_t clockMs);
    // Writes the end line and closes the file. Throws PlatformError naming the path when the
    // file could not be written.
    void Finish();

    // The pass being recorded, from 1.
    std::int64_t Pass() const { return pass_; }

private:
    void Write(const std::string& line);
    void Flush();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::int64_t pass_ = 1;
    std::chrono::steady_clock::time_point lastFlush_;
};
