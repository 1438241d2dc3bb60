#include "audio/mixer/MixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "audio/MainThreadQueue.h"
#include "engine/base/Log.h"

namespace cocos2d::audio {
namespace {

// What the stream's finished hook reads on the audio thread: the token of the playback the stream
// carries. Written on the main thread before a playback starts, cleared when it is released. (The
// effects mixer keeps each channel's token itself.)
std::atomic<std::uint64_t> g_streamToken{0};
// Never reset, so a token posted before an end() cannot match a voice of a later backend.
std::atomic<std::uint64_t> g_nextToken{1};
// The open backend, and the number the next one gets; main thread only.
MixerBackend* g_active = nullptr;
std::uint64_t g_nextSerial = 1;

// The waits before each try at a lost device after the first, which is made at once: a restarting
// server is usually back within a second or two. From the last on, the device is tried that often for
// as long as the game runs; a try that fails takes a millisecond of the device worker's time.
constexpr double kRetrySeconds[] = {0.25, 0.5, 1.0, 2.0};

void effectFinished(std::uint64_t token) {
    postToMainThread([token] { MixerBackend::playbackFinished(token); });
}

void SDLCALL streamFinished() {
    const std::uint64_t token = g_streamToken.load();
    if (token != 0) {
        postToMainThread([token] { MixerBackend::playbackFinished(token); });
    }
}

// On the thread that reports it: SDL's audio thread of a device whose sound server went away.
int SDLCALL deviceRemoved(void*, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 && event->adevice.which != 0) {
        postToMainThread([] { MixerBackend::outputRemoved(); });
    }
    return 1;
}

int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

MixerBackend::MixerBackend(VoiceListener& listener)
    : _listener(listener),
      _serial(g_nextSerial++),
      _device(effectFinished),
      _deviceWorker(std::make_unique<AudioWorker>()) {}

std::unique_ptr<MixerBackend> MixerBackend::open(VoiceListener& listener, std::string& error) {
    std::unique_ptr<MixerBackend> backend(new MixerBackend(listener));
    if (!backend->_device.open(error)) {
        return nullptr;
    }
    backend->_driver = backend->_device.driverName();
    backend->_layout = backend->_device.layout();
    g_streamToken.store(0);
    g_active = backend.get();
    Mix_HookMusicFinished(streamFinished);
    SDL_AddEventWatch(deviceRemoved, nullptr);
    return backend;
}

MixerBackend::~MixerBackend() {
    // The step under way ends first, a wait for a retry is cut short; from then on no other thread makes
    // an SDL audio call.
    _deviceWorker.reset();
    if (g_active == this) {
        g_active = nullptr;
    }
    SDL_DelEventWatch(deviceRemoved, nullptr);
    Mix_HookMusicFinished(nullptr);
    if (_device.isOpen()) {
        Mix_HaltMusic();
    }
    // From here no audio thread reads a sample of a sound the cache is about to free.
    _device.effects().haltAll();
    g_streamToken.store(0);
    // The members go next: the sounds dropped meanwhile and the voices' sounds, the cache (it drops
    // loads not yet started and frees the sounds), then the device closes.
}

template <typename Step>
void MixerBackend::postStep(Step step) const {
    postToMainThread([serial = _serial, step = std::move(step)]() mutable {
        if (g_active && g_active->_serial == serial) {
            step(*g_active);
        }
    });
}

void MixerBackend::playbackFinished(std::uint64_t token) {
    if (g_active) {
        g_active->onPlaybackFinished(token);
    }
}

void MixerBackend::outputRemoved() {
    if (g_active) {
        g_active->outputLost();
    }
}

bool MixerBackend::load(const std::string& path) {
    if (_outputsOpen) {
        return _cache.get(path) != nullptr;
    }
    // Loaded once the outputs are open; what is known to fail fails now.
    SoundCache::State state;
    _cache.peek(path, state);
    return state != SoundCache::State::Failed;
}

void MixerBackend::loadAsync(const std::string& path, std::function<void(bool)> done) {
    _cache.preload(path, std::move(done));
}

void MixerBackend::unload(const std::string& path) {
    _cache.remove(path);
}

void MixerBackend::unloadAll() {
    _cache.clear();
}

bool MixerBackend::startVoice(int audioId, const std::string& path, bool loop, float volume,
                              float& duration) {
    std::shared_ptr<MixerSound> sound;
    if (_outputsOpen) {
        sound = _cache.get(path);
        if (!sound) {
            return false;
        }
    } else {
        SoundCache::State state;
        sound = _cache.peek(path, state);
        if (state == SoundCache::State::Failed) {
            return false;
        }
    }
    Voice voice;
    voice.path = path;
    voice.sound = std::move(sound);
    voice.volume = volume;
    voice.loop = loop;
    if (!startPlayback(audioId, voice, loop, 0.0)) {
        if (!_outputsOpen && voice.sound) {
            _retired.push_back(std::move(voice.sound));
        }
        return false;
    }
    duration = voice.sound ? voice.sound->duration() : -1.0f;
    _voices.emplace(audioId, std::move(voice));
    return true;
}

bool MixerBackend::startPlayback(int audioId, Voice& voice, bool loop, double position, bool paused) {
    voice.playingLoop = loop;
    voice.paused = paused;
    voice.waiting = false;
    if (!voice.sound) {
        voice.waiting = true;
        setClock(voice, position);
        return true;
    }
    const int loops = loop ? -1 : 0;
    if (voice.sound->isStream() && streamIsFree()) {
        // A stream that played on a channel while the stream was busy gives its channel back.
        if (voice.channel >= 0) {
            _device.effects().halt(voice.channel);
            _channelVoice[static_cast<size_t>(voice.channel)] = 0;
            voice.channel = -1;
        }
        const std::uint64_t token = claimToken(audioId, voice);
        _streamVoice = audioId;
        voice.onStream = true;
        setClock(voice, position);
        if (!_outputsOpen) {
            return true;
        }
        // Halt whatever the stream still holds while the hook finds no token, so that its end can
        // never be taken for the new playback's.
        g_streamToken.store(0);
        Mix_HaltMusic();
        g_streamToken.store(token);
        // A paused start is silent until the pause, which the audio thread may mix a buffer before.
        Mix_VolumeMusic(paused ? 0 : mixVolume(voice.volume));
        if (Mix_FadeInMusicPos(voice.sound->music(), loops, 0, position) != 0) {
            logAt(LogLevel::Warning, "AudioEngine: [%s] cannot be streamed: %s", voice.path.c_str(),
                  Mix_GetError());
            g_streamToken.store(0);
            _voiceByToken.erase(token);
            voice.token = 0;
            voice.onStream = false;
            _streamVoice = 0;
            return false;
        }
        if (paused) {
            Mix_PauseMusic();
            Mix_VolumeMusic(mixVolume(voice.volume));
        }
        return true;
    }
    if (!_outputsOpen && voice.sound->isStream()) {
        // A stream's sound on a channel is decoded whole first, which waits for the outputs.
        voice.waiting = true;
        setClock(voice, position);
        return true;
    }
    Mix_Chunk* chunk = voice.sound->chunk();
    if (!chunk) {
        return false;
    }
    const int channel = voice.channel >= 0 ? voice.channel : freeChannel();
    if (channel < 0) {
        logAt(LogLevel::Warning, "AudioEngine: [%s] not played: all %d channels are busy", voice.path.c_str(),
              EffectsMixer::kChannelCount);
        return false;
    }
    // Chunks are decoded into the device's format: interleaved 16-bit frames.
    const size_t frames = chunk->alen / (sizeof(std::int16_t) * MixerDevice::kOutputChannels);
    _device.effects().play(channel, reinterpret_cast<const std::int16_t*>(chunk->abuf), frames, voice.volume,
                           loop, claimToken(audioId, voice), paused);
    _channelVoice[static_cast<size_t>(channel)] = audioId;
    voice.channel = channel;
    voice.onStream = false;
    setClock(voice, 0.0);
    return true;
}

void MixerBackend::setClock(Voice& voice, double position) {
    const Clock::time_point now = Clock::now();
    voice.startedAt =
        now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(position));
    voice.pausedFor = Clock::duration::zero();
    voice.pausedAt = now;
}

