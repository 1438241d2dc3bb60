// The effects mixer on buffers, as an output's audio thread calls it: what it adds, how it clamps,
// loops, pauses and ends, and that each end is reported once, outside its lock.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/mixer/EffectsMixer.h"

namespace {

using cocos2d::audio::EffectsMixer;
using Samples = std::vector<std::int16_t>;

constexpr int kStereo = 2;
constexpr int kRate = 1000;

class EffectsMixerTest : public ::testing::Test {
protected:
    // `frames` frames of what the channels add to a buffer that held `held` in every sample.
    Samples mix(std::size_t frames, std::int16_t held = 0) {
        Samples out(frames * kStereo, held);
        _mixer.mixInto(out.data(), frames);
        return out;
    }

    std::vector<std::uint64_t> _ended;
    EffectsMixer _mixer{kStereo, kRate, [this](std::uint64_t token) { _ended.push_back(token); }};
};

// Stereo frames of one value per frame, the same in both samples.
Samples stereo(std::initializer_list<std::int16_t> values) {
    Samples out;
    for (std::int16_t value : values) {
        out.push_back(value);
        out.push_back(value);
    }
    return out;
}

TEST_F(EffectsMixerTest, ChannelsAreAddedToWhatTheBufferHoldsAtTheirVolumes) {
    const Samples a = stereo({1000, -2000, 3000, 32767});
    const Samples b = stereo({100, 100, 100, 100});
    struct Case {
        const char* what;
        float volumeA;
        float volumeB;  // negative: b is not played
        std::int16_t held;
        Samples expected;
    };
    const Case cases[] = {
        {"at full volume, the samples as they are", 1.0f, -1.0f, 0, stereo({1000, -2000, 3000, 32767})},
        {"at half volume, halved", 0.5f, -1.0f, 0, stereo({500, -1000, 1500, 16384})},
        {"at volume 0, nothing", 0.0f, -1.0f, 0, stereo({0, 0, 0, 0})},
        {"two channels, summed", 1.0f, 1.0f, 0, stereo({1100, -1900, 3100, 32767})},
        {"onto the music already in the buffer", 0.5f, 1.0f, -250, stereo({350, -1150, 1350, 16234})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _mixer.play(0, a.data(), 4, c.volumeA, false, 1);
        if (c.volumeB >= 0.0f) {
            _mixer.play(7, b.data(), 4, c.volumeB, false, 2);
        }
        EXPECT_EQ(mix(4, c.held), c.expected);
        _mixer.haltAll();
    }
}

TEST_F(EffectsMixerTest, TheSumIsClampedToSixteenBitsNeverWrapped) {
    const Samples loud = stereo({30000, -30000, 20000, -20000});
    _mixer.play(0, loud.data(), 4, 1.0f, false, 1);
    _mixer.play(1, loud.data(), 4, 1.0f, false, 2);
    EXPECT_EQ(mix(4), stereo({32767, -32768, 32767, -32768}));
    _mixer.play(0, loud.data(), 4, 1.0f, false, 1);
    EXPECT_EQ(mix(4, 10000), stereo({32767, -20000, 30000, -10000})) << "onto the music";
}

TEST_F(EffectsMixerTest, AnEffectEndsOnceWhenItsLastFrameIsMixedAndThenAddsNothing) {
    const Samples blip = stereo({1, 2, 3});
    _mixer.play(3, blip.data(), 3, 1.0f, false, 42);
    EXPECT_EQ(mix(5, 7), stereo({8, 9, 10, 7, 7}));
    EXPECT_EQ(_ended, std::vector<std::uint64_t>{42});
    EXPECT_DOUBLE_EQ(_mixer.position(3), 3.0 / kRate) << "its length, once it has ended";
    EXPECT_EQ(mix(4), stereo({0, 0, 0, 0}));
    EXPECT_EQ(_ended.size(), 1u);

    // Ending exactly with a buffer, it is reported with that buffer, not the next.
    _mixer.play(3, blip.data(), 3, 1.0f, false, 43);
    mix(3);
    EXPECT_EQ(_ended, (std::vector<std::uint64_t>{42, 43}));
}

TEST_F(EffectsMixerTest, HaltingOrReplacingAChannelReportsNoEnd) {
    const Samples blip = stereo({5, 5});
    _mixer.play(0, blip.data(), 2, 1.0f, false, 1);
    _mixer.halt(0);
    EXPECT_EQ(mix(4), stereo({0, 0, 0, 0}));
    _mixer.play(0, blip.data(), 2, 1.0f, false, 2);
    _mixer.play(0, blip.data(), 2, 1.0f, false, 3);
    mix(4);
    EXPECT_EQ(_ended, std::vector<std::uint64_t>{3});
}

TEST_F(EffectsMixerTest, ALoopWrapsWithoutEndingAndSwitchedOffPlaysItsPassOut) {
    const Samples tick = stereo({1, 2, 3});
    _mixer.play(0, tick.data(), 3, 1.0f, true, 9);
    EXPECT_EQ(mix(8), stereo({1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(_ended.empty());
    EXPECT_DOUBLE_EQ(_mixer.position(0), 2.0 / kRate) << "into the pass under way";

    _mixer.setLoop(0, false);
    EXPECT_EQ(mix(3), stereo({3, 0, 0}));
    EXPECT_EQ(_ended, std::vector<std::uint64_t>{9});

    // Switched off right at the end of a pass: nothing more plays.
    _mixer.play(0, tick.data(), 3, 1.0f, true, 10);
    mix(3);
    _mixer.setLoop(0, false);
    EXPECT_EQ(mix(2), stereo({0, 0}));
    EXPECT_EQ(_ended, (std::vector<std::uint64_t>{9, 10}));

    // A looping empty sound is silence until it is stopped, and never an end.
    _mixer.play(1, nullptr, 0, 1.0f, true, 11);
    EXPECT_EQ(mix(4), stereo({0, 0, 0, 0}));
    EXPECT_EQ(_ended.size(), 2u);
}

TEST_F(EffectsMixerTest, APausedChannelAddsNothingAndGoesOnFromWhereItWas) {
    const Samples ramp = stereo({1, 2, 3, 4, 5});
    _mixer.play(0, ramp.data(), 5, 1.0f, false, 1);
    EXPECT_EQ(mix(2), stereo({1, 2}));
    _mixer.setPaused(0, true);
    EXPECT_EQ(mix(3, 7), stereo({7, 7, 7}));
    EXPECT_DOUBLE_EQ(_mixer.position(0), 2.0 / kRate);
    _mixer.setPaused(0, false);
    _mixer.setVolume(0, 2.0f);
    EXPECT_EQ(mix(4), stereo({6, 8, 10, 0}));
    EXPECT_EQ(_ended, std::vector<std::uint64_t>{1});

    // Started paused, as a paused sound starts again on a new output: nothing until it is resumed.
    _mixer.play(1, ramp.data(), 5, 1.0f, false, 2, true);
    EXPECT_EQ(mix(2), stereo({0, 0}));
    _mixer.setPaused(1, false);
    EXPECT_EQ(mix(2), stereo({1, 2}));
}

TEST_F(EffectsMixerTest, BuffersLongerThanOneBlockAreMixedWhole) {
    // The mixer sums a block at a time; a buffer of several blocks and an odd remainder is mixed
    // whole, each channel going on across the blocks.
    constexpr std::size_t kFrames = 5000;
    Samples ramp;
    for (std::size_t i = 0; i < kFrames; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i % 3000));
        ramp.push_back(static_cast<std::int16_t>(-(static_cast<int>(i) % 3000)));
    }
    _mixer.play(0, ramp.data(), kFrames, 1.0f, false, 1);
    _mixer.play(1, ramp.data(), kFrames, 1.0f, true, 2);
    const Samples out = mix(kFrames + 3);
    for (std::size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(out[i * 2], 2 * ramp[i * 2]) << "frame " << i;
        ASSERT_EQ(out[i * 2 + 1], 2 * ramp[i * 2 + 1]) << "frame " << i;
    }
    EXPECT_EQ(out[kFrames * 2], 0) << "the looping copy starts again from its first frame";
    EXPECT_EQ(out[(kFrames + 2) * 2], 2);
    EXPECT_EQ(_ended, std::vector<std::uint64_t>{1});
}

TEST(EffectsMixerFinishTest, TheFinishHandlerMayCallTheMixerItReportsFor) {
    // The handler runs once the lock is released: a handler that restarts the channel (as a loop
    // switched on late does, through the main thread) neither deadlocks nor loses the restart.
    const Samples blip = {4, 4};
    std::vector<std::uint64_t> ended;
    EffectsMixer* self = nullptr;
    EffectsMixer mixer(1, kRate, [&](std::uint64_t token) {
        ended.push_back(token);
        if (token == 1) {
            self->play(0, blip.data(), 2, 1.0f, false, 2);
        }
    });
    self = &mixer;
    mixer.play(0, blip.data(), 2, 1.0f, false, 1);
    Samples out(3, 0);
    mixer.mixInto(out.data(), 3);
    EXPECT_EQ(out, (Samples{4, 4, 0}));
    mixer.mixInto(out.data(), 3);
    EXPECT_EQ(out, (Samples{8, 8, 0}));
    EXPECT_EQ(ended, (std::vector<std::uint64_t>{1, 2}));
}

}  // namespace
