/*
 * Classifies a path by asking the system about its target first and, when that fails, by the error
 * it gave. An empty result is the good answer, so callers test for emptiness.
 */
#include "render/platform/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/printable_text.h"

std::string WhyNotARegularFile(const std::filesystem::path& path) {
    struct stat target {};
    // stat follows symbolic links, so a link to a folder is reported as a folder.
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
    // Saved at once, because later calls may overwrite errno.
    const int error = errno;
    switch (error) {
        case ELOOP: return "is a loop of symbolic links";
        case ENOENT: {
            struct stat link {};
            // lstat looks at the link itself. If "a" points to a missing "b", stat fails with
            // ENOENT but lstat finds "a", and the message names "b"; if lstat fails too, nothing
            // is there.
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                // Taking an error code keeps read_symlink from throwing if the link vanishes in
                // between; the destination is then empty.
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

std::string ShownPath(const std::filesystem::path& path) { return PrintableText(path.string(), 400); }
