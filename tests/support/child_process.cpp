/*
 * Starts a child with its standard output and error on two pipes and collects both as text until
 * it ends. Fork and Exec prepare the child alike and return an object holding the read ends.
 * PumpUntil is the one loop that reads the pipes and polls for the exit through Reap; Wait is
 * built on it. Once Reap has stored the status, exited_ keeps the pid from being waited for or
 * signalled again.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

struct Pipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
};

Pipes MakePipes() {
    Pipes pipes;
    // O_CLOEXEC closes these descriptors when a program is started; the copies that dup2 makes do
    // not carry the flag, so standard output and error survive.
    if (pipe2(pipes.out, O_CLOEXEC) != 0 || pipe2(pipes.err, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    return pipes;
}

// In the child: the pipes become standard output and error, the environment is extended.
void SetUpChild(const Pipes& pipes, const std::vector<std::string>& environment) {
    dup2(pipes.out[1], STDOUT_FILENO);
    dup2(pipes.err[1], STDERR_FILENO);
    for (const std::string& pair : environment) {
        // Splits at the first equals sign, so A=b=c sets A to b=c. An entry without one removes
        // that variable.
        const auto equals = pair.find('=');
        if (equals == std::string::npos) {
            unsetenv(pair.c_str());
        } else {
            setenv(pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str(), 1);
        }
    }
}

pid_t ForkOrThrow() {
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    return pid;
}

}  // namespace

ChildProcess ChildProcess::Fork(const std::function<int()>& body, const std::vector<std::string>& environment) {
    Pipes pipes = MakePipes();
    const pid_t pid = ForkOrThrow();
    if (pid == 0) {
        SetUpChild(pipes, environment);
        // Stays 125 when body throws, since the assignment is then never reached.
        int status = 125;
        try {
            status = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "child: unknown exception\n");
        }
        // _exit does not flush stdio, so output still buffered would be lost without this. It also
        // skips the exit handlers and static destructors copied from the parent.
        std::fflush(nullptr);
        _exit(status);
    }
    // The parent must drop its write ends, or the pipes would never report end of file after the
    // child ends.
    close(pipes.out[1]);
    close(pipes.err[1]);
    return ChildProcess(pid, pipes.out[0], pipes.err[0]);
}

ChildProcess ChildProcess::Exec(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    // The pointers refer to the strings in argv, which outlive the call; execvp needs the closing
    // null.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    Pipes pipes = MakePipes();
    const pid_t pid = ForkOrThrow();
    if (pid == 0) {
        SetUpChild(pipes, environment);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipes.out[1]);
    close(pipes.err[1]);
    return ChildProcess(pid, pipes.out[0], pipes.err[0]);
}

ChildProcess::ChildProcess(pid_t pid, int outFd, int errFd)
    : pid_(pid), parent_(getpid()), outFd_(outFd), errFd_(errFd) {}

// The source is left with -1 for pid and descriptors, so its destructor neither kills the child
// nor closes the pipes.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      parent_(other.parent_),
      outFd_(std::exchange(other.outFd_, -1)),
      errFd_(std::exchange(other.errFd_, -1)),
      exited_(other.exited_),
      waitStatus_(other.waitStatus_),
      output_(std::move(other.output_)),
      errors_(std::move(other.errors_)) {}

ChildProcess::~ChildProcess() {
    Kill();
    CloseFds();
}

bool ChildProcess::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        Reap(false);
        // Nothing more can arrive, so done() gets a last look at the complete output.
        if (exited_ && outFd_ < 0 && errFd_ < 0) {
            return done();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return done();
        }
        pollfd fds[2];
        nfds_t count = 0;
        for (int fd : {outFd_, errFd_}) {
            if (fd >= 0) {
                fds[count++] = {fd, POLLIN, 0};
            }
        }
        // Short slices: a child that exits while its pipes are held open elsewhere is still seen.
        const int slice = static_cast<int>(std::min<long long>(left.count(), 50));
        // The child closed both pipes but still runs: sleep one slice, then check for its exit
        // again.
        if (count == 0) {
            usleep(static_cast<useconds_t>(slice) * 1000);
            continue;
        }
        // After an interrupted poll the revents are still 0, so the loop below reads nothing and
        // the wait goes on.
        if (poll(fds, count, slice) < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            std::string& sink = fds[i].fd == outFd_ ? output_ : errors_;
            if (n > 0) {
                sink.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // End of file or a read error closes the pipe; -1 takes it out of later polls.
                int& fd = fds[i].fd == outFd_ ? outFd_ : errFd_;
                close(fd);
                fd = -1;
            }
        }
    }
    return true;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    PumpUntil([this] { return exited_ && outFd_ < 0 && errFd_ < 0; }, timeout);
    // Tests the exit alone: if another process still holds a pipe open at the timeout, the status
    // is returned all the same.
    if (!exited_ || !WIFEXITED(waitStatus_)) {
        return std::nullopt;
    }
    return WEXITSTATUS(waitStatus_);
}

void ChildProcess::Kill() {
    if (pid_ <= 0 || exited_ || getpid() != parent_) {
        return;
    }
    kill(pid_, SIGTERM);
    // Allows about a second (40 times 25 ms) after SIGTERM; SIGKILL cannot be caught, so the
    // blocking wait then follows.
    for (int i = 0; i < 40 && !exited_; ++i) {
        usleep(25 * 1000);
        Reap(false);
    }
    if (!exited_) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
}

void ChildProcess::Reap(bool block) {
    if (pid_ <= 0 || exited_ || getpid() != parent_) {
        return;
    }
    int status = 0;
    const pid_t result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    // With WNOHANG waitpid gives 0 while the child runs, which leaves the state unchanged.
    if (result == pid_) {
        exited_ = true;
        waitStatus_ = status;
    }
}

void ChildProcess::CloseFds() {
    for (int* fd : {&outFd_, &errFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}
