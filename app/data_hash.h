#pragma once
// DataHash: a fingerprint of the data the program loads from its folder: desk.txt and the
// models and textures the game loads (names matched without regard to case, as the loader
// matches them), and no other file there. FNV-1a, 64 bits, over each file's path relative to
// the folder in lower case, its size and its bytes (read in blocks), in sorted path order: the
// same files give the same value on every machine, and a changed, removed or renamed file
// gives another.

#include <cstdint>
#include <string>
#include <vector>

// The fingerprint of the data in programFolder. Throws PlatformError naming a file that
// cannot be read.
std::uint64_t DataHash(const std::string& programFolder);

// The files the fingerprint covers, relative to the program folder, as the game names them.
std::vector<std::string> DataHashFiles();

// The fingerprint as 16 lower-case hexadecimal digits.
std::string DataHashText(std::uint64_t hash);
