#pragma once
// RecordingHeader: the first line of a recorded session. It names what the recording needs to
// replay the same: the program's version, the fingerprint of its data (DataHash), the time of
// day when the run started and the --seed it ran with, if any. One line of words:
//   recording walker 1.0.0 data 0123456789abcdef timeofday 43200.5 seed 7
// (the seed part only when there was one). The time of day is written in the shortest form
// that reads back as the same float.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RecordingHeader {
    std::string version;                // the program's version, "1.0.0"
    std::uint64_t dataHash = 0;         // DataHash of the program folder
    float startTimeOfDay = 0;           // seconds since midnight, 0 <= value < 86400
    std::optional<std::uint64_t> seed;  // the run's --seed

    // The header line, without its line break.
    std::string Line() const;
    // Reads a header line split into words (the first one "recording"). Nothing, with the
    // reason in error, when a word is missing, unknown or not a valid value.
    static std::optional<RecordingHeader> FromWords(const std::vector<std::string_view>& words, std::string& error);
    // Why this recording does not fit a program of version and data dataHash: the version
    // and the data it was made with against these; "" when it fits.
    std::string MismatchWith(const std::string& version, std::uint64_t dataHash) const;
};
