#pragma once
// GamePlatform: the platform one run of the game stands on, as the start-up sees it. Made
// first, it installs the stop signals, checks for a display, starts the video subsystem and
// finds the program's data. Then the start-up chooses the driver and the device (the driver
// dialog, or the defaults) and opens the window: the window owns the screen, the virtual
// cursor and the event queue its input, and, where there is a display, the pacer the pace of
// the passes. It owns all of them, and releases them in reverse order after the game.

#include <memory>
#include <string>

#include "render/platform/event_queue.h"
#include "render/platform/window.h"

class PassPacer;
class SteadyPaceClock;
class VideoSubsystem;
class VirtualCursor;

class GamePlatform {
public:
    // Installs the stop signals (before SDL starts, so that Ctrl+C and kill come to us), then
    // starts the video subsystem (the dummy driver when headless) and finds the program
    // folder. Throws PlatformError when a display is wanted and none is usable, or
    // when the program's data cannot be found.
    explicit GamePlatform(bool headless);
    ~GamePlatform();
    GamePlatform(const GamePlatform&) = delete;
    GamePlatform& operator=(const GamePlatform&) = delete;

    // The folder of the program's data (desk.txt, objects/, textures/).
    const std::string& ProgramFolder() const { return programFolder_; }

    // Chooses the display driver and the rendering device: in the driver dialog when
    // showDialog, else the primary display and the default device; a device name of
    // "reference" or "threaded" then picks that rasterizer. False when the program is to end
    // instead (Cancel answered Yes in the dialog, or a stop signal).
    bool ChooseDevice(bool showDialog, const std::string& deviceName);
    // What ChooseDevice chose, for the game's display; both empty select the primary display
    // and the default (threaded) device.
    const std::string& DriverGuid() const { return driverGuid_; }
    const std::string& DeviceGuid() const { return deviceGuid_; }

    // Opens the window in the mode, presenting the way and with the filter named ("auto",
    // "gl", ...; see PresentWay), with the cursor and the event queue (whose live input is
    // delivered or only its requests to quit); a run with a display is paced at
    // passesPerSecond (0: unpaced). Call once, after ChooseDevice.
    void OpenWindow(WindowMode mode, LiveInput live, int passesPerSecond, const std::string& present = "auto",
                    const std::string& filter = "auto");

    // What OpenWindow made. The pacer is null for a headless run, whose virtual clock never waits.
    const std::shared_ptr<Window>& GetWindow() const { return window_; }
    VirtualCursor& Cursor() { return *cursor_; }
    EventQueue& Events() { return *events_; }
    PassPacer* Pacer() { return pacer_.get(); }

    // 0 for a run that ended by itself, or 128 + the signal number after SIGINT or SIGTERM.
    static int EndStatus();
    // Shows the text in an error box, or in the plainer message box when GTK cannot show
    // one; does nothing without a usable display.
    static void ShowError(const std::string& title, const std::string& text);

private:
    std::string driverGuid_;
    std::string deviceGuid_;
    // Released from the last up: the pacer and the input before the window, the video
    // subsystem last of all.
    std::unique_ptr<VideoSubsystem> video_;
    std::string programFolder_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<VirtualCursor> cursor_;
    std::unique_ptr<EventQueue> events_;
    std::unique_ptr<SteadyPaceClock> paceClock_;
    std::unique_ptr<PassPacer> pacer_;
};
