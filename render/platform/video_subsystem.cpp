/*
 * Takes one counted hold on SDL video, choosing the driver only if video is not yet running, and
 * gives the hold back on destruction. IsHeadless goes by the driver actually running, so a System
 * hold is headless too when SDL picked dummy or offscreen.
 */
#include "render/platform/video_subsystem.h"

#include <SDL.h>

#include "render/platform/sdl_library.h"
#include "render/platform_error.h"

VideoSubsystem::VideoSubsystem(VideoDriver driver) {
    // SDL reads the driver hint when video starts, so the hint is left alone while another hold
    // keeps video running.
    const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!running) {
        if (driver == VideoDriver::Dummy) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // back to SDL_VIDEODRIVER or SDL's own choice
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw PlatformError(std::string("SDL_InitSubSystem(video): ") + SDL_GetError());
    }
    if (driver == VideoDriver::Dummy && !IsHeadless()) {
        const std::string name = DriverName();
        // The destructor does not run for a constructor that throws, so the hold just taken is
        // released here, after the name for the message was copied.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError(
            "SDL_InitSubSystem(video): a headless run needs the dummy driver, but video already runs on " + name);
    }
}

VideoSubsystem::~VideoSubsystem() {
    // This hold must go first, or the check below would still find video in use.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    QuitSdlWhenUnused();
}

std::string VideoSubsystem::DriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

bool VideoSubsystem::IsHeadless() const {
    const std::string name = DriverName();
    return name == "dummy" || name == "offscreen";
}

std::vector<std::string> VideoSubsystem::DisplayNames() const {
    const int count = SDL_GetNumVideoDisplays();
    if (count < 1) throw PlatformError(std::string("SDL_GetNumVideoDisplays: ") + SDL_GetError());
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetDisplayName(i);
        if (name == nullptr) throw PlatformError("SDL_GetDisplayName(" + std::to_string(i) + "): " + SDL_GetError());
        names.emplace_back(name);
    }
    return names;
}
