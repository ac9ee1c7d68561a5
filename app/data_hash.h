#pragma once
// DataHash: a fingerprint of the data the program loads from its folder: desk.txt and every
// file under objects/ and textures/ (names matched without regard to case, as the loader
// matches them). FNV-1a, 64 bits, over each file's path relative to the folder in lower case,
// its size and its bytes, in sorted path order: the same files give the same value on every
// machine, and a changed, added, removed or renamed file gives another.

#include <cstdint>
#include <string>

// The fingerprint of the data in programFolder. Throws PlatformError naming a file that
// cannot be read.
std::uint64_t DataHash(const std::string& programFolder);

// The fingerprint as 16 lower-case hexadecimal digits.
std::string DataHashText(std::uint64_t hash);