std::uint64_t MixerBackend::claimToken(int audioId, Voice& voice) {
    if (voice.token != 0) {
        _voiceByToken.erase(voice.token);
    }
    voice.token = g_nextToken.fetch_add(1);
    _voiceByToken.emplace(voice.token, audioId);
    return voice.token;
}

bool MixerBackend::streamIsFree() {
    if (_streamVoice == 0) {
        return true;
    }
    if (!_outputsOpen) {
        return false;
    }
    // The stream's sound may have ended with its finish still on the way to the main thread: the
    // stream is free, and that voice keeps its token so its finish is still reported.
    if (Mix_PlayingMusic() == 0) {
        auto found = _voices.find(_streamVoice);
        if (found != _voices.end()) {
            found->second.onStream = false;
        }
        _streamVoice = 0;
        return true;
    }
    return false;
}

int MixerBackend::freeChannel() const {
    for (int channel = 0; channel < EffectsMixer::kChannelCount; ++channel) {
        if (_channelVoice[static_cast<size_t>(channel)] == 0) {
            return channel;
        }
    }
    return -1;
}

void MixerBackend::haltPlayback(Voice& voice) {
    // The stream's hook that the halt itself triggers finds no token, and a finish already posted
    // finds no voice for its token.
    if (voice.token != 0) {
        _voiceByToken.erase(voice.token);
        voice.token = 0;
    }
    if (voice.channel >= 0) {
        _device.effects().halt(voice.channel);
        _channelVoice[static_cast<size_t>(voice.channel)] = 0;
        voice.channel = -1;
    }
    if (voice.onStream) {
        g_streamToken.store(0);
        if (_outputsOpen) {
            Mix_HaltMusic();
        }
        _streamVoice = 0;
        voice.onStream = false;
    }
    voice.waiting = false;
}

