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
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

}  // namespace

InputScript InputScript::Load(const std::string& path) {
    const std::string shown = ShownPath(path);
    if (const std::string why = WhyNotARegularFile(path); !why.empty()) throw PlatformError("--script: " + shown + ": " + why);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PlatformError("--script: " + shown + ": cannot open the file (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw PlatformError("--script: " + shown + ": cannot read the file");
    return Parse(text.str(), shown);
}

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
    InputScript script;
    int lineNumber = 0;
    std::size_t start = 0;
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
        std::int64_t pass = 0;
        if (!ReadNumber(words[0], pass) || pass < 1) fail("the pass '" + PrintableText(words[0], 40) + "' is not a number from 1 on");
        if (words.size() < 2) fail("an event (down, up or cursor) is missing after the pass");
        ScriptEvent event;
        const std::string_view kind = words[1];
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
            fail("unknown event '" + PrintableText(kind, 40) + "' (expected down, up or cursor)");
        }
        script.byPass_[pass].push_back(event);
        if (end == text.size()) break;
    }
    return script;
}

const std::vector<ScriptEvent>& InputScript::EventsOf(std::int64_t pass) const {
    static const std::vector<ScriptEvent> none;
    const auto it = byPass_.find(pass);
    return it == byPass_.end() ? none : it->second;
}
