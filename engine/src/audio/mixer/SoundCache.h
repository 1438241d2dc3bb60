#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/mixer/AudioWorker.h"
#include "audio/mixer/MixerSound.h"

namespace cocos2d::audio {

// The files made ready so far, by path, including those that failed (so each failure is logged
// once) and those still loading on the worker. Main thread.
//
// Loading and freeing a sound are SDL2_mixer calls, which must not meet the outputs' opening or
// closing on another thread: while the outputs move, the cache is held (hold(), release()). The
// worker then starts no load, and the main thread neither loads nor frees anything: get() is not
// called, and the sounds of files forgotten meanwhile are freed on release().
class SoundCache {
public:
    enum class State { Ready, Loading, Failed, Unknown };

    SoundCache();
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;
    // Drops loads not yet started before the sounds are freed.
    ~SoundCache();

    // The ready sound, loading it now or waiting for its load on the worker. Null when the file
    // cannot be played. Not while held.
    std::shared_ptr<MixerSound> get(const std::string& path);
    // The sound if it is ready, without loading or waiting; `state` says what else.
    std::shared_ptr<MixerSound> peek(const std::string& path, State& state) const;
    // Loads on the worker unless already cached; `done` runs later on the main thread.
    void preload(const std::string& path, std::function<void(bool)> done);
    // Forgets the file, waiting for a load in flight unless held.
    void remove(const std::string& path);
    void clear();

    void hold();
    // Any thread: until no load runs, which after hold() stays so.
    void awaitIdle();
    void release();

private:
    using Pending = std::shared_future<std::shared_ptr<MixerSound>>;

    Pending startLoad(const std::string& path);
    void forget(std::unordered_map<std::string, Pending>::iterator entry);

    std::unordered_map<std::string, Pending> _entries;
    bool _held = false;
    // Forgotten while held, freed on release().
    std::vector<Pending> _forgotten;
    // Declared last so that it stops, dropping jobs, before the entries go. Its thread starts with the
    // first load.
    std::unique_ptr<AudioWorker> _worker;
};

}  // namespace cocos2d::audio
