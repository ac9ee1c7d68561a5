/*
 * Turns a recording's header into its line of words and back, and explains in words why a
 * recording does not fit the running program. Line and FromWords share the same word order, so a
 * change to one needs the same change in the other. FromWords checks the count and fixed words
 * first, then each value, and stops at the first one that is wrong.
 */
#include "app/recording_header.h"

#include <charconv>
#include <cstdio>

#include "app/data_hash.h"
#include "render/printable_text.h"

namespace {

constexpr std::string_view kKind = "recording";
constexpr std::string_view kProgram = "walker";
// How much of a field from the file a message shows.
constexpr std::size_t kShownField = 40;

std::string Shown(std::string_view field) { return PrintableText(field, kShownField); }

// The whole word as one number; format is from_chars' base or floating-point format.
template <typename Number, typename... Format>
bool ReadNumber(std::string_view word, Number& value, Format... format) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value, format...);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

}  // namespace

std::string RecordingHeader::Line() const {
    char timeOfDay[32];
    // Without a precision, to_chars picks the shortest digits that read back exactly. It writes no
    // terminating zero, so the text is taken up to written.ptr.
    const auto written = std::to_chars(timeOfDay, timeOfDay + sizeof timeOfDay, startTimeOfDay);
    std::string line = std::string(kKind) + " " + std::string(kProgram) + " " + version + " data " +
                       DataHashText(dataHash) + " timeofday " + std::string(timeOfDay, written.ptr);
    if (seed) line += " seed " + std::to_string(*seed);
    return line;
}

std::optional<RecordingHeader> RecordingHeader::FromWords(const std::vector<std::string_view>& words,
                                                          std::string& error) {
    const char* expected = "the header is 'recording walker VERSION data HASH timeofday SECONDS [seed N]'";
    if (words.size() != 7 && words.size() != 9) {
        error = expected;
        return std::nullopt;
    }
    if (words[0] != kKind || words[1] != kProgram || words[3] != "data" || words[5] != "timeofday" ||
        (words.size() == 9 && words[7] != "seed")) {
        error = expected;
        return std::nullopt;
    }
    RecordingHeader header;
    header.version = std::string(words[2]);
    // Sixteen hexadecimal digits fill exactly 64 bits, so a hash of this length cannot overflow.
    if (words[4].size() != 16 || !ReadNumber(words[4], header.dataHash, 16)) {
        error = "the data hash '" + Shown(words[4]) + "' is not 16 hexadecimal digits";
        return std::nullopt;
    }
    // The comparisons are negated so that NaN, which from_chars can read, is refused too.
    if (!ReadNumber(words[6], header.startTimeOfDay) || !(header.startTimeOfDay >= 0.0f) ||
        !(header.startTimeOfDay < 86400.0f)) {
        error = "the time of day '" + Shown(words[6]) + "' is not a number of seconds from 0 to 86400";
        return std::nullopt;
    }
    if (words.size() == 9) {
        std::uint64_t seed = 0;
        // The type is unsigned, so "-1" is refused, as is a number beyond 64 bits.
        if (!ReadNumber(words[8], seed)) {
            error = "the seed '" + Shown(words[8]) + "' is not a whole number from 0 on";
            return std::nullopt;
        }
        header.seed = seed;
    }
    return header;
}

std::string RecordingHeader::MismatchWith(const std::string& programVersion, std::uint64_t programDataHash) const {
    std::string mismatch;
    if (version != programVersion) {
        mismatch = "it was recorded by walker " + Shown(version) + ", this is walker " + programVersion;
    }
    // Both reasons can apply at once; they are then joined with "; ".
    if (dataHash != programDataHash) {
        if (!mismatch.empty()) mismatch += "; ";
        mismatch += "it was recorded with other data (data hash " + DataHashText(dataHash) + ", this program's data " +
                    DataHashText(programDataHash) + ": desk.txt, objects/ or textures/ differ)";
    }
    return mismatch;
}
