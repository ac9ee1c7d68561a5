#include "render/platform/display_loss.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Xlib's handler types, without Xlib's header: the display comes as an opaque pointer.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

// Composed when the ending is installed, so the handler itself only writes and exits.
char lossMessage[512];

int EndTheProgram(void*) {
    const ssize_t written = ::write(STDERR_FILENO, lossMessage, std::strlen(lossMessage));
    static_cast<void>(written);  // nothing more can be done about a failed write here
    ::_exit(1);
}

}  // namespace

void EndOnDisplayLoss(const std::string& programName) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    EndOnXDisplayLoss(programName, "");
}

void EndOnXDisplayLoss(const std::string& programName, const std::string& displayName) {
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    const auto setHandler = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) {
        const char* variable = std::getenv("DISPLAY");
        const char* display = !displayName.empty()                       ? displayName.c_str()
                              : variable != nullptr && *variable != '\0' ? variable
                                                                         : "(unnamed)";
        std::snprintf(lossMessage, sizeof lossMessage,
                      "%s: the connection to the X server %s was lost; the game ends\n", programName.c_str(), display);
        setHandler(EndTheProgram);
        // A write to a server that has gone then fails with EPIPE, which reaches the handler,
        // instead of SIGPIPE ending the program without a word.
        ::signal(SIGPIPE, SIG_IGN);
    }
    ::dlclose(xlib);  // whoever opened the display keeps their own hold on the library
}
