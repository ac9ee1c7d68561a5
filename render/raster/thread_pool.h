#pragma once
// ThreadPool: a fixed set of worker threads, started once and kept for the pool's life, that
// run the numbered tasks of one job at a time. The calling thread works too, so a pool of n
// workers starts n - 1 threads. Tasks are taken in increasing order by whichever worker is free.
// A worker that has finished a job spins for a short while before it sleeps, so the jobs of
// one frame, which follow each other within microseconds, start without waking anybody; only
// when a worker sleeps does starting a job cost a wake-up. A job may be given fewer workers
// than the pool has: the others are neither woken nor kept spinning by it, so a light frame
// costs the cores it uses and no more.

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
public:
    // workerCount >= 1 (checked: PlatformError otherwise).
    explicit ThreadPool(int workerCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int WorkerCount() const { return int(threads_.size()) + 1; }

    // Runs task(0) .. task(taskCount - 1), each once, and returns when all are done, on at most
    // workers of the pool's workers (the calling thread among them; fewer than one counts as one)
    // and never on more than there are tasks; a job for one worker runs on the calling thread
    // alone. When tasks throw, the tasks not yet started are skipped and the exception of the
    // lowest-numbered failing task is rethrown here. Not reentrant: one job at a time.
    void Run(int taskCount, const std::function<void(int)>& task, int workers = INT_MAX);

private:
    // What the pool keeps of each thread it started, on a cache line of its own.
    struct alignas(64) Sleeper {
        std::condition_variable wake;
        bool sleeping = false;  // guarded by mutex_
    };

    // The loop of the thread started as worker number index (1 ..; the caller is 0).
    void WorkerLoop(int index);
    void RunTasks(const std::function<void(int)>& task, int taskCount);
    // Spins until done() holds or the spin time is up; true when it holds.
    template <typename Done>
    static bool SpinUntil(Done done);

    std::vector<std::thread> threads_;
    std::unique_ptr<Sleeper[]> sleepers_;  // by worker number - 1
    std::mutex mutex_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;  // guarded by mutex_
    int taskCount_ = 0;                              // guarded by mutex_
    std::atomic<int> nextTask_{0};                   // reset only while no worker is busy
    std::atomic<int> busyWorkers_{0};                // changed under mutex_, read while spinning
    std::atomic<std::uint64_t> generation_{0};       // changed under mutex_, read while spinning
    std::atomic<int> jobWorkers_{0};                 // the job's workers: numbers below it take part
    std::atomic<bool> stopping_{false};              // changed under mutex_, read while spinning
    bool callerWaiting_ = false;                     // guarded by mutex_
    int failedTask_ = -1;                            // guarded by mutex_
    std::exception_ptr failure_;                     // guarded by mutex_
};
