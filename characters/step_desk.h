#pragma once
// StepDesk: the gait table, the leg poses of the walk cycle. It owns a flat list of single-
// precision numbers read from gait files; every 24 consecutive numbers are one pose record,
// asked for by its pose number counted from 1. A record holds eight vectors in this order:
// Golen1Dir, Golen1Up, Golen2Dir, Golen2Up, Noga1Dir, Noga1Up, Noga2dir, Noga2Up (the lower
// leg's direction and up relative to its thigh, then the thigh's relative to the torso; the
// "2" vectors are carried but no body uses them). The walk cycle has eight poses, so a usable
// table holds at least 192 numbers.
//
// Gait file format: decimal numbers separated by commas, blanks, tabs or line ends (LF or
// CR LF), which separate alike; blanks and line ends may stand anywhere between numbers, but
// a comma needs a number on each side (an empty field is an error, not a zero). Each number
// is an optional sign, digits with an optional period (.5 and -.25 need no leading zero) and
// an optional exponent (E or e). Nothing else: a field that is not such a number stops the
// read with its file, line and column. Numbers are read the same whatever the user's locale.
// A table written in lines (desk.txt has six numbers, a direction and an up vector, on each)
// holds as many numbers on every line as on its first; a comma at a line's end carries the
// line on. A gait file is at most 4 MiB.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/scene/vector.h"

class StepDesk {
public:
    static constexpr std::int32_t kNumbersPerPose = 24;
    static constexpr std::int32_t kWalkCyclePoses = 8;
    // The largest gait file read: some 200,000 numbers.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

    // Appends every number of the file to the table, in file order (a second call adds behind
    // the first). fileName may use backslashes and any letter case, as the game writes it.
    // Throws PlatformError naming the path when the file is missing, larger than kMaxFileBytes or
    // cannot be read, the path, line, column and text of the first field that is not a number,
    // and the path and line of a line that holds another count of numbers than the first; the
    // table is then unchanged.
    void ReadDesk(const std::string& fileName);
    // As ReadDesk, for text already in memory; sourceName stands for the file in errors.
    void AppendText(std::string_view text, const std::string& sourceName);
    // Throws PlatformError unless the table holds the eight poses of the walk cycle, each with a
    // usable direction and up vector for the lower leg and the thigh (finite, not zero, not
    // parallel); the message names the file, the pose record and the field.
    void EnsureWalkCycle() const;

    // Copies pose record index (1-based) into the eight vectors. Throws PlatformError when the
    // record lies wholly or partly beyond the numbers read, or index is below 1.
    void GetSKon(std::int32_t index, Vector& golen1Dir, Vector& golen1Up, Vector& noga1Dir, Vector& noga1Up,
                 Vector& golen2Dir, Vector& golen2Up, Vector& noga2dir, Vector& noga2Up) const;

    // How many numbers the table holds.
    std::int32_t Count() const { return static_cast<std::int32_t>(values_.size()); }
    const std::vector<float>& Values() const { return values_; }

private:
    std::vector<float> values_;
    std::string lastSource_;  // the file read last, for the walk-cycle message
};
