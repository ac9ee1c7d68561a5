#pragma once
// ModelCache: the parsed X files of a root, one per file on disk, shared by every frame and
// mesh builder of the root that loads it (spawning a body does not re-read its ten models).
// Entries live as long as the cache; a failed load leaves nothing behind, so the next load of
// the same path tries again. Used from the game's one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/model/xfile_data.h"

class ModelCache {
public:
    // Files larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    // The parsed model at gamePath (the program folder followed by the game's path text;
    // backslashes and letter case do not matter). The same file gives the same shared data.
    // Throws PlatformError naming call and the path (and line) when the file is missing,
    // unreadable, too large or not a model this reader accepts.
    std::shared_ptr<const XFileData> Load(const std::string& gamePath, std::string_view call);

private:
    std::unordered_map<std::string, std::shared_ptr<const XFileData>> models_;      // by canonical path
    std::unordered_map<std::string, std::shared_ptr<const XFileData>> byPathText_;  // by the caller's path text
};
