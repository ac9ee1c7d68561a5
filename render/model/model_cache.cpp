/*
 * Loads a model through two maps: one answers a repeated path text without touching the disk, the
 * other lets different spellings of one file share one parsed object. A miss in both reads the
 * whole file, parses it and enters the result in both. A cached file is not looked at again, so a
 * later change on disk goes unseen.
 */
#include "render/model/model_cache.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "render/model/xfile.h"
#include "render/platform/case_insensitive_path.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"

namespace fs = std::filesystem;

namespace {

std::string TooLarge(std::string_view call, const std::string& path) {
    return std::string(call) + ": " + path + ": the file is larger than the " +
           std::to_string(ModelCache::kMaxFileBytes / (1024 * 1024)) + " MiB a model may have";
}

// The whole file, read in binary; refuses files over the limit, even ones that grow while
// they are read.
std::string ReadModelFile(const fs::path& file, std::string_view call, const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) throw PlatformError(std::string(call) + ": " + path + ": cannot read (" + error.message() + ")");
    if (size > ModelCache::kMaxFileBytes) throw PlatformError(TooLarge(call, path));

    std::ifstream in(file, std::ios::binary);
    if (!in) throw PlatformError(std::string(call) + ": " + path + ": cannot open the file");
    std::string text;
    // The size was taken before the file was opened, so it serves only as a hint here; the loop
    // counts what really arrives.
    text.reserve(static_cast<std::size_t>(size));
    char chunk[64 * 1024];
    // A short last chunk makes read fail although gcount still holds its bytes: 70,000 bytes
    // arrive as 65,536 and then 4,464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > ModelCache::kMaxFileBytes) throw PlatformError(TooLarge(call, path));
    }
    // Reaching the end sets the eof and fail bits; the bad bit marks a real read error.
    if (in.bad()) throw PlatformError(std::string(call) + ": " + path + ": cannot read the file");
    return text;
}

}  // namespace

std::shared_ptr<const XFileData> ModelCache::Load(const std::string& gamePath, std::string_view call) {
    // The same path text as before: no need to look at the file system again (a body's ten
    // parts load four models, again for every body spawned).
    if (const auto known = byPathText_.find(gamePath); known != byPathText_.end()) return known->second;
    const fs::path resolved = ResolveCaseInsensitive(gamePath, call);
    std::error_code error;
    const fs::path canonical = fs::canonical(resolved, error);
    if (error) {
        throw PlatformError(std::string(call) + ": " + ShownPath(resolved) + ": cannot resolve (" + error.message() +
                            ")");
    }
    const std::string key = canonical.string();
    if (const auto cached = models_.find(key); cached != models_.end()) {
        // A new spelling of a known file is remembered, so that its next load ends at the first
        // lookup.
        byPathText_.emplace(gamePath, cached->second);
        return cached->second;
    }

    const std::string text = ReadModelFile(canonical, call, key);
    auto parsed = std::make_shared<const XFileData>(ParseXFile(text, key, call));
    models_.emplace(key, parsed);
    byPathText_.emplace(gamePath, parsed);
    return parsed;
}
