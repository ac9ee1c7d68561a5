/*
 * Turns a path whose letter case and slashes may differ from those on disk into the path of an
 * existing regular file, one component at a time. Each name is tried as spelled first; only if
 * that does not exist is its folder listed and searched with ASCII case ignored.
 */
#include "render/scene/case_insensitive_path.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "render/platform_error.h"

namespace fs = std::filesystem;

namespace {

// Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Both slashes separate and empty pieces are dropped, so "a\\b//c" with doubled slashes gives a,
// b, c.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) components.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) components.push_back(std::move(current));
    return components;
}

}  // namespace

fs::path ResolveCaseInsensitive(const std::string& path, std::string_view call) {
    const auto fail = [&](const std::string& reason) -> PlatformError {
        return PlatformError(std::string(call) + ": " + path + ": " + reason);
    };
    const std::vector<std::string> components = Components(path);
    // An empty path or one of slashes alone ends here, which also keeps path[0] below within the
    // string.
    if (components.empty()) throw fail("no such file");

    const bool absolute = path[0] == '/' || path[0] == '\\';
    fs::path current = absolute ? fs::path("/") : fs::path();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& name = components[i];
        const bool last = i + 1 == components.size();
        // "." serves only for listing and messages; current stays empty, so a relative result gets
        // no "./" in front.
        const fs::path folder = current.empty() ? fs::path(".") : current;
        std::error_code error;
        fs::file_status status = fs::status(current / name, error);
        if (fs::exists(status)) {
            current /= name;
        } else {
            std::vector<std::string> matches;
            fs::directory_iterator entries(folder, error);
            if (error) throw fail("no such file (cannot list '" + folder.string() + "': " + error.message() + ")");
            for (; entries != fs::directory_iterator(); entries.increment(error)) {
                if (error) break;
                const std::string candidate = entries->path().filename().string();
                if (EqualIgnoringAsciiCase(candidate, name)) matches.push_back(candidate);
            }
            // A failed increment turns the iterator into the end one and leaves the loop, so only
            // this check tells a broken listing from a finished one.
            if (error) throw fail("no such file (cannot list '" + folder.string() + "': " + error.message() + ")");
            // Directory order is unspecified; sorting makes the choice repeatable, "PAPA.bmp"
            // before "Papa.bmp" since capitals sort first.
            std::sort(matches.begin(), matches.end());
            // The first match that exists (a dangling link does not).
            const auto found = std::find_if(matches.begin(), matches.end(), [&](const std::string& candidate) {
                std::error_code statusError;
                // Writes the outer status, so the folder and file checks below judge the match
                // chosen here, at which the search stops.
                status = fs::status(current / candidate, statusError);
                return fs::exists(status);
            });
            if (found == matches.end()) {
                throw fail("no such file (nothing named '" + name + "' in '" + folder.string() + "')");
            }
            current /= *found;
        }
        // fs::status follows links, so a link to a folder passes as one.
        if (!last && !fs::is_directory(status)) {
            throw fail("no such file ('" + current.string() + "' is not a folder)");
        }
        if (last && fs::is_directory(status)) throw fail("is a folder, not a file");
        if (last && !fs::is_regular_file(status)) throw fail("is not a regular file");
    }
    return current;
}
