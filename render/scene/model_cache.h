#pragma once
// ModelCache: the parsed X files of the process, one per file on disk, shared by every frame
// and mesh builder that loads it (spawning a body does not re-read its ten models). Entries
// live until the end of the program; a failed load leaves nothing behind, so the next load of
// the same path tries again. Used from the game's one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/scene/xfile_data.h"

class ModelCache {
public:
    // Files larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    // The process-wide cache.
    static ModelCache& Instance();

    // The parsed model at gamePath (the program folder followed by the game's path text;
    // backslashes and letter case do not matter). The same file gives the same shared data.
    // Throws PlatformError naming call and the path (and line) when the file is missing,
    // unreadable, too large or not a model this reader accepts.
    std::shared_ptr<const XFileData> Load(const std::string& gamePath, std::string_view call);
    // Forgets every model read, so that the next Load reads its file again (for a fuzzer that
    // writes a new model to the same path for every input). Frames and meshes built from the
    // models keep their own copies.
    void Clear();

private:
    std::unordered_map<std::string, std::shared_ptr<const XFileData>> models_;  // by canonical path
    std::unordered_map<std::string, std::shared_ptr<const XFileData>> byPathText_;  // by the caller's path text
};