void MixerBackend::forget(std::unordered_map<int, Voice>::iterator voice) {
    if (!_outputsOpen && voice->second.sound) {
        _retired.push_back(std::move(voice->second.sound));
    }
    _voices.erase(voice);
}

void MixerBackend::stopVoice(int audioId) {
    auto found = _voices.find(audioId);
    if (found == _voices.end()) {
        return;
    }
    haltPlayback(found->second);
    forget(found);
}

void MixerBackend::onPlaybackFinished(std::uint64_t token) {
    auto byToken = _voiceByToken.find(token);
    if (byToken == _voiceByToken.end()) {
        return;
    }
    const int audioId = byToken->second;
    auto found = _voices.find(audioId);
    if (found == _voices.end()) {
        _voiceByToken.erase(byToken);
        return;
    }
    Voice& voice = found->second;
    // A loop switched on after the start: the sound plays again from the beginning, looping now.
    if (voice.loop) {
        if (voice.onStream) {
            g_streamToken.store(0);
            _streamVoice = 0;
            voice.onStream = false;
        }
        if (startPlayback(audioId, voice, true, 0.0, voice.paused)) {
            return;
        }
    }
    haltPlayback(voice);
    forget(found);
    // Last: the engine runs the finish callback, which may start or stop other sounds.
    _listener.voiceEnded(audioId);
}

void MixerBackend::pauseVoice(int audioId) {
    auto found = _voices.find(audioId);
    if (found == _voices.end() || found->second.paused) {
        return;
    }
    Voice& voice = found->second;
    if (voice.channel >= 0) {
        _device.effects().setPaused(voice.channel, true);
    } else if (voice.onStream && _outputsOpen) {
        Mix_PauseMusic();
    }
    voice.paused = true;
    voice.pausedAt = Clock::now();
}

void MixerBackend::resumeVoice(int audioId) {
    auto found = _voices.find(audioId);
    if (found == _voices.end() || !found->second.paused) {
        return;
    }
    Voice& voice = found->second;
    voice.pausedFor += Clock::now() - voice.pausedAt;
    voice.paused = false;
    if (voice.channel >= 0) {
        _device.effects().setPaused(voice.channel, false);
    } else if (voice.onStream && _outputsOpen) {
        Mix_ResumeMusic();
        if (voice.loop != voice.playingLoop) {
            setVoiceLoop(audioId, voice.loop);
        }
    }
}

void MixerBackend::setVoiceVolume(int audioId, float volume) {
    auto found = _voices.find(audioId);
    if (found == _voices.end()) {
        return;
    }
    Voice& voice = found->second;
    voice.volume = volume;
    if (voice.channel >= 0) {
        _device.effects().setVolume(voice.channel, volume);
    } else if (voice.onStream && _outputsOpen) {
        Mix_VolumeMusic(mixVolume(volume));
    }
}

