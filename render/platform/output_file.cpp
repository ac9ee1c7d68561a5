/*
 * Replaces a file's contents through plain POSIX calls, so that each failure can be reported with
 * its step and the system's reason.
 */
#include "render/platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/platform_error.h"
#include "render/printable_text.h"

void WriteOutputFile(const std::string& path, std::string_view bytes, std::string_view call) {
    // Takes the error as an argument, since a close before the throw may change errno.
    const auto fail = [&](const char* what, int error) {
        return PlatformError(std::string(call) + ": " + PrintableText(path) + ": cannot " + what + " the file (" +
                             std::strerror(error) + ")");
    };
    if (path.empty()) throw PlatformError(std::string(call) + ": no file name");
    // An existing file is emptied here, so a later write failure leaves it cut short.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw fail("open", errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno; treating it as EIO also keeps the loop from
            // spinning.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw fail("write", error);
        }
        // A write may take only part: after 4 of 10 bytes the next one starts at offset 4 with 6
        // left.
        written += static_cast<std::size_t>(n);
    }
    // Linux releases the descriptor even when close is interrupted; only a real error counts.
    if (::close(fd) != 0 && errno != EINTR) throw fail("close", errno);
}
