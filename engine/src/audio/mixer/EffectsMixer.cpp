/*
 * Sums up to 32 channels of interleaved 16-bit sound into an output buffer. The main thread's
 * setters change each channel's fields under the one mutex. mixInto, on the audio thread, mixes in
 * float blocks of kBlockSamples samples and advances each playing channel through addChannel. It
 * gathers the tokens of channels that reach their end and calls the finish handler with them only
 * after the mutex is released.
 */
#include "audio/mixer/EffectsMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cocos2d::audio {
namespace {

// Samples summed at a time, on the audio thread's stack.
constexpr std::size_t kBlockSamples = 2048;

}  // namespace

// Both are kept at one or more, so position() never divides by zero.
EffectsMixer::EffectsMixer(int outputChannels, int frequency, FinishedHandler finished)
    : _outputChannels(static_cast<std::size_t>(std::max(1, outputChannels))),
      _frequency(std::max(1, frequency)),
      _finished(std::move(finished)) {}

void EffectsMixer::play(int channel, const std::int16_t* samples, std::size_t frames, float volume, bool loop,
                        std::uint64_t token, bool paused) {
    if (!valid(channel)) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    Channel& c = _channels[static_cast<std::size_t>(channel)];
    c.samples = samples;
    // Without samples the length is forced to zero, so nothing is read and a non-looping channel
    // ends on its first mix.
    c.frames = samples ? frames : 0;
    c.at = 0;
    c.volume = volume;
    c.loop = loop;
    c.paused = paused;
    c.playing = true;
    c.token = token;
}

void EffectsMixer::halt(int channel) {
    if (!valid(channel)) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // A default Channel has playing false and token zero, so mixInto neither mixes nor reports it.
    _channels[static_cast<std::size_t>(channel)] = Channel{};
}

void EffectsMixer::haltAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    _channels.fill(Channel{});
}

void EffectsMixer::setPaused(int channel, bool paused) {
    if (!valid(channel)) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _channels[static_cast<std::size_t>(channel)].paused = paused;
}

void EffectsMixer::setVolume(int channel, float volume) {
    if (!valid(channel)) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _channels[static_cast<std::size_t>(channel)].volume = volume;
}

void EffectsMixer::setLoop(int channel, bool loop) {
    if (!valid(channel)) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _channels[static_cast<std::size_t>(channel)].loop = loop;
}

double EffectsMixer::position(int channel) const {
    if (!valid(channel)) {
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // at counts frames, so 22050 frames at 44100 Hz reads as 0.5 seconds.
    return static_cast<double>(_channels[static_cast<std::size_t>(channel)].at) / _frequency;
}

void EffectsMixer::mixInto(std::int16_t* out, std::size_t frames) {
    // One slot per channel is enough: a channel that ends stops playing, so it is reported at most
    // once per call.
    std::array<std::uint64_t, kChannelCount> ended{};
    std::size_t endedCount = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // With two output channels a block holds 1024 frames, so a 4096-frame buffer is mixed in
        // four blocks.
        const std::size_t blockFrames = kBlockSamples / _outputChannels;
        float sum[kBlockSamples];
        for (std::size_t start = 0; start < frames; start += blockFrames) {
            const std::size_t count = std::min(blockFrames, frames - start);
            std::int16_t* block = out + start * _outputChannels;
            const std::size_t samples = count * _outputChannels;
            bool any = false;
            for (Channel& channel : _channels) {
                if (!channel.playing || channel.paused) {
                    continue;
                }
                // The first active channel seeds the sum with what the buffer already holds, so
                // effects add onto it; a block with no active channel is never rewritten.
                if (!any) {
                    std::copy(block, block + samples, sum);
                    any = true;
                }
                if (addChannel(channel, sum, count)) {
                    ended[endedCount++] = channel.token;
                    channel.playing = false;
                }
            }
            if (any) {
                for (std::size_t i = 0; i < samples; ++i) {
                    // Two samples of 30000 sum to 60000 and are written as 32767 instead of
                    // wrapping around.
                    block[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum[i], -32768.0f, 32767.0f)));
                }
            }
        }
    }
    // Called with the mutex released, so a handler that takes it again cannot deadlock.
    for (std::size_t i = 0; i < endedCount; ++i) {
        _finished(ended[i]);
    }
}

bool EffectsMixer::addChannel(Channel& channel, float* sum, std::size_t frames) const {
    std::size_t done = 0;
    while (done < frames) {
        if (channel.at >= channel.frames) {
            if (!channel.loop) {
                return true;
            }
            if (channel.frames == 0) {
                return false;  // a looping empty sound: silence until it is stopped
            }
            // A looping channel starts its next pass within the same buffer.
            channel.at = 0;
        }
        // take stops at the sound's end: with 300 frames left and 1024 wanted it is 300, then the
        // loop wraps or ends the channel.
        const std::size_t take = std::min(frames - done, channel.frames - channel.at);
        const std::int16_t* from = channel.samples + channel.at * _outputChannels;
        float* to = sum + done * _outputChannels;
        const std::size_t samples = take * _outputChannels;
        for (std::size_t i = 0; i < samples; ++i) {
            to[i] += static_cast<float>(from[i]) * channel.volume;
        }
        channel.at += take;
        done += take;
    }
    // Its last frame is mixed: it ends now rather than with the next buffer.
    return channel.at >= channel.frames && !channel.loop;
}

}  // namespace cocos2d::audio