void MixerBackend::setVoiceLoop(int audioId, bool loop) {
    auto found = _voices.find(audioId);
    if (found == _voices.end()) {
        return;
    }
    Voice& voice = found->second;
    voice.loop = loop;
    if (voice.channel >= 0) {
        // Switched off, the pass under way plays out and the voice ends; switched on after a start
        // without loop, the voice starts again when this pass ends (on the stream, if it is a stream
        // and the stream is free by then).
        if (voice.playingLoop) {
            _device.effects().setLoop(voice.channel, loop);
        }
        return;
    }
    if (voice.paused || !voice.onStream || voice.playingLoop == loop) {
        return;  // applied on resume, or when the voice starts
    }
    if (!_outputsOpen) {
        voice.playingLoop = loop;  // it starts with it when the outputs are open
        return;
    }
    // The stream's loop count is fixed at its start: play on from the same place with the new one.
    double position = Mix_GetMusicPosition(voice.sound->music());
    if (position < 0.0) {
        position = elapsedSeconds(voice);
    }
    g_streamToken.store(0);
    _streamVoice = 0;
    voice.onStream = false;
    if (!startPlayback(audioId, voice, loop, position)) {
        haltPlayback(voice);
    }
}

double MixerBackend::elapsedSeconds(const Voice& voice) const {
    const Clock::time_point now = voice.paused ? voice.pausedAt : Clock::now();
    return std::chrono::duration<double>(now - voice.startedAt - voice.pausedFor).count();
}

float MixerBackend::voicePosition(int audioId) {
    auto found = _voices.find(audioId);
    if (found == _voices.end()) {
        return -1.0f;
    }
    const Voice& voice = found->second;
    if (voice.channel >= 0) {
        return static_cast<float>(_device.effects().position(voice.channel));
    }
    if (voice.onStream && _outputsOpen) {
        const double position = Mix_GetMusicPosition(voice.sound->music());
        if (position >= 0.0) {
            return static_cast<float>(position);
        }
    }
    const double duration = voice.sound ? voice.sound->duration() : -1.0;
    double elapsed = elapsedSeconds(voice);
    if (duration > 0.0) {
        elapsed = voice.playingLoop ? std::fmod(elapsed, duration) : std::min(elapsed, duration);
    }
    return static_cast<float>(elapsed);
}

float MixerBackend::voiceDuration(int audioId) {
    auto found = _voices.find(audioId);
    return found != _voices.end() && found->second.sound ? found->second.sound->duration() : -1.0f;
}

void MixerBackend::outputLost() {
    if (!_outputsOpen || _standIn || !_device.deviceLost()) {
        return;
    }
    logAt(LogLevel::Warning,
          "AudioEngine: the sound device was lost (%s); the game goes on silently until it can be opened "
          "again",
          _driver.c_str());
    _retries = 0;
    moveOutputs(Destination::Device);
}

void MixerBackend::moveOutputs(Destination to) {
    ++_moves;
    SDL_DelEventWatch(deviceRemoved, nullptr);
    detachStream();
    _outputsOpen = false;
    _cache.hold();
    _deviceWorker->post([this, to] {
        // Nothing loads or frees a sound from here until the outputs are open again.
        _cache.awaitIdle();
        _device.closeOutputs();
        postStep([to](MixerBackend& self) { self.outputsClosed(to); });
    });
}

void MixerBackend::outputsClosed(Destination to) {
    const std::string driver = to == Destination::Device ? _driver : std::string("dummy");
    const bool ownDevices = to == Destination::Device && _layout == MixerDevice::Layout::OwnDevices;
    _setup = std::make_unique<OutputSetup>(driver.c_str());
    _setup->prepare(driver, ownDevices ? OutputSetup::Stream::Music : OutputSetup::Stream::MusicAndEffects);
    _deviceWorker->post([this, to, driver, ownDevices] {
        std::string error;
        const bool ok = _device.startDriver(driver.c_str(), error) && _device.openMusic(error);
        if (ok && !ownDevices) {
            _device.shareMusicDevice();
        }
        postStep([to, ok](MixerBackend& self) { self.musicOpened(to, ok); });
    });
}

void MixerBackend::musicOpened(Destination to, bool ok) {
    if (!ok) {
        _setup.reset();
        if (to == Destination::Device) {
            outputsClosed(Destination::StandIn);
        } else {
            // Not even the dummy driver: the voices wait, and the device is tried again.
            logAt(LogLevel::Warning, "AudioEngine: no output opens, not even SDL's dummy driver");
            scheduleRetry();
        }
        return;
    }
    if (to == Destination::Device && _layout == MixerDevice::Layout::OwnDevices) {
        _setup->prepare(_device.driverName(), OutputSetup::Stream::Effects);
        _deviceWorker->post([this] {
            std::string error;
            const bool opened = _device.openEffects(error);
            if (!opened) {
                _device.closeOutputs();
            }
            postStep([opened](MixerBackend& self) { self.effectsOpened(opened); });
        });
        return;
    }
    _setup.reset();
    outputsOpened(to);
}

