#pragma once
// XvfbServer: a private X server without a screen for one test suite, on the first free
// display number from 87 on, listening on no TCP port. It owns the server process and kills
// it when destroyed.

#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

class XvfbServer {
public:
    // Starts a server with a screen of screenSize ("640x480" by default); nullptr with the reason
    // in whyNot when Xvfb is not installed or no server came up within the time allowed.
    static std::unique_ptr<XvfbServer> Start(std::string& whyNot, const std::string& screenSize = "640x480");

    const std::string& Display() const { return display_; }  // ":87" and so on

private:
    XvfbServer(ChildProcess process, std::string display)
        : process_(std::move(process)), display_(std::move(display)) {}

    ChildProcess process_;
    std::string display_;
};

// True when the program can be found on PATH.
bool IsOnPath(const std::string& program);
