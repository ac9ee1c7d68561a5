#include "app/input_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

namespace {

// The views point into the caller's text and are valid only as long as it is. A carriage return
// separates words like a blank, so files with CRLF line ends read the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <typename Number>
bool ReadNumber(std::string_view word, Number& value) {
    // The whole word must be used up: "12x" stops at the x and is refused, as are "+5" and a
    // number too large for the type. A refused word may still have changed value.
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// Reads a script a line at a time, each kind of line by its own reader, and keeps what a
// recorded session adds: the header, the clock readings and whether the end line came.
class ScriptReader {
public:
    explicit ScriptReader(const std::string& name) : name_(name) {}

    // The next line of the file, without its line end; terminated: whether a line end follows it.
    void Line(std::string_view line, bool terminated);
    // The checks that need the whole file; then the events by pass, the header and the readings.
    void Finish();

    std::map<std::int64_t, std::vector<ScriptEvent>> byPass;
    std::optional<RecordingHeader> header;
    std::vector<std::int64_t> clockReadings;  // pass 1's first
    bool cutOff = false;

private:
    void ReadHeader(const std::vector<std::string_view>& words);
    void ReadEnd();
    void ReadPassLine(const std::vector<std::string_view>& words);
    void ReadClock(std::int64_t pass, const std::vector<std::string_view>& words);
    ScriptEvent ReadKey(std::string_view kind, const std::vector<std::string_view>& words);
    ScriptEvent ReadCursor(const std::vector<std::string_view>& words);
    // The pass the next lines of a recording belong to: the one after the last closed pass.
    std::int64_t OpenPass() const { return std::int64_t(clockReadings.size()) + 1; }
    // Throws the PlatformError of the current line with the reason.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw PlatformError("--script: " + name_ + ":" + std::to_string(lineNumber_) + ": " + reason);
    }

    const std::string& name_;
    int lineNumber_ = 0;
    bool anyLine_ = false;            // a line with words came before
    bool ended_ = false;              // the end line was read
    std::int64_t lastEventPass_ = 0;  // the highest pass with an event, and its line
    int lastEventLine_ = 0;
};

void ScriptReader::Line(std::string_view line, bool terminated) {
    ++lineNumber_;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = Words(line);
    if (words.empty()) return;
    const bool endLine = words.size() == 1 && words[0] == "end";
    if (header && !terminated && !endLine) return;  // the last line of a recording, written only in part
    if (ended_) Fail("a line after the end line of the recording");
    if (words[0] == "recording") {
        ReadHeader(words);
    } else if (endLine) {
        anyLine_ = true;
        ReadEnd();
    } else {
        anyLine_ = true;
        ReadPassLine(words);
    }
}

void ScriptReader::ReadHeader(const std::vector<std::string_view>& words) {
    if (anyLine_) Fail("the recording header must be the first line");
    std::string error;
    header = RecordingHeader::FromWords(words, error);
    if (!header) Fail(error);
    anyLine_ = true;
}

void ScriptReader::ReadEnd() {
    if (!header) Fail("'end' closes a recording, and this file has no recording header");
    if (lastEventPass_ == OpenPass()) {
        Fail("the end line comes before pass " + std::to_string(OpenPass()) + " is closed by its clock line");
    }
    ended_ = true;
}

// `PASS EVENT ARGS`; in a recording every line belongs to the open pass.
void ScriptReader::ReadPassLine(const std::vector<std::string_view>& words) {
    std::int64_t pass = 0;
    if (!ReadNumber(words[0], pass) || pass < 1) {
        Fail("the pass '" + PrintableText(words[0], 40) + "' is not a number from 1 on");
    }
    if (words.size() < 2) Fail("an event (down, up, cursor or clock) is missing after the pass");
    if (header && pass != OpenPass()) {
        Fail("pass " + std::to_string(pass) + " is out of order: the lines here belong to pass " +
             std::to_string(OpenPass()) + ", the one after the last clock line");
    }
    const std::string_view kind = words[1];
    if (kind == "clock") {
        ReadClock(pass, words);
        return;
    }
    ScriptEvent event;
    if (kind == "down" || kind == "up") {
        event = ReadKey(kind, words);
    } else if (kind == "cursor") {
        event = ReadCursor(words);
    } else {
        Fail("unknown event '" + PrintableText(kind, 40) + "' (expected down, up, cursor or clock)");
    }
    byPass[pass].push_back(event);
    if (pass > lastEventPass_) {
        lastEventPass_ = pass;
        lastEventLine_ = lineNumber_;
    }
}

// `PASS clock MS`: the readings come for pass 1, 2, 3, ... and never go backwards.
void ScriptReader::ReadClock(std::int64_t pass, const std::vector<std::string_view>& words) {
    std::int64_t milliseconds = 0;
    if (words.size() != 3) Fail("'clock' takes one number, the clock reading in milliseconds");
    if (!ReadNumber(words[2], milliseconds) || milliseconds < 0) {
        Fail("the clock reading '" + PrintableText(words[2], 40) + "' is not a whole number of milliseconds from 0 on");
    }
    if (pass != OpenPass()) {
        Fail("the clock line of pass " + std::to_string(pass) + " is out of order: the next one is pass " +
             std::to_string(OpenPass()) + "'s");
    }
    if (!clockReadings.empty() && milliseconds < clockReadings.back()) {
        Fail("the clock goes backwards: " + std::to_string(milliseconds) + " ms at pass " + std::to_string(pass) +
             " after " + std::to_string(clockReadings.back()) + " ms at pass " + std::to_string(pass - 1));
    }
    clockReadings.push_back(milliseconds);
}

// `PASS down VK`, `PASS up VK`.
ScriptEvent ScriptReader::ReadKey(std::string_view kind, const std::vector<std::string_view>& words) {
    ScriptEvent event;
    event.kind = kind == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    if (words.size() != 3) Fail("'" + PrintableText(kind, 40) + "' takes one virtual-key code");
    if (!ReadNumber(words[2], event.key) || event.key < 0 || event.key > 0xFFFFF) {
        Fail("the key code '" + PrintableText(words[2], 40) + "' is not a number from 0 to 1048575");
    }
    return event;
}

// `PASS cursor X Y`.
ScriptEvent ScriptReader::ReadCursor(const std::vector<std::string_view>& words) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::Cursor;
    if (words.size() != 4) Fail("'cursor' takes two numbers, X and Y");
    if (!ReadNumber(words[2], event.x) || !ReadNumber(words[3], event.y)) {
        Fail("the cursor place '" + PrintableText(words[2], 40) + " " + PrintableText(words[3], 40) +
             "' is not two whole numbers");
    }
    return event;
}