void MixerBackend::effectsOpened(bool ok) {
    _setup.reset();
    if (ok) {
        outputsOpened(Destination::Device);
    } else {
        outputsClosed(Destination::StandIn);
    }
}

void MixerBackend::outputsOpened(Destination to) {
    _outputsOpen = true;
    _standIn = to == Destination::StandIn;
    _retired.clear();
    _cache.release();
    Mix_HookMusicFinished(streamFinished);
    SDL_AddEventWatch(deviceRemoved, nullptr);
    restartVoices();
    if (_standIn) {
        scheduleRetry();
    } else if (_device.deviceLost()) {
        // Gone again before it was watched: this try failed too.
        moveOutputs(Destination::StandIn);
    } else {
        logAt(LogLevel::Info, "AudioEngine: the sound device is back (%s)", _driver.c_str());
        _retries = 0;
    }
}

void MixerBackend::scheduleRetry() {
    const size_t last = sizeof kRetrySeconds / sizeof kRetrySeconds[0] - 1;
    const double wait = kRetrySeconds[std::min(_retries, last)];
    ++_retries;
    _deviceWorker->postAfter(
        wait, [this, moves = _moves] { postStep([moves](MixerBackend& self) { self.retryDue(moves); }); });
}

void MixerBackend::retryDue(std::uint64_t moves) {
    if (moves != _moves) {
        return;
    }
    if (_outputsOpen) {
        if (_standIn) {
            moveOutputs(Destination::Device);
        }
    } else {
        // Closed since not even the stand-in opened: the worker is idle, the cache held.
        ++_moves;
        outputsClosed(Destination::Device);
    }
}

void MixerBackend::detachStream() {
    if (_streamVoice == 0) {
        return;
    }
    auto found = _voices.find(_streamVoice);
    if (found == _voices.end()) {
        _streamVoice = 0;
        return;
    }
    Voice& voice = found->second;
    // Its end, once SDL2_mixer knows of it, has been posted with its token and is still reported.
    const bool playing = Mix_PlayingMusic() != 0;
    // The halt as the outputs close posts nothing.
    g_streamToken.store(0);
    if (!playing) {
        voice.onStream = false;
        _streamVoice = 0;
        return;
    }
    double position = Mix_GetMusicPosition(voice.sound->music());
    if (position < 0.0) {
        position = elapsedSeconds(voice);
    }
    const bool paused = voice.paused;
    setClock(voice, position);
    voice.paused = paused;
}

void MixerBackend::restartVoices() {
    std::vector<int> order;
    for (const auto& [audioId, voice] : _voices) {
        if ((voice.onStream || voice.waiting) && audioId != _streamVoice) {
            order.push_back(audioId);
        }
    }
    // The stream's voice first, so that it keeps the stream; then in the order they started.
    std::sort(order.begin(), order.end());
    if (_streamVoice != 0) {
        order.insert(order.begin(), _streamVoice);
        auto found = _voices.find(_streamVoice);
        if (found != _voices.end()) {
            found->second.onStream = false;
        }
        _streamVoice = 0;
    }
    std::vector<int> ended;
    for (int audioId : order) {
        auto found = _voices.find(audioId);
        if (found == _voices.end()) {
            continue;
        }
        Voice& voice = found->second;
        if (!voice.sound) {
            voice.sound = _cache.get(voice.path);
        }
        double position = elapsedSeconds(voice);
        const double duration = voice.sound ? voice.sound->duration() : -1.0;
        bool plays = voice.sound != nullptr;
        if (plays && duration > 0.0 && position >= duration) {
            plays = voice.loop;
            position = plays ? std::fmod(position, duration) : position;
        }
        voice.onStream = false;
        voice.waiting = false;
        if (!plays || !startPlayback(audioId, voice, voice.loop, position, voice.paused)) {
            ended.push_back(audioId);
        }
    }
    // Last: the engine runs the finish callbacks, which may start or stop other sounds.
    for (int audioId : ended) {
        auto found = _voices.find(audioId);
        if (found != _voices.end()) {
            haltPlayback(found->second);
            forget(found);
            _listener.voiceEnded(audioId);
        }
    }
}

}  // namespace cocos2d::audio
