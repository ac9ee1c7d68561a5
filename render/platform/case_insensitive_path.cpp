/*
 * Walks a path from its first component to its last, keeping the part already found in current and
 * the count of components it covers in resolved. Each name is first tried as written, and the
 * folder is listed only when that fails, so a correctly spelled path costs no listing. The failure
 * message is built from the same two variables, so they have to advance together before a throw.
 */
#include "render/platform/case_insensitive_path.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z, so the locale plays no part and bytes of non-ASCII letters must match
// exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            // Empty pieces are dropped, so "\Objects\\tors.x" gives "Objects" and "tors.x"; the
            // leading separator is lost here, and the caller tests for it itself.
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
    const std::vector<std::string> components = Components(path);
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    fs::path current = absolute ? fs::path("/") : fs::path();
    std::size_t resolved = 0;  // how many components current holds
    // Messages show the path as far as it was found, the rest as given, all joined with '/'.
    const auto fail = [&](const std::string& reason) -> PlatformError {
        fs::path shown = current;
        for (std::size_t i = resolved; i < components.size(); ++i) shown /= components[i];
        return PlatformError(std::string(call) + ": " + ShownPath(shown.empty() ? fs::path(path) : shown) + ": " +
                             reason);
    };
    if (components.empty()) throw fail("no such file");

    for (; resolved < components.size(); ++resolved) {
        const std::string& name = components[resolved];
        const bool last = resolved + 1 == components.size();
        // A relative path starts with current empty, which cannot be listed, so "." stands in for
        // the listing alone and the result gains no "./" prefix.
        const fs::path folder = current.empty() ? fs::path(".") : current;
        std::error_code error;
        fs::file_status status = fs::status(current / name, error);
        if (fs::exists(status)) {
            current /= name;
        } else {
            std::vector<std::string> matches;
            fs::directory_iterator entries(folder, error);
            if (error) throw fail("no such file (cannot list '" + ShownPath(folder) + "': " + error.message() + ")");
            for (; entries != fs::directory_iterator(); entries.increment(error)) {
                if (error) break;
                const std::string candidate = entries->path().filename().string();
                if (EqualIgnoringAsciiCase(candidate, name)) matches.push_back(candidate);
            }
            // A listing that broke off may have missed names, so it fails rather than choosing
            // from a partial set.
            if (error) throw fail("no such file (cannot list '" + ShownPath(folder) + "': " + error.message() + ")");
            std::sort(matches.begin(), matches.end());
            // The first match that exists (a dangling link or a loop of links does not).
            const auto found = std::find_if(matches.begin(), matches.end(), [&](const std::string& candidate) {
                std::error_code statusError;
                // Writes the outer status, so after the search it describes the chosen match and
                // the folder test below needs no second lookup.
                status = fs::status(current / candidate, statusError);
                return fs::exists(status);
            });
            if (found == matches.end()) {
                // A name that is there but leads nowhere is called what it is.
                if (!matches.empty()) {
                    current /= matches.front();
                    ++resolved;
                    throw fail(WhyNotARegularFile(current));
                }
                throw fail("no such file (nothing named '" + PrintableText(name) + "' in '" + ShownPath(folder) + "')");
            }
            current /= *found;
        }
        if (!last && !fs::is_directory(status)) {
            const fs::path notFolder = current;
            // current already ends in this name, so it must count as resolved: for a/b/c with b a
            // file, the message shows a/b/c, where without this step it would show a/b/b/c.
            ++resolved;
            throw fail("no such file ('" + ShownPath(notFolder) + "' is not a folder)");
        }
        if (last) {
            // An empty reason means the file is accepted.
            if (const std::string why = WhyNotARegularFile(current); !why.empty()) {
                ++resolved;
                throw fail(why);
            }
        }
    }
    return current;
}
