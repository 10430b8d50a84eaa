#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs jobs in the order they were posted, so that writing to disk never holds
// up the window. The jobs own what they write; they touch no widget.
class BackgroundWriter
{
public:
    BackgroundWriter();
    // Runs what is still queued, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    void post(std::function<void()> job);
    // Returns once every job posted before has run.
    void waitUntilIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
