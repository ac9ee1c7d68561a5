#include "render/raster/thread_pool.h"

#include <cassert>
#include <string>

#include "render/platform_error.h"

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
        std::lock_guard lock(mutex_);
        stopping_ = true;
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
    {
        std::lock_guard lock(mutex_);
        assert(job_ == nullptr && busyWorkers_ == 0);
        job_ = &task;
        taskCount_ = taskCount;
        nextTask_.store(0, std::memory_order_relaxed);
        failedTask_ = -1;
        failure_ = nullptr;
        ++generation_;
    }
    if (!threads_.empty()) {
        wake_.notify_all();
    }
    RunTasks(task, taskCount);
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busyWorkers_ == 0; });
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
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        const std::function<void(int)>* job = job_;
        if (job == nullptr) {
            continue;  // woke after that job had already finished
        }
        const int taskCount = taskCount_;
        ++busyWorkers_;
        lock.unlock();
        RunTasks(*job, taskCount);
        lock.lock();
        if (--busyWorkers_ == 0) {
            done_.notify_one();
        }
    }
}
