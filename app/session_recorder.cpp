/*
 * Writes a recorded session to a text file through a buffered stream. The constructor puts in the
 * comment lines and the header, Event adds lines under the current pass number, PassEnded closes
 * that pass and moves the number on, and Finish adds the end line. A pass's events must therefore
 * arrive before its PassEnded. A failed write or flush throws, and once Finish has given up the
 * stream, Write does nothing.
 */
#include "app/session_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/platform/file_kind.h"
#include "render/platform/output_file.h"
#include "render/platform_error.h"

namespace {

constexpr auto kFlushInterval = std::chrono::milliseconds(500);

constexpr const char* kPreamble =
    "# A recorded Walker session. Replay it with: walker --script THIS_FILE\n"
    "# Each line is 'PASS EVENT ARGS': down VK, up VK, cursor X Y (where the input put the cursor),\n"
    "# clock MS (the clock reading of the pass, which closes it); 'end' marks a clean end.\n";

PlatformError CannotWrite(const std::string& path) {
    return PlatformError("--record: " + ShownPath(path) + ": cannot write the file (" + std::strerror(errno) + ")");
}

}  // namespace

SessionRecorder::SessionRecorder(const std::string& path, const RecordingHeader& header)
    : path_(path), lastFlush_(std::chrono::steady_clock::now()) {
    const int fd = OpenOutputFile(path, "--record", "create");
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        // Kept because close may change errno. Until fdopen succeeds, the descriptor still has to
        // be closed here.
        const int error = errno;
        ::close(fd);
        throw PlatformError("--record: " + ShownPath(path) + ": cannot create the file (" + std::strerror(error) + ")");
    }
    Write(kPreamble);
    Write(header.Line() + "\n");
    Flush();
}

SessionRecorder::~SessionRecorder() {
    if (file_ != nullptr) std::fclose(file_);  // what was written stays; a write error here has nowhere to go
}

void SessionRecorder::Event(const InputEvent& event) {
    const std::string pass = std::to_string(pass_);
    switch (event.kind) {
        case InputEvent::Kind::KeyDown: Write(pass + " down " + std::to_string(event.key) + "\n"); break;
        case InputEvent::Kind::KeyUp: Write(pass + " up " + std::to_string(event.key) + "\n"); break;
        case InputEvent::Kind::CursorTo:
            Write(pass + " cursor " + std::to_string(event.x) + " " + std::to_string(event.y) + "\n");
            break;
        case InputEvent::Kind::CursorBy: break;
    }
}

void SessionRecorder::PassEnded(std::int64_t clockMs) {
    // Written before the number moves on, so the clock line carries the same pass number as the
    // events it closes.
    Write(std::to_string(pass_) + " clock " + std::to_string(clockMs) + "\n");
    ++pass_;
    if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushInterval) Flush();
}

void SessionRecorder::Finish() {
    Write("end\n");
    Flush();
    std::FILE* file = file_;
    // Cleared before fclose, which ends the stream even when it fails; the destructor then does
    // not close it again.
    file_ = nullptr;
    if (std::fclose(file) != 0) throw CannotWrite(path_);
}

void SessionRecorder::Write(const std::string& line) {
    if (file_ == nullptr) return;  // finished
    if (std::fputs(line.c_str(), file_) == EOF) throw CannotWrite(path_);
}

void SessionRecorder::Flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) throw CannotWrite(path_);
    lastFlush_ = std::chrono::steady_clock::now();
}
