#pragma once
// XSession: a private X server (XvfbServer) with the tools a test drives it with: xdotool for
// real key presses, clicks and window searches, ImageMagick's import for screenshots. Every
// command runs without a shell and with a bounded wait.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/xvfb_server.h"

class XSession {
public:
    // A session, or nullptr with the reason in whyNot when Xvfb, xdotool or import is missing.
    static std::unique_ptr<XSession> Start(std::string& whyNot, const std::string& screenSize = "640x480");

    // The environment a program started on this server needs (DISPLAY and friends).
    std::vector<std::string> Environment() const;
    // Runs xdotool with arguments; the exit status and the output.
    int Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // The id of a visible window with exactly this title, or "" when none appears in time.
    std::string FindWindow(const std::string& title, std::chrono::seconds timeout = std::chrono::seconds(20)) const;
    // The id of a visible window of process pid, or "" when none appears in time.
    std::string FindWindowOf(int pid, std::chrono::seconds timeout = std::chrono::seconds(20)) const;
    // The game window of process pid once its main loop runs (the mouse look writes the
    // cursor's x into the caption), or "" when that does not happen in time. The window is
    // looked up anew each time: going full screen may replace the first one.
    std::string WaitForMainLoop(int pid, std::chrono::seconds timeout = std::chrono::seconds(20)) const;
    // The title of window.
    std::string NameOf(const std::string& window) const;
    // Waits until no visible window has exactly this title; false when one is still there in time.
    bool WaitUntilGone(const std::string& title, std::chrono::seconds timeout = std::chrono::seconds(20)) const;
    // Whether any window with exactly this title exists now.
    bool HasWindow(const std::string& title) const;
    // Gives window the keyboard focus, as a click of the user would.
    void Focus(const std::string& window) const;
    // The server's display name (":87" and so on).
    const std::string& Display() const { return server_->Display(); }
    // A screenshot of the whole screen as PNG at path; false when it could not be taken.
    bool Screenshot(const std::string& path) const;
    // Starts a window manager (openbox) on the server, as a desktop has one, and waits until it
    // manages windows; false with the reason in whyNot when it is not installed or does not come up.
    bool StartWindowManager(std::string& whyNot);

private:
    explicit XSession(std::unique_ptr<XvfbServer> server) : server_(std::move(server)) {}
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<ChildProcess> windowManager_;  // stopped before the server
};
