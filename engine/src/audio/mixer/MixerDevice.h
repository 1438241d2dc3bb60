#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/mixer/EffectsMixer.h"
#include "audio/mixer/PeakMeter.h"

namespace cocos2d::audio {

// The sound's outputs: SDL2_mixer on one device for the music stream, and the effects mixer on a
// second device of its own. A sound server keeps the two streams apart: the music's deep, so that a
// busy desktop that holds up our audio threads for a while does not run it dry, the effects' shallow,
// so that an effect is heard soon after its cause. Where the driver cannot open a second device
// (SDL's dummy and disk drivers never do), the effects are mixed into SDL2_mixer's stream instead,
// which is then kept shallow.
//
// The devices open on the default driver, else on SDL's dummy driver, which runs the same mixers in
// real time without a sound card. One at a time per process.
class MixerDevice {
public:
    static constexpr int kFrequency = 44100;
    // Interleaved 16-bit samples, whatever the hardware: SDL converts.
    static constexpr int kOutputChannels = 2;

    MixerDevice() = default;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice() { close(); }

    // False, with the reasons in `error`, when neither the default device nor the dummy driver opens.
    // `effectFinished` runs on an audio thread with the token of each effect that ends by itself.
    bool open(EffectsMixer::FinishedHandler effectFinished, std::string& error);
    void close();
    bool isOpen() const { return _open; }

    // The name of the SDL audio driver in use ("dummy" without a sound card).
    const std::string& driverName() const { return _driver; }
    // Whether the effects play on a device of their own beside the music's.
    bool effectsHaveOwnDevice() const { return _effectsDevice != 0; }
    // Bytes of mixed audio per second of sound, for a chunk's length.
    double bytesPerSecond() const { return _bytesPerSecond; }
    // Open only.
    EffectsMixer& effects() { return *_effects; }

    // Highest absolute sample (0..1) either output has sent since the previous call.
    float takeOutputPeak() { return _meter.take(); }

    // On the music device's audio thread, with each buffer SDL2_mixer has mixed.
    void musicMixed(std::uint8_t* stream, int length);
    // On the effects device's audio thread, for each buffer it wants.
    void fillEffects(std::uint8_t* stream, int length);

private:
    // Null: the driver SDL picks itself (SDL_AUDIODRIVER, else the first that works).
    bool openWithDriver(const char* driver, EffectsMixer::FinishedHandler effectFinished, std::string& error);
    // `queueSet`: whether the server was asked for that queue (PulseQueue).
    bool openMusic(int queueMilliseconds, bool& queueSet, std::string& error);
    bool openEffectsDevice(std::string& error);
    void closeDevices();

    bool _open = false;
    std::string _driver;
    double _bytesPerSecond = 0.0;
    bool _musicOpen = false;
    std::uint32_t _effectsDevice = 0;
    std::unique_ptr<EffectsMixer> _effects;
    PeakMeter _meter;
    // Buffers each device has asked for, so an open can wait for its device's audio thread to run.
    std::atomic<std::uint64_t> _musicBuffers{0};
    std::atomic<std::uint64_t> _effectsBuffers{0};
};

}  // namespace cocos2d::audio
