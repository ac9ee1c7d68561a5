#pragma once
// VideoSubsystem: one hold on SDL's video subsystem (SDL counts the holds; the last one shuts
// it down). The system driver is SDL's own choice (X11, Wayland, or what SDL_VIDEODRIVER
// names); the dummy driver opens no window and has one display, for headless runs. SDL
// types stay in the .cpp.

#include <string>
#include <vector>

enum class VideoDriver { System, Dummy };

class VideoSubsystem {
public:
    // Starts (or holds) SDL video. Throws PlatformError naming the call when it cannot start,
    // and when Dummy is asked for while video already runs on a real driver.
    explicit VideoSubsystem(VideoDriver driver);
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

    // The name of the driver SDL runs ("x11", "wayland", "dummy", ...).
    std::string DriverName() const;
    // Whether the driver shows nothing on a screen (dummy, offscreen).
    bool IsHeadless() const;
    // The names of SDL's displays, index 0 first. Throws PlatformError naming the call.
    std::vector<std::string> DisplayNames() const;
};
