#include "audio/mixer/MixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <utility>

#include "engine/base/Log.h"

namespace cocos2d::audio {
namespace {

// About 23 ms at 44.1 kHz: the step at which the music's volume, pause and end take effect (and an
// effect's, where the effects share the music's device).
constexpr int kMusicChunkFrames = 1024;
// About 12 ms: the longest an effect waits for its device's next buffer.
constexpr int kEffectsChunkFrames = 512;
// How long an open waits for its device's first buffer before it goes on regardless.
constexpr Uint32 kFirstBufferWaitMs = 1000;
// Device ids SDL hands out for devices opened with SDL_OpenAudioDevice start at 2.
constexpr SDL_AudioDeviceID kLastDeviceId = 64;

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

// Until the device's audio thread has filled a first buffer, and so is past its start, where SDL reads
// hints and the environment: only then may the stage be set for the next device.
void awaitFirstBuffer(const std::atomic<std::uint64_t>& buffers) {
    const Uint32 until = SDL_GetTicks() + kFirstBufferWaitMs;
    while (buffers.load() == 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        SDL_Delay(1);
    }
}

}  // namespace

MixerDevice::MixerDevice(EffectsMixer::FinishedHandler effectFinished)
    : _effects(std::make_unique<EffectsMixer>(kOutputChannels, kFrequency, std::move(effectFinished))) {}

MixerDevice::~MixerDevice() {
    closeOutputs();
    if (_mixerInitialised) {
        Mix_Quit();
    }
}

bool MixerDevice::open(std::string& error) {
    if (_musicOpen) {
        return true;
    }
    std::string defaultError;
    if (openOn(nullptr, defaultError)) {
        return true;
    }
    // No usable device (no sound card, CI): the dummy driver keeps the mixers and their timing.
    std::string dummyError;
    if (!openOn("dummy", dummyError)) {
        error = "default device: " + defaultError + "; dummy driver: " + dummyError;
        return false;
    }
    logAt(LogLevel::Warning, "AudioEngine: no audio device (%s); playing silently on the dummy driver",
          defaultError.c_str());
    return true;
}

bool MixerDevice::openOn(const char* driver, std::string& error) {
    // All on this thread, before the sound has threads of its own that read the environment: the
    // decode worker starts with the first preload, once the outputs are open.
    OutputSetup setup(driver);
    if (!startDriver(driver, error)) {
        return false;
    }
    setup.prepare(_driver, OutputSetup::Stream::Music);
    if (!openMusic(error)) {
        return false;
    }
    setup.prepare(_driver, OutputSetup::Stream::Effects);
    std::string effectsError;
    if (openEffects(effectsError)) {
        logAt(LogLevel::Info, "AudioEngine: music and effects on devices of their own (%s)", _driver.c_str());
        return true;
    }
    // One stream for both, as prompt as the effects need it: a stream the server holds deep opens again.
    if (setup.queueSet()) {
        closeOutputs();
        if (!startDriver(driver, error)) {
            return false;
        }
        setup.prepare(_driver, OutputSetup::Stream::MusicAndEffects);
        if (!openMusic(error)) {
            return false;
        }
    }
    shareMusicDevice();
    logAt(LogLevel::Info, "AudioEngine: effects share the music's device (%s: %s)", _driver.c_str(),
          effectsError.c_str());
    return true;
}

bool MixerDevice::startDriver(const char* driver, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    _driverStarted = true;
    // Someone else holding the audio subsystem keeps its driver through the init above.
    const char* current = SDL_GetCurrentAudioDriver();
    if (driver && (!current || std::strcmp(current, driver) != 0) && SDL_AudioInit(driver) != 0) {
        error = SDL_GetError();
        closeOutputs();
        return false;
    }
    current = SDL_GetCurrentAudioDriver();
    _driver = current ? current : "";
    // SDL_mixer stores a pause as the tick count at that moment, so a pause given while SDL's clock
    // still reads 0 (right after the first SDL init) would be taken for no pause at all.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    if (!_mixerInitialised) {
        // MP3 through SDL2_mixer's own decoders; a failure here only shows when an MP3 is played. Kept
        // until the end: the decoders of sounds already loaded stay in use across a reopen.
        Mix_Init(MIX_INIT_MP3);
        _mixerInitialised = true;
    }
    return true;
}

bool MixerDevice::openMusic(std::string& error) {
    _musicBuffers.store(0);
    // The exact format the effects mixer adds into, whatever the hardware's: SDL converts. Sounds
    // decoded for one opening stay right for the next.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kMusicChunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        closeOutputs();
        return false;
    }
    _musicOpen = true;
    // SDL2_mixer keeps its device's id to itself; it is the one device open now.
    _musicDevice = 0;
    for (SDL_AudioDeviceID id = 1; id <= kLastDeviceId && _musicDevice == 0; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) {
            _musicDevice = id;
        }
    }
    // The music stream only: SDL2_mixer's own channels are not used.
    Mix_AllocateChannels(0);
    Mix_SetPostMix(afterMusicMix, this);
    awaitFirstBuffer(_musicBuffers);
    return true;
}

bool MixerDevice::openEffects(std::string& error) {
    _effectsBuffers.store(0);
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
    awaitFirstBuffer(_effectsBuffers);
    return true;
}

void MixerDevice::shareMusicDevice() {
    Mix_SetPostMix(effectsIntoMusic, this);
}

void MixerDevice::closeOutputs() {
    if (_effectsDevice != 0) {
        SDL_CloseAudioDevice(_effectsDevice);
        _effectsDevice = 0;
    }
    if (_musicOpen) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        _musicOpen = false;
        _musicDevice = 0;
    }
    if (_driverStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _driverStarted = false;
        _driver.clear();
    }
}

bool MixerDevice::deviceLost() const {
    auto stopped = [](std::uint32_t device) {
        return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
    };
    return stopped(_musicDevice) || stopped(_effectsDevice);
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
