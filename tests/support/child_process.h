#pragma once
// ChildProcess: a process that a test starts, either a function of this test binary run in a
// fork or a program run by its argument list (never through a shell). It owns the process and
// the pipes its standard output and error are read from; the destructor kills the process if
// it still runs, so a failing test leaves nothing behind. Every wait is bounded. A forked copy of
// the test that ends (a dialog's child exiting) leaves the processes of its parent alone.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Runs body in a forked copy of this process, with the NAME=value pairs of environment
    // added; the child exits with body's return value (125 if it throws).
    static ChildProcess Fork(const std::function<int()>& body, const std::vector<std::string>& environment = {});
    // Runs the program argv[0] (looked up on PATH) with the NAME=value pairs of environment added;
    // the child exits with status 127 when the program cannot be started.
    static ChildProcess Exec(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    // Reads output until done() holds, the process has exited and its pipes are closed, or the
    // timeout has passed. Returns done().
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Waits for the exit; returns the exit status, or nullopt after a timeout or a signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool HasExited() const { return exited_; }
    void Kill();

    const std::string& Output() const { return output_; }  // standard output so far
    const std::string& Errors() const { return errors_; }  // standard error so far
    pid_t Pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int outFd, int errFd);
    void Reap(bool block);
    void CloseFds();

    pid_t pid_ = -1;
    pid_t parent_ = -1;  // only the process that started it reaps or kills it, not a fork of that one
    int outFd_ = -1;
    int errFd_ = -1;
    bool exited_ = false;
    int waitStatus_ = 0;
    std::string output_;
    std::string errors_;
};
