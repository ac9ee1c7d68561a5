/*
 * Runs one job at a time by letting the caller and the workers draw task numbers from a shared
 * counter. Run publishes a job under the mutex and raises generation_; a worker that notices joins
 * by raising busyWorkers_, empties the counter through RunTasks and leaves again. Run returns only
 * after the caller has found the counter used up and no worker is busy, so a task function need
 * live only as long as the call.
 */
#include "render/raster/thread_pool.h"

#include <cassert>
#include <chrono>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/platform_error.h"

namespace {

// How long a worker looks for the next job, and the caller for the end of its job, before
// sleeping: long enough to bridge the steps of one frame, short enough to leave the cores to
// the rest of the game between frames.
constexpr std::chrono::microseconds kSpinTime{50};

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

template <typename Done>
bool ThreadPool::SpinUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            Pause();
        }
        // The clock is read once per 64 polls, and the condition gets a last look after time runs
        // out.
        if (std::chrono::steady_clock::now() >= until) return done();
    }
}

ThreadPool::ThreadPool(int workerCount) {
    if (workerCount < 1) {
        throw PlatformError("ThreadPool: worker count " + std::to_string(workerCount) + " must be at least 1");
    }
    threads_.reserve(std::size_t(workerCount - 1));
    for (int i = 1; i < workerCount; ++i) {
        threads_.emplace_back([this] { WorkerLoop(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        // Setting the flag under the mutex keeps it from falling between a worker's check and its
        // sleep, where the notification would be missed.
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void ThreadPool::Run(int taskCount, const std::function<void(int)>& task) {
    assert(taskCount >= 0);
    if (taskCount == 0) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        assert(job_ == nullptr && busyWorkers_.load() == 0);
        job_ = &task;
        taskCount_ = taskCount;
        nextTask_.store(0, std::memory_order_relaxed);
        failedTask_ = -1;
        failure_ = nullptr;
        generation_.fetch_add(1, std::memory_order_release);
        wake = sleepingWorkers_ > 0;
    }
    if (wake) {
        wake_.notify_all();
    }
    RunTasks(task, taskCount);
    // Every task has been taken; wait for the workers still running one.
    SpinUntil([this] { return busyWorkers_.load(std::memory_order_acquire) == 0; });
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        callerWaiting_ = true;
        done_.wait(lock, [this] { return busyWorkers_.load() == 0; });
        callerWaiting_ = false;
        // A worker that locks the mutex late finds null here instead of a pointer to a function
        // that may be gone.
        job_ = nullptr;
        failure = failure_;
        failure_ = nullptr;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ThreadPool::RunTasks(const std::function<void(int)>& task, int taskCount) {
    for (;;) {
        const int index = nextTask_.fetch_add(1, std::memory_order_relaxed);
        if (index >= taskCount) {
            return;
        }
        try {
            task(index);
        } catch (...) {
            std::lock_guard lock(mutex_);
            // Numbers are handed out in order, so every task below a failed one has already been
            // taken and can still replace it: if 5 fails and then 3, the exception of 3 is kept.
            if (failedTask_ < 0 || index < failedTask_) {
                failedTask_ = index;
                failure_ = std::current_exception();
            }
            // Skip the tasks nobody has started; those already running finish.
            nextTask_.store(taskCount, std::memory_order_relaxed);
        }
    }
}

void ThreadPool::WorkerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        const auto news = [&] {
            return stopping_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
        };
        SpinUntil(news);
        std::unique_lock lock(mutex_);
        if (!news()) {
            ++sleepingWorkers_;
            wake_.wait(lock, news);
            --sleepingWorkers_;
        }
        if (stopping_.load()) {
            return;
        }
        seen = generation_.load();
        const std::function<void(int)>* job = job_;
        if (job == nullptr) {
            continue;  // woke after that job had already finished
        }
        const int taskCount = taskCount_;
        // Raised under the same lock that read job_, so Run cannot see zero and retire the job in
        // between.
        busyWorkers_.fetch_add(1);
        lock.unlock();
        RunTasks(*job, taskCount);
        lock.lock();
        // fetch_sub returns the count before the change, so 1 means this was the last busy worker.
        if (busyWorkers_.fetch_sub(1) == 1 && callerWaiting_) {
            done_.notify_one();
        }
    }
}
