/*
 * Reads scripted input, either a plain script or a recorded session that opens with a header line.
 * Load fetches the file and hands its text to Parse, which cuts it into lines and words, files
 * each event under its pass and collects the clock readings. In a recording a clock line closes
 * its pass, so the count of readings tells which pass the next lines belong to; RecordingState
 * carries this between the helpers. EventsOf then serves the events of one pass.
 */
#include "app/input_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Throws the PlatformError of the current line with the reason.
using Fail = std::function<void(const std::string&)>;

// What the reader keeps of a recorded session while it reads the lines.
struct RecordingState {
    std::optional<RecordingHeader> header;
    std::vector<std::int64_t> clockReadings;  // pass 1's first
    bool anyLine = false;                     // a line with words came before
    bool ended = false;                       // the end line was read
    std::int64_t lastEventPass = 0;           // the highest pass with an event, and its line
    int lastEventLine = 0;

    // The pass the next lines of a recording belong to: the one after the last closed pass.
    std::int64_t OpenPass() const { return std::int64_t(clockReadings.size()) + 1; }
};

void ReadHeader(const std::vector<std::string_view>& words, RecordingState& recording, const Fail& fail) {
    if (recording.anyLine) fail("the recording header must be the first line");
    std::string error;
    recording.header = RecordingHeader::FromWords(words, error);
    // The helpers rely on fail throwing: the code after a call to it goes on as if the check had
    // held.
    if (!recording.header) fail(error);
    recording.anyLine = true;
}

void ReadEnd(RecordingState& recording, const Fail& fail) {
    if (!recording.header) fail("'end' closes a recording, and this file has no recording header");
    // With clock lines for passes 1 and 2 the open pass is 3, so an event of pass 3 just before
    // 'end' belongs to a pass that was never closed.
    if (recording.lastEventPass == recording.OpenPass()) {
        fail("the end line comes before pass " + std::to_string(recording.OpenPass()) + " is closed by its clock line");
    }
    recording.ended = true;
}

// In a recording every line belongs to the open pass.
void CheckOrder(std::int64_t pass, const RecordingState& recording, const Fail& fail) {
    if (recording.header && pass != recording.OpenPass()) {
        fail("pass " + std::to_string(pass) + " is out of order: the lines here belong to pass " +
             std::to_string(recording.OpenPass()) + ", the one after the last clock line");
    }
}

// `PASS clock MS`: the readings come for pass 1, 2, 3, ... and never go backwards.
void ReadClock(std::int64_t pass, const std::vector<std::string_view>& words, RecordingState& recording,
               const Fail& fail) {
    std::int64_t milliseconds = 0;
    if (words.size() != 3) fail("'clock' takes one number, the clock reading in milliseconds");
    if (!ReadNumber(words[2], milliseconds) || milliseconds < 0) {
        fail("the clock reading '" + std::string(words[2]) + "' is not a whole number of milliseconds from 0 on");
    }
    // Checked with or without a header: the first clock line must be pass 1's, and no pass may be
    // skipped or repeated. This is why the reading of pass N sits at index N - 1.
    if (pass != recording.OpenPass()) {
        fail("the clock line of pass " + std::to_string(pass) + " is out of order: the next one is pass " +
             std::to_string(recording.OpenPass()) + "'s");
    }
    // Equal readings are accepted, as two passes may fall within the same millisecond.
    if (!recording.clockReadings.empty() && milliseconds < recording.clockReadings.back()) {
        fail("the clock goes backwards: " + std::to_string(milliseconds) + " ms at pass " + std::to_string(pass) +
             " after " + std::to_string(recording.clockReadings.back()) + " ms at pass " + std::to_string(pass - 1));
    }
    recording.clockReadings.push_back(milliseconds);
}

}  // namespace

