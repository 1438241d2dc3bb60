#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace cocos2d::audio {

// The engine's own mixer for sound effects: 32 channels, each playing 16-bit samples already in the
// output's layout (SDL2_mixer's decoded chunks) at its volume, looping or not, paused or not. It adds
// what they play into a buffer of the output: a device of the effects' own, or SDL2_mixer's stream
// where no second device opens. A channel that plays to its end by itself reports the token it was
// started with.
//
// Threads: the main thread controls the channels while an audio thread mixes them. Both take one
// mutex, the main thread for a few assignments, the audio thread for the mix of one buffer (a few
// microseconds); nothing is allocated, decoded or posted under it. The finish handler runs on the
// audio thread once the mutex is released.
class EffectsMixer {
public:
    static constexpr int kChannelCount = 32;
    using FinishedHandler = std::function<void(std::uint64_t token)>;

    // `outputChannels` samples make a frame, `frequency` frames a second.
    EffectsMixer(int outputChannels, int frequency, FinishedHandler finished);
    EffectsMixer(const EffectsMixer&) = delete;
    EffectsMixer& operator=(const EffectsMixer&) = delete;

    // Main thread. Plays `frames` frames of `samples` on the channel from their start, in place of
    // whatever it played (paused at the start when `paused`). The samples must stay alive until the
    // channel is halted or has reported its end.
    void play(int channel, const std::int16_t* samples, std::size_t frames, float volume, bool loop,
              std::uint64_t token, bool paused = false);
    // Silences the channel; it reports nothing.
    void halt(int channel);
    void haltAll();
    void setPaused(int channel, bool paused);
    void setVolume(int channel, float volume);
    // Switched off while it loops, the pass under way plays out and then the channel ends.
    void setLoop(int channel, bool loop);
    // Seconds into the pass under way, as far as it has been mixed (its length once it has ended).
    double position(int channel) const;

    // Audio thread: adds what the playing channels sound over `frames` frames into `out`, clamping
    // the sum to 16 bits. Untouched where no channel plays.
    void mixInto(std::int16_t* out, std::size_t frames);

private:
    struct Channel {
        const std::int16_t* samples = nullptr;
        std::size_t frames = 0;
        std::size_t at = 0;  // frames mixed of the pass under way
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        bool playing = false;  // false once halted or ended
        std::uint64_t token = 0;
    };

    // Adds up to `frames` frames of the channel into `sum`; true when it has just ended.
    bool addChannel(Channel& channel, float* sum, std::size_t frames) const;
    bool valid(int channel) const { return channel >= 0 && channel < kChannelCount; }

    const std::size_t _outputChannels;
    const double _frequency;
    const FinishedHandler _finished;
    mutable std::mutex _mutex;
    std::array<Channel, kChannelCount> _channels{};
};

}  // namespace cocos2d::audio
