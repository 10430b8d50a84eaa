/*
 * Runs posted jobs one at a time on a single thread. The mutex guards the queue and both flags;
 * wake_ tells the thread of work or of the end, idle_ tells waiters that nothing is left.
 */
#include "recovery/background_writer.h"

BackgroundWriter::BackgroundWriter() : thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWriter::post(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWriter::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void BackgroundWriter::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping counts only once the queue is empty, so jobs posted earlier still run.
        if (jobs_.empty()) {
            if (stopping_)
                return;
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // Unlocked, so post never waits for a job.
        lock.unlock();
        job();
        // Frees what the job captured before waiters can see idle.
        job = nullptr;
        lock.lock();
        running_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}
