/*
 * Maps each path to a shared future of its decoded sound, so a load on the worker and a later
 * get() share one result and each file is loaded once. get() loads on the main thread and stores
 * an already ready future. preload() posts the load to the worker, then a job that waits for it
 * and posts `done` back. While held, a forgotten entry's future is parked in `_forgotten`, so no
 * sound is freed on the main thread until release().
 */
#include "audio/mixer/SoundCache.h"

#include <chrono>
#include <utility>

#include "audio/MainThreadQueue.h"
#include "audio/mixer/MixerDevice.h"
#include "engine/base/Log.h"

namespace cocos2d::audio {
namespace {

std::shared_ptr<MixerSound> loadLogged(const std::string& path) {
    std::string error;
    // Chunks are decoded into the outputs' format, whichever device plays them.
    auto sound = MixerSound::load(path, MixerDevice::kBytesPerSecond, error);
    if (!sound) {
        logAt(LogLevel::Warning, "AudioEngine: [%s] cannot be played: %s", path.c_str(), error.c_str());
    }
    return sound;
}

}  // namespace

SoundCache::SoundCache() : _worker(std::make_unique<AudioWorker>()) {}

SoundCache::~SoundCache() {
    _worker->release();
    _worker.reset();
}

std::shared_ptr<MixerSound> SoundCache::get(const std::string& path) {
    auto found = _entries.find(path);
    if (found != _entries.end()) {
        // An entry still loading on the worker makes get() block until that load ends, and a
        // failed entry gives null without loading again.
        return found->second.get();
    }
    // The load runs here on the main thread, and its result goes into a ready shared future so
    // that later callers see it just as they would a worker's load.
    std::promise<std::shared_ptr<MixerSound>> ready;
    ready.set_value(loadLogged(path));
    Pending pending = ready.get_future().share();
    _entries.emplace(path, pending);
    return pending.get();
}

std::shared_ptr<MixerSound> SoundCache::peek(const std::string& path, State& state) const {
    auto found = _entries.find(path);
    if (found == _entries.end()) {
        state = State::Unknown;
        return nullptr;
    }
    // A zero wait only polls, so peek never blocks on the worker.
    if (found->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        state = State::Loading;
        return nullptr;
    }
    std::shared_ptr<MixerSound> sound = found->second.get();
    state = sound ? State::Ready : State::Failed;
    return sound;
}

void SoundCache::preload(const std::string& path, std::function<void(bool)> done) {
    Pending pending;
    auto found = _entries.find(path);
    if (found != _entries.end()) {
        pending = found->second;
    } else {
        pending = startLoad(path);
        _entries.emplace(path, pending);
    }
    // Queued behind the load itself, so it only waits when the load is the job just before it.
    _worker->post([pending, done = std::move(done)]() mutable {
        const bool ok = pending.get() != nullptr;
        // The result goes back through the main-thread queue, so `done` runs on the thread that
        // owns the cache.
        postToMainThread([done = std::move(done), ok] { done(ok); });
    });
}

SoundCache::Pending SoundCache::startLoad(const std::string& path) {
    // The promise is shared so that the posted job can fulfil it after this call has returned.
    auto promise = std::make_shared<std::promise<std::shared_ptr<MixerSound>>>();
    Pending pending = promise->get_future().share();
    _worker->post([promise, path] { promise->set_value(loadLogged(path)); });
    return pending;
}

void SoundCache::forget(std::unordered_map<std::string, Pending>::iterator entry) {
    // While held, nothing may be freed here, so the future is kept until release(). Otherwise the
    // wait makes sure any load has ended before the entry is erased.
    if (_held) {
        _forgotten.push_back(std::move(entry->second));
    } else {
        entry->second.wait();
    }
    _entries.erase(entry);
}

void SoundCache::remove(const std::string& path) {
    auto found = _entries.find(path);
    if (found != _entries.end()) {
        forget(found);
    }
}

void SoundCache::clear() {
    // The first entry is taken each time because forget() erases the entry its iterator points to.
    while (!_entries.empty()) {
        forget(_entries.begin());
    }
}

void SoundCache::hold() {
    _held = true;
    _worker->hold();
}

void SoundCache::awaitIdle() {
    _worker->awaitIdle();
}

void SoundCache::release() {
    _held = false;
    // A load still pending finishes later on the worker, which frees its sound there if nothing else
    // wants it by then.
    _forgotten.clear();
    _worker->release();
}

}  // namespace cocos2d::audio
