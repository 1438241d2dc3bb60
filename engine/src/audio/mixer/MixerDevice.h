#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/mixer/EffectsMixer.h"
#include "audio/mixer/OutputSetup.h"
#include "audio/mixer/PeakMeter.h"

namespace cocos2d::audio {

// The sound's outputs: SDL2_mixer on one device for the music stream, and the effects mixer on a
// second device of its own. A sound server keeps the two streams apart: the music's deep, so that a
// busy desktop that holds up our audio threads for a while does not run it dry, the effects' shallow,
// so that an effect is heard soon after its cause (OutputSetup). Where the driver cannot open a second
// device (SDL's dummy and disk drivers never do), the effects are mixed into SDL2_mixer's stream
// instead, which is then kept shallow.
//
// The outputs first open on the default driver, else on SDL's dummy driver, which runs the same mixers
// in real time without a sound card. They can be closed and opened again (on the same driver, or on
// the dummy driver meanwhile) while the effects mixer and the decoded sounds stay: an effect goes on
// from where it was when a device mixes it again. One at a time per process.
//
// Threads: open() and the methods after it run on one thread at a time, not necessarily the main
// thread (MixerBackend opens the outputs again on a worker), and never while another thread makes an
// SDL audio or SDL2_mixer call. effects() and takeOutputPeak() are safe on any thread at any time.
class MixerDevice {
public:
    static constexpr int kFrequency = 44100;
    // Interleaved 16-bit samples, whatever the hardware: SDL converts.
    static constexpr int kOutputChannels = 2;
    // Bytes of mixed audio per second of sound, for a chunk's length.
    static constexpr double kBytesPerSecond = 1.0 * kFrequency * kOutputChannels * sizeof(std::int16_t);

    enum class Layout { OwnDevices, Shared };

    // `effectFinished` runs on an audio thread with the token of each effect that ends by itself.
    explicit MixerDevice(EffectsMixer::FinishedHandler effectFinished);
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice();

    // False, with the reasons in `error`, when neither the default device nor the dummy driver opens.
    bool open(std::string& error);

    // The steps of opening the outputs again, in this order: the driver, then the music's device, then
    // either the effects' own device or the music's shared with them. Before each, the main thread sets
    // the stage with an OutputSetup for `driver` (see the class comment). A step that fails leaves the
    // outputs closed.
    bool startDriver(const char* driver, std::string& error);
    bool openMusic(std::string& error);
    bool openEffects(std::string& error);
    void shareMusicDevice();
    // Closes the devices and the driver. The effects mixer keeps its channels; decoded sounds stay valid.
    void closeOutputs();

    bool isOpen() const { return _musicOpen; }
    // The name of the SDL audio driver in use ("dummy" without a sound card).
    const std::string& driverName() const { return _driver; }
    Layout layout() const { return _effectsDevice != 0 ? Layout::OwnDevices : Layout::Shared; }
    // Whether SDL has given up an open device: its sound server went away, or the device was unplugged.
    bool deviceLost() const;

    EffectsMixer& effects() { return *_effects; }
    // Highest absolute sample (0..1) either output has sent since the previous call.
    float takeOutputPeak() { return _meter.take(); }

    // On the music device's audio thread, with each buffer SDL2_mixer has mixed.
    void musicMixed(std::uint8_t* stream, int length);
    // On the effects device's audio thread, for each buffer it wants.
    void fillEffects(std::uint8_t* stream, int length);

private:
    // Null: the driver SDL picks itself (SDL_AUDIODRIVER, else the first that works).
    bool openOn(const char* driver, std::string& error);

    std::unique_ptr<EffectsMixer> _effects;
    PeakMeter _meter;
    bool _mixerInitialised = false;
    bool _driverStarted = false;
    std::string _driver;
    bool _musicOpen = false;
    std::uint32_t _musicDevice = 0;
    std::uint32_t _effectsDevice = 0;
    // Buffers each device has asked for, so an open can wait for its device's audio thread to run.
    std::atomic<std::uint64_t> _musicBuffers{0};
    std::atomic<std::uint64_t> _effectsBuffers{0};
};

}  // namespace cocos2d::audio
