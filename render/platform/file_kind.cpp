/*
 * Asks the file system what a path leads to and puts the answer into message text, an empty string
 * meaning no objection. WhyNotAnOutputFile settles the cases where writing differs from reading
 * and leaves the others to WhyNotARegularFile. NameTheSameFile reduces both paths to a Place and
 * compares those. No file is opened and no answer is kept, so a result describes only the moment
 * of the call.
 */
#include "render/platform/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/printable_text.h"

namespace {

// Where a path leads: the file there (device and inode) when one exists, else the absolute
// path a write would create, its links resolved as far as they lead.
struct Place {
    bool exists = false;
    bool characterDevice = false;  // a character device: no file that a write replaces
    dev_t device = 0;
    ino_t inode = 0;
    // Filled only when exists is false; device and inode count only when it is true.
    std::filesystem::path created;
};

Place PlaceOf(const std::filesystem::path& path) {
    Place place;
    struct stat target {};
    // stat follows links, so every name of one file yields the same device and inode. Any failure,
    // not just a missing file, falls through to the path below.
    if (::stat(path.c_str(), &target) == 0) {
        place.exists = true;
        place.characterDevice = S_ISCHR(target.st_mode);
        place.device = target.st_dev;
        place.inode = target.st_ino;
        return place;
    }
    // A link to nothing yet: a write creates the file it points to.
    std::filesystem::path followed = path;
    // The limit ends a loop of links such as a -> b -> a, which would otherwise be followed
    // forever.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(followed.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        std::error_code error;
        const std::filesystem::path destination = std::filesystem::read_symlink(followed, error);
        if (error) break;
        // A relative target counts from the folder of the link: /tmp/a -> out/b leads to
        // /tmp/out/b.
        followed = destination.is_absolute() ? destination : followed.parent_path() / destination;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(followed, error).lexically_normal();
    // Resolves the links in the part of the path that exists and appends the remainder, so a file
    // not yet created can still be compared.
    place.created = std::filesystem::weakly_canonical(absolute, error);
    if (error) place.created = absolute;
    return place;
}

}  // namespace

std::string WhyNotARegularFile(const std::filesystem::path& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        switch (target.st_mode & S_IFMT) {
            case S_IFREG: return "";
            case S_IFDIR: return "is a folder, not a file";
            case S_IFIFO: return "is a named pipe (FIFO), not a file";
            case S_IFSOCK: return "is a socket, not a file";
            case S_IFCHR: return "is a character device, not a file";
            case S_IFBLK: return "is a block device, not a file";
            default: return "is not a regular file";
        }
    }
    // Saved at once, before building a message or another system call can overwrite errno.
    const int error = errno;
    switch (error) {
        case ELOOP: return "is a loop of symbolic links";
        case ENOENT: {
            struct stat link {};
            // stat gives ENOENT both for a missing name and for a link whose target is missing;
            // lstat looks at the link itself and tells them apart.
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                std::error_code readError;
                const auto destination = std::filesystem::read_symlink(path, readError);
                return "is a symbolic link to '" + ShownPath(destination) + "', which does not exist";
            }
            return "no such file";
        }
        case ENOTDIR: return "no such file (a part of the path is a file, not a folder)";
        case ENAMETOOLONG: return "no such file (the name is too long)";
        default: return std::string("cannot be reached (") + std::strerror(error) + ")";
    }
}

std::string WhyNotAnOutputFile(const std::filesystem::path& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        const auto kind = target.st_mode & S_IFMT;
        if (kind == S_IFREG || kind == S_IFIFO || kind == S_IFCHR) return "";
        // Regular files have been accepted above, so this cannot come back empty.
        return WhyNotARegularFile(path);
    }
    switch (errno) {
        case ENOENT: return "";  // a new file, or a link to one
        case ENAMETOOLONG: return "is too long a name for a file (a part over 255 bytes, or over 4095 in all)";
        case ENOTDIR: return "cannot be created: a part of the path is a file, not a folder";
        default: return WhyNotARegularFile(path);
    }
}

bool NameTheSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const Place first = PlaceOf(a);
    const Place second = PlaceOf(b);
    // Testing first alone is enough: if only second is a character device, its device and inode
    // differ from those of first.
    if (first.exists != second.exists || first.characterDevice) return false;
    if (first.exists) return first.device == second.device && first.inode == second.inode;
    return first.created == second.created;
}

std::string ShownPath(const std::filesystem::path& path) { return PrintableText(path.string(), 400); }
