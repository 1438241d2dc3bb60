#include "audio/mixer/AudioWorker.h"

#include <SDL2/SDL_thread.h>

#include <utility>

namespace cocos2d::audio {

AudioWorker::~AudioWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void AudioWorker::post(std::function<void()> job) {
    postAfter(0.0, std::move(job));
}

void AudioWorker::postAfter(double seconds, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds > 0.0 ? seconds : 0.0)),
                         std::move(job)});
        if (!_thread.joinable()) {
            _thread = std::thread([this] { run(); });
        }
    }
    _wake.notify_one();
}

void AudioWorker::hold() {
    std::lock_guard<std::mutex> lock(_mutex);
    _held = true;
}

void AudioWorker::release() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = false;
    }
    _wake.notify_one();
}

void AudioWorker::awaitIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return !_running; });
}

void AudioWorker::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (_stopping) {
            break;
        }
        if (_held || _jobs.empty()) {
            _wake.wait(lock);
            continue;
        }
        if (Clock::now() < _jobs.front().notBefore) {
            _wake.wait_until(lock, _jobs.front().notBefore);
            continue;
        }
        std::function<void()> job = std::move(_jobs.front().run);
        _jobs.pop_front();
        _running = true;
        lock.unlock();
        job();
        // What the job holds goes while it still counts as running, so that nothing it owned is freed
        // once the worker is idle.
        job = nullptr;
        lock.lock();
        _running = false;
        _idle.notify_all();
    }
    _jobs.clear();
    lock.unlock();
    // Decoders and SDL leave per-thread error text behind, which SDL frees by itself only for its own
    // threads.
    SDL_TLSCleanup();
}

}  // namespace cocos2d::audio
