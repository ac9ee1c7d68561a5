/*
 * Answers by trial: after a cheap look at the environment it really starts video, and the trial
 * object is destroyed on return.
 */
#include "render/platform/display_available.h"

#include <cstdlib>

#include "render/platform/video_subsystem.h"
#include "render/platform_error.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() {
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
    try {
        const VideoSubsystem video(VideoDriver::System);
        return !video.IsHeadless();
    } catch (const PlatformError&) {
        return false;  // the question is whether video starts: it does not
    }
}
