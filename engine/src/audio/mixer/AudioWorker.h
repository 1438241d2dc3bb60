#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cocos2d::audio {

// One thread that runs jobs in the order they were given; it starts with the first job. The sound uses
// one to decode files and one to open and close its outputs, which can take long when a sound server
// is slow or gone.
class AudioWorker {
public:
    AudioWorker() = default;
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;
    // Jobs not yet started are dropped, a wait before one is cut short; the running one is finished first.
    ~AudioWorker();

    void post(std::function<void()> job);
    // Runs the job no sooner than `seconds` from now; later jobs wait behind it.
    void postAfter(double seconds, std::function<void()> job);

    // Any thread but the worker's: no job starts until release(); one already running goes on.
    void hold();
    void release();
    // Any thread but the worker's: until no job runs. After hold(), none starts either.
    void awaitIdle();

private:
    using Clock = std::chrono::steady_clock;

    struct Job {
        Clock::time_point notBefore;
        std::function<void()> run;
    };

    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    bool _stopping = false;
    bool _held = false;
    bool _running = false;
    std::thread _thread;
};

}  // namespace cocos2d::audio
