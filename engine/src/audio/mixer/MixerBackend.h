#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"
#include "audio/mixer/AudioWorker.h"
#include "audio/mixer/MixerDevice.h"
#include "audio/mixer/OutputSetup.h"
#include "audio/mixer/SoundCache.h"

namespace cocos2d::audio {

// Voices on the device's two mixers: long files on SDL2_mixer's music stream when it is free, every
// other voice (short files, decoded whole, and a long file while the stream is busy) on one of the
// effects mixer's 32 channels.
//
// Both mixers report an end on their audio thread (SDL2_mixer's stream also when we halt it
// ourselves). Each start of a voice gets a playback token that is never reused; the finished hooks
// post the token to the main thread, where a token that no longer belongs to a playing voice
// (stopped, restarted) is ignored. So only natural ends reach the engine, once each.
//
// A lost device (the sound server went away) is opened again when it can be, and the voices go on
// from where they are. Meanwhile the outputs run on SDL's dummy driver, so that sounds still start,
// end and report their ends in time, silently; every few seconds the device worker tries the lost
// device's driver again. Closing and opening outputs can take long (a sound server that does not
// answer), so the device worker does it, step by step (MixerDevice), while the main thread goes on:
// until they are open again it makes no SDL audio or SDL2_mixer call. Voices still change as asked;
// what the stream and a sound not loaded yet would need waits, and the voices then start where their
// clocks say. Between the steps, and only then, the main thread sets the stage for the next one
// (OutputSetup): the device worker has no job, the decode worker is held idle, and each SDL audio
// thread open so far is past its start, so nothing of the sound reads the hints and the environment
// that the main thread writes.
class MixerBackend final : public AudioBackend {
public:
    // Null, with the reasons in `error`, when no device opens (not even SDL's dummy driver).
    static std::unique_ptr<MixerBackend> open(VoiceListener& listener, std::string& error);
    ~MixerBackend() override;

    bool load(const std::string& path) override;
    void loadAsync(const std::string& path, std::function<void(bool)> done) override;
    void unload(const std::string& path) override;
    void unloadAll() override;

    bool startVoice(int audioId, const std::string& path, bool loop, float volume, float& duration) override;
    void stopVoice(int audioId) override;
    void pauseVoice(int audioId) override;
    void resumeVoice(int audioId) override;
    void setVoiceVolume(int audioId, float volume) override;
    void setVoiceLoop(int audioId, bool loop) override;
    float voicePosition(int audioId) override;
    float voiceDuration(int audioId) override;

    bool isSilent() const override { return false; }
    float takeOutputPeak() override { return _device.takeOutputPeak(); }

    // Runs on the main thread for each token a finished hook posted.
    static void playbackFinished(std::uint64_t token);
    // Runs on the main thread when SDL reports that an output device went away.
    static void outputRemoved();

private:
    using Clock = std::chrono::steady_clock;

    struct Voice {
        std::string path;
        // Null only for a file not loaded yet when the voice started while the outputs moved.
        std::shared_ptr<MixerSound> sound;
        float volume = 1.0f;
        bool loop = false;
        // What the current playback was started with. On the stream it differs from `loop` until a
        // change applies; on a channel, a loop switched on after a start without one applies when the
        // pass under way ends, by starting again.
        bool playingLoop = false;
        bool paused = false;
        int channel = -1;
        // It holds the stream: plays on it, or starts on it again when the outputs are open.
        bool onStream = false;
        // Neither on the stream nor on a channel yet: it starts when the outputs are open.
        bool waiting = false;
        std::uint64_t token = 0;
        // Where the voice is by the clock, where SDL2_mixer cannot tell it or while the outputs move.
        Clock::time_point startedAt;
        Clock::time_point pausedAt;
        Clock::duration pausedFor{};
    };

    enum class Destination { Device, StandIn };

    explicit MixerBackend(VoiceListener& listener);

    void onPlaybackFinished(std::uint64_t token);
    // Starts the voice's sound from `position` seconds (paused there when `paused`): on the stream when
    // it is a stream and the stream is free, else on a free channel (a chunk always starts from 0).
    // While the outputs move, the stream is only taken, and a voice that needs SDL2_mixer waits.
    bool startPlayback(int audioId, Voice& voice, bool loop, double position, bool paused = false);
    // Halts what the voice plays, if anything, without letting its finish through.
    void haltPlayback(Voice& voice);
    // Drops the voice; a sound it was the last to hold is freed once the outputs are open.
    void forget(std::unordered_map<int, Voice>::iterator voice);
    bool streamIsFree();
    int freeChannel() const;
    std::uint64_t claimToken(int audioId, Voice& voice);
    double elapsedSeconds(const Voice& voice) const;
    void setClock(Voice& voice, double position);

    // The outputs' way from a lost device (or from the stand-in) to the device or the stand-in, one
    // step per function, each but the first run on the main thread when the device worker's step
    // before it is done.
    void outputLost();
    void moveOutputs(Destination to);
    void outputsClosed(Destination to);
    void musicOpened(Destination to, bool ok);
    void effectsOpened(bool ok);
    void outputsOpened(Destination to);
    void retryDue(std::uint64_t moves);
    void scheduleRetry();
    // The stream's voice goes on by the clock from where SDL2_mixer has it.
    void detachStream();
    // Once the outputs are open: the stream's voice and the waiting ones start where their clocks say.
    void restartVoices();
    // Posts `step` to run on the main thread, if this backend still exists then.
    template <typename Step>
    void postStep(Step step) const;

    VoiceListener& _listener;
    const std::uint64_t _serial;
    MixerDevice _device;
    SoundCache _cache;
    std::unordered_map<int, Voice> _voices;
    std::unordered_map<std::uint64_t, int> _voiceByToken;
    // The voice on each effects channel, 0 for none.
    std::array<int, EffectsMixer::kChannelCount> _channelVoice{};
    int _streamVoice = 0;

    // False while the device worker closes and opens the outputs.
    bool _outputsOpen = true;
    // Open on the dummy driver in place of a lost device.
    bool _standIn = false;
    // The driver and layout the outputs first opened with, which a lost device is opened again with.
    std::string _driver;
    MixerDevice::Layout _layout = MixerDevice::Layout::Shared;
    // Counts the moves, so that a retry scheduled before the latest is dropped.
    std::uint64_t _moves = 0;
    std::size_t _retries = 0;
    // The stage for the step the device worker runs, while the outputs open.
    std::unique_ptr<OutputSetup> _setup;
    // Sounds dropped while the outputs moved, freed once they are open.
    std::vector<std::shared_ptr<MixerSound>> _retired;
    // Declared last: it goes first, finishing the step under way.
    std::unique_ptr<AudioWorker> _deviceWorker;
};

}  // namespace cocos2d::audio
