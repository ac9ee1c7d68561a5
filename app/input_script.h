#pragma once
// InputScript: scripted input for headless runs, read from a text file of one event per line,
// "PASS EVENT ARGS": `down VK` (a key press; a repeat is another down), `up VK` (a release),
// `cursor X Y` (places the virtual cursor, display pixels). Passes count from 1; the events
// of one pass are delivered in file order at the start of that pass. `#` starts a comment.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ScriptEvent {
    enum class Kind { KeyDown, KeyUp, Cursor };
    Kind kind = Kind::KeyDown;
    int key = 0;  // virtual-key code, for KeyDown and KeyUp
    int x = 0;    // cursor place, for Cursor
    int y = 0;
};

class InputScript {
public:
    // Reads the script file; throws PlatformError naming the file and line of the first bad line.
    static InputScript Load(const std::string& path);
    // Parses script text; name is used in error messages.
    static InputScript Parse(std::string_view text, const std::string& name);

    // The events of pass (1-based), in file order; empty for a pass without events.
    const std::vector<ScriptEvent>& EventsOf(std::int64_t pass) const;
    bool Empty() const { return byPass_.empty(); }

private:
    std::map<std::int64_t, std::vector<ScriptEvent>> byPass_;
};
