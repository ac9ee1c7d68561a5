#pragma once
// InputScript: scripted input for headless runs, read from a text file of one event per line,
// "PASS EVENT ARGS": `down VK` (a key press; a repeat is another down), `up VK` (a release),
// `cursor X Y` (places the virtual cursor, display pixels). Passes count from 1; the events
// of one pass are delivered in file order at the start of that pass. `#` starts a comment.
// Lines end in LF, CR LF or a CR alone.
//
// A recorded session is such a file with two more kinds of line: the header first (see
// RecordingHeader), and `PASS clock MS`, the clock reading of a pass, which closes it; `end`
// marks a clean end. Clock lines come for pass 1, 2, 3, ... without a gap and never go
// backwards; in a recording every line belongs to the pass after the last closed one. A
// recording without its end line was cut off: its last line, if unterminated, and the lines
// of its unclosed pass are dropped, and it replays up to its last whole pass.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/recording_header.h"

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

    // The header of a recorded session; nothing for a plain script.
    const std::optional<RecordingHeader>& Header() const { return header_; }
    // The clock readings in milliseconds, pass 1's first; empty when the file has none.
    const std::vector<std::int64_t>& ClockReadings() const { return clockReadings_; }
    // Whether this is a recording that lacks its end line (it replays up to its last whole pass).
    bool CutOff() const { return cutOff_; }

private:
    std::map<std::int64_t, std::vector<ScriptEvent>> byPass_;
    std::optional<RecordingHeader> header_;
    std::vector<std::int64_t> clockReadings_;
    bool cutOff_ = false;
};
