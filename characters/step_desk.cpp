#include "characters/step_desk.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "render/platform/case_insensitive_path.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

namespace {

constexpr const char* kReadCall = "StepDesk.ReadDesk";

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when field is an optional sign, digits with an optional period (at least one digit in
// all), and an optional exponent of E or e, an optional sign and at least one digit.
bool IsGaitNumber(std::string_view field) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < field.size() && IsDigit(field[i])) ++i;
        return i - start;
    };
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t mantissaDigits = digits();
    if (i < field.size() && field[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return false;
    if (i < field.size() && (field[i] == 'E' || field[i] == 'e')) {
        ++i;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == field.size();
}

// The field as it may be shown in a message.
std::string Printable(std::string_view field) { return PrintableText(field, 40); }

std::string Where(const std::string& sourceName, std::size_t line, std::size_t column) {
    return sourceName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Converts a field that IsGaitNumber accepted to single precision. std::from_chars reads the
// same whatever the user's locale. A value too small for a single becomes the nearest single
// (zero or a subnormal); one too large for a single, or beyond even double precision, is an
// error.
float ToSingle(std::string_view field, const std::string& where) {
    if (field.front() == '+') field.remove_prefix(1);  // from_chars takes no plus sign
    const char* first = field.data();
    const char* last = field.data() + field.size();
    float value = 0.0f;
    const auto single = std::from_chars(first, last, value, std::chars_format::general);
    if (single.ec == std::errc() && single.ptr == last) return value;
    double wide = 0.0;
    const auto dbl = std::from_chars(first, last, wide, std::chars_format::general);
    if (dbl.ec == std::errc() && dbl.ptr == last &&
        std::abs(wide) < static_cast<double>(std::numeric_limits<float>::min())) {
        return static_cast<float>(wide);
    }
    throw PlatformError(std::string(kReadCall) + ": " + where + ": the number \"" + Printable(field) +
                        "\" is out of the range of single-precision values");
}

}  // namespace

void StepDesk::ReadDesk(const std::string& fileName) {
    // The game names the file as the program folder joined with "\desk.txt".
    const std::filesystem::path resolved = ResolveCaseInsensitive(fileName, kReadCall);
    const std::string path = ShownPath(resolved);
    const auto tooLarge = [&] {
        return PlatformError(std::string(kReadCall) + ": " + path + ": the file is larger than the " +
                             std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB a gait table may have");
    };
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(resolved, error);
    if (!error && size > kMaxFileBytes) throw tooLarge();
    std::ifstream file(resolved, std::ios::binary);
    if (!file) throw PlatformError(std::string(kReadCall) + ": " + path + ": cannot open the file");
    // In blocks, so that a file that grows while it is read is refused all the same.
    std::string content;
    char block[64 * 1024];
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        content.append(block, static_cast<std::size_t>(file.gcount()));
        if (content.size() > kMaxFileBytes) throw tooLarge();
    }
    if (file.bad()) throw PlatformError(std::string(kReadCall) + ": " + path + ": cannot read the file");
    AppendText(content, path);
}

void StepDesk::AppendText(std::string_view text, const std::string& sourceName) {
    std::vector<float> numbers;
    std::size_t line = 1;
    std::size_t lineStart = 0;   // offset of the current line's first character
    bool fieldExpected = false;  // a comma has come since the last number
    std::size_t commaLine = 0, commaColumn = 0;
    // A table written in lines holds as many numbers on each line as on its first (the last
    // may hold fewer), so that a stray or missing number cannot shift every pose after it. A
    // comma at the end of a line carries the line on; a table on one line is free.
    std::size_t onLine = 0;                         // numbers on the current line so far
    std::size_t currentLine = 0;                    // where it starts
    std::size_t firstLineCount = 0, firstLine = 0;  // the first line that holds numbers
    std::size_t endedCount = 0, endedLine = 0;  // the last line ended, judged when it is known whether it is the last
    auto judge = [&](bool last) {
        if (firstLineCount == 0) {
            firstLineCount = endedCount;
            firstLine = endedLine;
        } else if (endedCount > firstLineCount || (endedCount < firstLineCount && !last)) {
            throw PlatformError(std::string(kReadCall) + ": " + sourceName + ":" + std::to_string(endedLine) +
                                ": the line holds " + std::to_string(endedCount) + " numbers and line " +
                                std::to_string(firstLine) + " holds " + std::to_string(firstLineCount) +
                                ": every line of the table but the last holds as many numbers as its first");
        }
    };
    auto endLine = [&] {
        if (onLine == 0) return;
        if (endedCount > 0) judge(false);
        endedCount = onLine;
        endedLine = currentLine;
        onLine = 0;
    };
    auto emptyField = [&](std::size_t atLine, std::size_t atColumn) {
        return PlatformError(std::string(kReadCall) + ": " + Where(sourceName, atLine, atColumn) +
                             ": an empty field (a comma with no number before it)");
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (c == ',') {
                // Blanks and line ends may stand round a comma, but a number must come before it.
                if (fieldExpected || numbers.empty()) throw emptyField(line, i - lineStart + 1);
                fieldExpected = true;
                commaLine = line;
                commaColumn = i - lineStart + 1;
            }
            // LF ends a line; so does a CR that no LF follows.
            if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
                if (!fieldExpected) endLine();
                ++line;
                lineStart = i + 1;
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        const std::string_view field = text.substr(start, i - start);
        const std::string where = Where(sourceName, line, start - lineStart + 1);
        if (!IsGaitNumber(field)) {
            throw PlatformError(std::string(kReadCall) + ": " + where + ": the field \"" + Printable(field) +
                                "\" is not a number");
        }
        numbers.push_back(ToSingle(field, where));
        fieldExpected = false;
        if (onLine++ == 0) currentLine = line;
    }
    if (fieldExpected) {
        throw PlatformError(std::string(kReadCall) + ": " + Where(sourceName, commaLine, commaColumn) +
                            ": the file ends after a comma, with no number behind it");
    }
    endLine();
    if (endedCount > 0) judge(true);
    values_.insert(values_.end(), numbers.begin(), numbers.end());
    lastSource_ = sourceName;
}

void StepDesk::EnsureWalkCycle() const {
    constexpr std::int32_t kNeeded = kNumbersPerPose * kWalkCyclePoses;
    const std::string source = lastSource_.empty() ? std::string("the gait table (no file read)") : lastSource_;
    if (Count() < kNeeded) {
        throw PlatformError(source + ": the gait table holds " + std::to_string(Count()) +
                            " numbers; the walk cycle needs at least " + std::to_string(kNeeded) + " (" +
                            std::to_string(kWalkCyclePoses) + " poses of " + std::to_string(kNumbersPerPose) + ")");
    }
    // The pairs the bodies orient a lower leg and a thigh by: each vector must have a length, and
    // the up vector must not lie along the direction, or the leg's turn is not defined.
    struct Pair {
        int first;  // offset of the direction in the record; the up vector follows it
        const char* direction;
        const char* up;
    };
    constexpr Pair kUsedPairs[] = {{0, "Golen1Dir", "Golen1Up"}, {12, "Noga1Dir", "Noga1Up"}};
    constexpr double kShortest = 1e-12;  // a vector shorter than this is taken as zero
    constexpr double kLeastSine = 1e-6;  // of the angle between direction and up
    for (std::int32_t pose = 1; pose <= kWalkCyclePoses; ++pose) {
        const float* record = values_.data() + static_cast<std::size_t>(pose - 1) * kNumbersPerPose;
        for (const Pair& pair : kUsedPairs) {
            const glm::dvec3 dir(record[pair.first], record[pair.first + 1], record[pair.first + 2]);
            const glm::dvec3 up(record[pair.first + 3], record[pair.first + 4], record[pair.first + 5]);
            // offset: where the field starts in the record.
            auto fail = [&](int offset, const char* field, const std::string& reason) {
                throw PlatformError(source + ": pose record " + std::to_string(pose) + ", " + field + " (numbers " +
                                    std::to_string(offset + 1) + " to " + std::to_string(offset + 3) +
                                    " of the record): " + reason);
            };
            struct Field {
                glm::dvec3 vector;
                int offset;
                const char* name;
            };
            for (const Field& field : {Field{dir, pair.first, pair.direction}, Field{up, pair.first + 3, pair.up}}) {
                const glm::dvec3& v = field.vector;
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                    fail(field.offset, field.name, "the vector is not finite");
                }
                if (glm::length(v) < kShortest) fail(field.offset, field.name, "the vector is zero");
            }
            if (glm::length(glm::cross(dir, up)) <= kLeastSine * glm::length(dir) * glm::length(up)) {
                fail(pair.first + 3, pair.up, std::string("the up vector is parallel to ") + pair.direction);
            }
        }
    }
}

void StepDesk::GetSKon(std::int32_t index, Vector& golen1Dir, Vector& golen1Up, Vector& noga1Dir, Vector& noga1Up,
                       Vector& golen2Dir, Vector& golen2Up, Vector& noga2dir, Vector& noga2Up) const {
    const std::int64_t records = static_cast<std::int64_t>(values_.size()) / kNumbersPerPose;
    if (index < 1 || index > records) {
        throw PlatformError("StepDesk.GetSKon: pose record " + std::to_string(index) +
                            " is not in the gait table, which holds " + std::to_string(values_.size()) + " numbers (" +
                            std::to_string(records) + " complete records of " + std::to_string(kNumbersPerPose) + ")");
    }
    const float* record = values_.data() + static_cast<std::size_t>(index - 1) * kNumbersPerPose;
    auto at = [record](int first) { return Vector(record[first], record[first + 1], record[first + 2]); };
    golen1Dir = at(0);
    golen1Up = at(3);
    golen2Dir = at(6);
    golen2Up = at(9);
    noga1Dir = at(12);
    noga1Up = at(15);
    noga2dir = at(18);
    noga2Up = at(21);
}
