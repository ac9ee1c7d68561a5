/*
 * Brings up a private Xvfb for tests by trying display numbers in turn until one server reports
 * itself ready. Start first checks PATH, then skips numbers that look used, launches a server on
 * the next and waits for its answer. A server that fails or stays silent is given up and the loop
 * moves on. On failure the caller gets nullptr and a reason in whyNot.
 */
#include "tests/support/xvfb_server.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kFirstDisplay = 87;
constexpr int kDisplaysTried = 40;
constexpr auto kStartTimeout = std::chrono::seconds(10);

// Either trace is enough, so a lock file left behind by a dead server also makes its number count
// as taken.
bool IsTaken(int display) {
    const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    return access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0;
}

}  // namespace

bool IsOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string& whyNot, const std::string& screenSize) {
    if (!IsOnPath("Xvfb")) {
        whyNot = "Xvfb is not installed";
        return nullptr;
    }
    std::string lastErrors;
    for (int display = kFirstDisplay; display < kFirstDisplay + kDisplaysTried; ++display) {
        if (IsTaken(display)) {
            continue;
        }
        // -displayfd 1: the server writes its display number to standard output once it accepts
        // connections. Another test may take the same number first; then this one exits.
        std::string name = ":";
        name += std::to_string(display);
        ChildProcess server = ChildProcess::Exec(
            {"Xvfb", name, "-nolisten", "tcp", "-screen", "0", screenSize + "x24", "-displayfd", "1", "-noreset"});
        // The number ends with a newline, so finding one means the whole answer has arrived. The
        // time limit applies to each display tried, not to the whole search.
        if (server.PumpUntil([&] { return server.Output().find('\n') != std::string::npos; }, kStartTimeout)) {
            return std::unique_ptr<XvfbServer>(new XvfbServer(std::move(server), name));
        }
        lastErrors = server.Errors();
    }
    // Holds the errors of the last server launched, and nothing more if each number was already
    // taken.
    whyNot = "no Xvfb server came up: " + lastErrors;
    return nullptr;
}
