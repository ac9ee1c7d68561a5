/*
 * Drives programs on a private X server by running command-line tools and reading what they print.
 * Start checks for the tools and brings up the server; each later command is a child process given
 * Environment(), so it reaches this server and not the user's desktop. Window lookups go through
 * Xdotool and are repeated with short pauses until a deadline. Window ids are passed around as the
 * text xdotool prints.
 */
#include "tests/support/x_session.h"

#include <thread>

#include "tests/support/child_process.h"

namespace {
// Limits each single command, so a tool that hangs cannot stall a test for good. The polling loops
// check their own deadlines only between commands and may overrun by about this much.
constexpr auto kCommandTimeout = std::chrono::seconds(10);
}

// The tools are looked for first, so no server is started for a session that could not be used.
std::unique_ptr<XSession> XSession::Start(std::string& whyNot, const std::string& screenSize) {
    if (!IsOnPath("xdotool")) {
        whyNot = "xdotool is not installed";
        return nullptr;
    }
    if (!IsOnPath("import")) {
        whyNot = "ImageMagick's import is not installed";
        return nullptr;
    }
    auto server = XvfbServer::Start(whyNot, screenSize);
    if (!server) return nullptr;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<XSession>(new XSession(std::move(server)));
}

bool XSession::StartWindowManager(std::string& whyNot) {
    if (!IsOnPath("openbox")) {
        whyNot = "openbox is not installed";
        return false;
    }
    if (!IsOnPath("xprop")) {
        whyNot = "xprop is not installed";
        return false;
    }
    // Kept in a member because the window manager has to run on after this function returns.
    windowManager_ = std::make_unique<ChildProcess>(ChildProcess::Exec({"openbox"}, Environment()));
    // A window manager that runs marks the root window with _NET_SUPPORTING_WM_CHECK.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        ChildProcess check = ChildProcess::Exec({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, Environment());
        check.Wait(kCommandTimeout);
        // xprop prints the words "window id" only when the property is set. Its output is searched
        // because the question is what it found, not whether it ran.
        if (check.Output().find("window id") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    whyNot = "openbox did not come up: " + windowManager_->Errors();
    return false;
}

// The backend entries make GTK and SDL programs use X11 even when the tests run in another kind of
// session. The dummy audio driver needs no sound device, and the memory backend keeps GSettings
// away from the user's stored settings.
std::vector<std::string> XSession::Environment() const {
    return {"DISPLAY=" + server_->Display(), "GDK_BACKEND=x11",     "WAYLAND_DISPLAY",      "NO_AT_BRIDGE=1",
            "GSETTINGS_BACKEND=memory",      "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
}

int XSession::Xdotool(const std::vector<std::string>& arguments, std::string* output) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess command = ChildProcess::Exec(argv, Environment());
    const auto status = command.Wait(kCommandTimeout);
    // Filled in before the status is judged, so the caller gets the text of a failed command too.
    // A command that gave no status in time returns -1.
    if (output != nullptr) *output = command.Output();
    return status.value_or(-1);
}

namespace {

// The first window xdotool search finds with these arguments, polling until timeout.
std::string Search(const XSession& session, const std::vector<std::string>& arguments, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found;
        // xdotool prints one id a line and fails when nothing matches. Of "4194307\n4194310\n"
        // only "4194307" is returned.
        if (session.Xdotool(arguments, &found) == 0 && !found.empty()) return found.substr(0, found.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

}  // namespace

std::string XSession::FindWindow(const std::string& title, std::chrono::seconds timeout) const {
    // The name is matched as a regular expression that may fit any part of a title. Without the
    // anchors a search for "Walker" would also find "Walker options".
    return Search(*this, {"search", "--onlyvisible", "--name", "^" + title + "$"}, timeout);
}

std::string XSession::FindWindowOf(int pid, std::chrono::seconds timeout) const {
    return Search(*this, {"search", "--onlyvisible", "--pid", std::to_string(pid)}, timeout);
}

std::string XSession::WaitForMainLoop(int pid, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string window = FindWindowOf(pid, std::chrono::seconds(1));
        const std::string caption = window.empty() ? "" : NameOf(window);
        // Only a caption made of digits alone counts: "312" ends the wait, while an ordinary title
        // or an empty one does not.
        if (!caption.empty() && caption.find_first_not_of("0123456789") == std::string::npos) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// The reverse of Search: empty output ends the wait, and the exit status is not consulted.
bool XSession::WaitUntilGone(const std::string& title, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found;
        Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &found);
        if (found.empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The line end that xdotool adds is cut off; with it the digits test in WaitForMainLoop would
// never succeed.
std::string XSession::NameOf(const std::string& window) const {
    std::string name;
    Xdotool({"getwindowname", window}, &name);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// Looks once without waiting, and without --onlyvisible, so a window that exists but is hidden
// counts too.
bool XSession::HasWindow(const std::string& title) const {
    std::string found;
    return Xdotool({"search", "--name", "^" + title + "$"}, &found) == 0 && !found.empty();
}

// With --sync xdotool returns only once the window has the focus, so keys sent afterwards do not
// arrive too early.
void XSession::Focus(const std::string& window) const { Xdotool({"windowfocus", "--sync", window}); }

bool XSession::Screenshot(const std::string& path) const {
    ChildProcess command = ChildProcess::Exec({"import", "-window", "root", path}, Environment());
    // A command that timed out has no status, which compares unequal to 0 and so gives false.
    return command.Wait(kCommandTimeout) == 0;
}