void ScriptReader::Finish() {
    const std::int64_t whole = std::int64_t(clockReadings.size());
    if (header && !ended_) {
        // Cut off: the open pass may lack events, so it is left out.
        cutOff = true;
        byPass.erase(byPass.upper_bound(whole), byPass.end());
    }
    if (header && whole == 0) throw PlatformError("--script: " + name_ + ": the recording holds no whole pass");
    if (!header && whole > 0 && lastEventPass_ > whole) {
        throw PlatformError("--script: " + name_ + ":" + std::to_string(lastEventLine_) + ": pass " +
                            std::to_string(lastEventPass_) + " comes after the last clock reading (pass " +
                            std::to_string(whole) + ")");
    }
}

}  // namespace

InputScript InputScript::Load(const std::string& path) {
    const std::string shown = ShownPath(path);
    if (const std::string why = WhyNotARegularFile(path); !why.empty())
        throw PlatformError("--script: " + shown + ": " + why);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PlatformError("--script: " + shown + ": cannot open the file (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw PlatformError("--script: " + shown + ": cannot read the file");
    return Parse(text.str(), shown);
}

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
    ScriptReader reader(name);
    // A line ends at LF, at CR LF, or at a CR that no LF follows.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const bool terminated = end < text.size();
        reader.Line(text.substr(start, end - start), terminated);
        start = end + 1;
        if (terminated && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    reader.Finish();
    InputScript script;
    script.byPass_ = std::move(reader.byPass);
    script.header_ = std::move(reader.header);
    script.clockReadings_ = std::move(reader.clockReadings);
    script.cutOff_ = reader.cutOff;
    return script;
}

const std::vector<ScriptEvent>& InputScript::EventsOf(std::int64_t pass) const {
    // Static, so that the reference returned for a pass without events stays valid after the call.
    static const std::vector<ScriptEvent> none;
    const auto it = byPass_.find(pass);
    return it == byPass_.end() ? none : it->second;
}
