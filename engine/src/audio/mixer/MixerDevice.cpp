#include "audio/mixer/MixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <utility>

#include "audio/mixer/PulseQueue.h"
#include "engine/base/Log.h"

namespace cocos2d::audio {
namespace {

// About 23 ms at 44.1 kHz: the step at which the music's volume, pause and end take effect (and an
// effect's, where the effects share the music's device).
constexpr int kMusicChunkFrames = 1024;
// About 12 ms: the longest an effect waits for its device's next buffer.
constexpr int kEffectsChunkFrames = 512;
// How much the sound server holds ahead of each stream (PulseQueue). The music's rides out the
// longest stalls of our audio threads seen on a desktop loaded to about twice its cores (100 to
// 150 ms), and a stream that starts or pauses that much later is not noticed. The effects' keeps
// each effect well under 0.1 s from its cause. Where the effects share the music's device, the
// shared stream must be as prompt as the effects: it gets theirs.
constexpr int kMusicQueueMilliseconds = 300;
constexpr int kEffectsQueueMilliseconds = 60;
// How long an open waits for its device's first buffer before it goes on regardless.
constexpr Uint32 kFirstBufferWaitMs = 1000;

void SDLCALL afterMusicMix(void* device, Uint8* stream, int length) {
    static_cast<MixerDevice*>(device)->musicMixed(stream, length);
}

void SDLCALL effectsWanted(void* device, Uint8* stream, int length) {
    static_cast<MixerDevice*>(device)->fillEffects(stream, length);
}

// The effects where they share the music's device: mixed into its stream before it is metered.
void SDLCALL effectsIntoMusic(void* device, Uint8* stream, int length) {
    auto* self = static_cast<MixerDevice*>(device);
    if (length > 0) {
        self->effects().mixInto(
            reinterpret_cast<std::int16_t*>(stream),
            static_cast<size_t>(length) / (sizeof(std::int16_t) * MixerDevice::kOutputChannels));
    }
    self->musicMixed(stream, length);
}

// Until the device's audio thread has filled a first buffer, and so is past its start.
void awaitFirstBuffer(const std::atomic<std::uint64_t>& buffers) {
    const Uint32 until = SDL_GetTicks() + kFirstBufferWaitMs;
    while (buffers.load() == 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        SDL_Delay(1);
    }
}

}  // namespace

bool MixerDevice::open(EffectsMixer::FinishedHandler effectFinished, std::string& error) {
    if (_open) {
        return true;
    }
    std::string defaultError;
    if (openWithDriver(nullptr, effectFinished, defaultError)) {
        return true;
    }
    // No usable device (no sound card, CI): the dummy driver keeps the mixers and their timing.
    std::string dummyError;
    if (!openWithDriver("dummy", std::move(effectFinished), dummyError)) {
        error = "default device: " + defaultError + "; dummy driver: " + dummyError;
        return false;
    }
    logAt(LogLevel::Warning, "AudioEngine: no audio device (%s); playing silently on the dummy driver",
          defaultError.c_str());
    return true;
}

bool MixerDevice::openWithDriver(const char* driver, EffectsMixer::FinishedHandler effectFinished,
                                 std::string& error) {
    if (driver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!initialised) {
        error = SDL_GetError();
        return false;
    }
    // Someone else holding the audio subsystem keeps its driver through the init above.
    const char* current = SDL_GetCurrentAudioDriver();
    if (driver && (!current || std::strcmp(current, driver) != 0) && SDL_AudioInit(driver) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    current = SDL_GetCurrentAudioDriver();
    _driver = current ? current : "";
    // SDL_mixer stores a pause as the tick count at that moment, so a pause given while SDL's clock
    // still reads 0 (right after the first SDL init) would be taken for no pause at all.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    // MP3 through SDL2_mixer's own decoders; a failure here only shows when an MP3 is played.
    Mix_Init(MIX_INIT_MP3);
    _effects = std::make_unique<EffectsMixer>(kOutputChannels, kFrequency, std::move(effectFinished));
    _meter.reset();
    bool deep = false;
    std::string effectsError;
    bool opened = openMusic(kMusicQueueMilliseconds, deep, error);
    if (opened && openEffectsDevice(effectsError)) {
        logAt(LogLevel::Info, "AudioEngine: music and effects on devices of their own (%s)", _driver.c_str());
    } else if (opened) {
        // One stream for both, as prompt as the effects need it.
        if (deep) {
            closeDevices();
            opened = openMusic(kEffectsQueueMilliseconds, deep, error);
        }
        if (opened) {
            Mix_SetPostMix(effectsIntoMusic, this);
            logAt(LogLevel::Info, "AudioEngine: effects share the music's device (%s: %s)", _driver.c_str(),
                  effectsError.c_str());
        }
    }
    if (!opened) {
        _effects.reset();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _driver.clear();
        return false;
    }
    _bytesPerSecond = static_cast<double>(kFrequency) * kOutputChannels * sizeof(std::int16_t);
    _open = true;
    return true;
}

bool MixerDevice::openMusic(int queueMilliseconds, bool& queueSet, std::string& error) {
    _musicBuffers.store(0);
    PulseQueue queue(_driver, queueMilliseconds);
    queueSet = queue.isSet();
    // The exact format the effects mixer adds into, whatever the hardware's: SDL converts.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kMusicChunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        return false;
    }
    _musicOpen = true;
    // The music stream only: SDL2_mixer's own channels are not used.
    Mix_AllocateChannels(0);
    Mix_SetPostMix(afterMusicMix, this);
    if (queue.isSet()) {
        awaitFirstBuffer(_musicBuffers);
    }
    return true;
}

bool MixerDevice::openEffectsDevice(std::string& error) {
    _effectsBuffers.store(0);
    PulseQueue queue(_driver, kEffectsQueueMilliseconds);
    SDL_AudioSpec wanted{};
    wanted.freq = kFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kEffectsChunkFrames;
    wanted.callback = effectsWanted;
    wanted.userdata = this;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        error = SDL_GetError();
        return false;
    }
    _effectsDevice = device;
    SDL_PauseAudioDevice(device, 0);
    if (queue.isSet()) {
        awaitFirstBuffer(_effectsBuffers);
    }
    return true;
}

void MixerDevice::closeDevices() {
    if (_effectsDevice != 0) {
        SDL_CloseAudioDevice(_effectsDevice);
        _effectsDevice = 0;
    }
    if (_musicOpen) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        _musicOpen = false;
    }
}

void MixerDevice::close() {
    if (!_open) {
        return;
    }
    closeDevices();
    _effects.reset();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
    _driver.clear();
}

void MixerDevice::musicMixed(std::uint8_t* stream, int length) {
    if (length > 0) {
        _meter.measure(reinterpret_cast<const std::int16_t*>(stream),
                       static_cast<size_t>(length) / sizeof(std::int16_t));
    }
    _musicBuffers.fetch_add(1);
}

void MixerDevice::fillEffects(std::uint8_t* stream, int length) {
    if (length > 0) {
        std::memset(stream, 0, static_cast<size_t>(length));
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        const size_t count = static_cast<size_t>(length) / sizeof(std::int16_t);
        _effects->mixInto(samples, count / kOutputChannels);
        _meter.measure(samples, count);
    }
    _effectsBuffers.fetch_add(1);
}

}  // namespace cocos2d::audio
