/*
 * Opens and writes output files through POSIX calls and turns their failures into PlatformError.
 * WriteOutputFile gets its descriptor from OpenOutputFile, loops until all bytes are written and
 * closes it. Any other caller of OpenOutputFile has to close the descriptor itself.
 */
#include "render/platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/platform/file_kind.h"
#include "render/platform_error.h"

namespace {

PlatformError Failure(const std::string& path, std::string_view call, std::string_view verb, int error) {
    return PlatformError(std::string(call) + ": " + ShownPath(path) + ": cannot " + std::string(verb) + " the file (" +
                         std::strerror(error) + ")");
}

}  // namespace

int OpenOutputFile(const std::string& path, std::string_view call, std::string_view verb) {
    if (path.empty()) throw PlatformError(std::string(call) + ": no file name");
    int fd = -1;
    do {
        // O_NONBLOCK makes opening a named pipe without a reader fail with ENXIO instead of
        // waiting.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENXIO) {
        throw PlatformError(std::string(call) + ": " + ShownPath(path) + ": is a named pipe (FIFO) that nothing reads");
    }
    if (fd < 0) throw Failure(path, call, verb, errno);
    // Back to blocking writes: otherwise a full pipe would give EAGAIN, which WriteOutputFile's
    // loop treats as a failure.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw Failure(path, call, verb, error);
    }
    return fd;
}

void WriteOutputFile(const std::string& path, std::string_view bytes, std::string_view call) {
    const auto fail = [&](const char* what, int error) { return Failure(path, call, what, error); };
    const int fd = OpenOutputFile(path, call);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part: 4096 of 10000 bytes leaves 5904 for the next turn.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO is reported; trying again could loop for
            // ever.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw fail("write", error);
        }
        written += static_cast<std::size_t>(n);
    }
    // Linux releases the descriptor even when close is interrupted; only a real error counts.
    if (::close(fd) != 0 && errno != EINTR) throw fail("close", errno);
}
