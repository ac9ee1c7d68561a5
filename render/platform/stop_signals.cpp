/*
 * Passes a signal from its handler to the loops through one number and a pipe. Install creates the
 * pipe before it registers the handler, because the handler writes to it.
 */
#include "render/platform/stop_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "render/platform_error.h"

namespace {

volatile std::sig_atomic_t received = 0;
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void NoteSignal(int signal) {
    // The handler can interrupt code that is about to read errno, so the value write may change is
    // put back.
    const int saved = errno;
    // Stored before the write, so a loop woken by the pipe already finds the number.
    received = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);  // full pipe: already readable
    errno = saved;
}

[[noreturn]] void ThrowErrno(const std::string& call) {
    throw PlatformError("StopSignals: " + call + ": " + std::strerror(errno));
}

}  // namespace

void StopSignals::Install() {
    if (wakeRead >= 0) return;
    // SDL would otherwise turn the signals into a quit event of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) ThrowErrno("pipe2");
    wakeRead = fds[0];
    wakeWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action after the first signal; SA_RESTART resumes
    // interrupted system calls that can be restarted.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) {
        if (sigaction(signal, &action, nullptr) != 0) ThrowErrno("sigaction(" + std::to_string(signal) + ")");
    }
}

int StopSignals::Received() { return received; }

int StopSignals::ExitStatus() { return 128 + received; }

int StopSignals::WakeFd() { return wakeRead; }