InputScript InputScript::Load(const std::string& path) {
    const std::string shown = ShownPath(path);
    if (const std::string why = WhyNotARegularFile(path); !why.empty()) throw PlatformError("--script: " + shown + ": " + why);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PlatformError("--script: " + shown + ": cannot open the file (" + std::strerror(errno) + ")");
    std::ostringstream text;
    // An empty file sets the fail bit on text, not the bad bit on file, so it goes to Parse as an
    // empty string.
    text << file.rdbuf();
    if (file.bad()) throw PlatformError("--script: " + shown + ": cannot read the file");
    return Parse(text.str(), shown);
}

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
    InputScript script;
    RecordingState recording;
    const bool lastLineUnterminated = !text.empty() && text.back() != '\n';
    int lineNumber = 0;
    std::size_t start = 0;
    // The test is <= so that the empty piece after a final newline, and an empty text, still get a
    // turn and leave through the break below. An unterminated last line puts start at size + 1,
    // which also ends the loop after a continue.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& reason) -> void {
            throw PlatformError("--script: " + name + ":" + std::to_string(lineNumber) + ": " + reason);
        };
        const bool endLine = words.size() == 1 && words[0] == "end";
        // A recording cut off in mid-line could leave a shortened number that still reads well,
        // such as "12 clock 34" from "12 clock 345", so an unterminated last line is dropped. A
        // complete 'end' is accepted without its newline, and a plain script's last line is read
        // as usual.
        if (recording.header && end == text.size() && lastLineUnterminated && !endLine) break;  // written only in part
        if (recording.ended) fail("a line after the end line of the recording");
        if (words[0] == "recording") {
            ReadHeader(words, recording, fail);
            continue;
        }
        recording.anyLine = true;
        if (endLine) {
            ReadEnd(recording, fail);
            continue;
        }
        std::int64_t pass = 0;
        if (!ReadNumber(words[0], pass) || pass < 1) {
            fail("the pass '" + PrintableText(words[0], 40) + "' is not a number from 1 on");
        }
        if (words.size() < 2) fail("an event (down, up, cursor or clock) is missing after the pass");
        CheckOrder(pass, recording, fail);
        ScriptEvent event;
        const std::string_view kind = words[1];
        if (kind == "clock") {
            ReadClock(pass, words, recording, fail);
            continue;
        }
        if (kind == "down" || kind == "up") {
            event.kind = kind == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            if (words.size() != 3) fail("'" + PrintableText(kind, 40) + "' takes one virtual-key code");
            if (!ReadNumber(words[2], event.key) || event.key < 0 || event.key > 0xFFFFF) {
                fail("the key code '" + PrintableText(words[2], 40) + "' is not a number from 0 to 1048575");
            }
        } else if (kind == "cursor") {
            event.kind = ScriptEvent::Kind::Cursor;
            if (words.size() != 4) fail("'cursor' takes two numbers, X and Y");
            if (!ReadNumber(words[2], event.x) || !ReadNumber(words[3], event.y)) {
                fail("the cursor place '" + PrintableText(words[2], 40) + " " + PrintableText(words[3], 40) +
                     "' is not two whole numbers");
            }
        } else {
            fail("unknown event '" + PrintableText(kind, 40) + "' (expected down, up, cursor or clock)");
        }
        // Events of one pass keep their order in the file. A plain script may name its passes in
        // any order.
        script.byPass_[pass].push_back(event);
        // Strictly greater, so the line kept is that of the first event read for the highest pass.
        if (pass > recording.lastEventPass) {
            recording.lastEventPass = pass;
            recording.lastEventLine = lineNumber;
        }
        if (end == text.size()) break;
    }
    const std::int64_t whole = std::int64_t(recording.clockReadings.size());
    if (recording.header && !recording.ended) {
        // Cut off: the open pass may lack events, so it is left out.
        script.cutOff_ = true;
        // With three clock readings, whole is 3 and upper_bound finds the first pass after it, so
        // events of pass 4 go and those of passes 1 to 3 stay.
        script.byPass_.erase(script.byPass_.upper_bound(whole), script.byPass_.end());
    }
    if (recording.header && whole == 0) {
        throw PlatformError("--script: " + name + ": the recording holds no whole pass");
    }
    // A plain script may carry clock lines too, but then they must reach its last event: readings
    // for passes 1 to 5 and an event in pass 7 are refused. Without clock lines there is no such
    // limit.
    if (!recording.header && whole > 0 && recording.lastEventPass > whole) {
        throw PlatformError("--script: " + name + ":" + std::to_string(recording.lastEventLine) + ": pass " +
                            std::to_string(recording.lastEventPass) + " comes after the last clock reading (pass " +
                            std::to_string(whole) + ")");
    }
    script.header_ = std::move(recording.header);
    script.clockReadings_ = std::move(recording.clockReadings);
    return script;
}

const std::vector<ScriptEvent>& InputScript::EventsOf(std::int64_t pass) const {
    // Static, so that the reference returned for a pass without events stays valid after the call.
    static const std::vector<ScriptEvent> none;
    const auto it = byPass_.find(pass);
    return it == byPass_.end() ? none : it->second;
}
