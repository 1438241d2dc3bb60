// The sound on both ways the engine can send it out. With one device (SDL's dummy driver opens no
// second one) the effects are mixed into SDL2_mixer's music stream; with two (SDL's PulseAudio driver,
// here on a PulseAudio server of the test's own with a null sink, recorded at the sink's monitor) they
// play on a device of their own beside the music's. Either way the game hears the same: its volumes,
// pauses and ends. On the server, the music's stream is held deep and the effects' shallow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../unit/engine/audio/AudioTestSupport.h"
#include "PrivatePulseServer.h"
#include "ScopedEnv.h"
#include "SinkRecorder.h"
#include "TestHome.h"
#include "WaitFor.h"

namespace {

using namespace audiotest;
namespace fs = std::filesystem;
using testing::PrivatePulseServer;
using testing::ScopedEnv;
using testing::SinkRecorder;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// The test's sounds are sines at half of full scale.
constexpr double kLevel = 0.5;
// SDL2_mixer sets the music's volume in 128 steps: the game's 0.4 is 51/128.
constexpr double kMusicAtTheGamesVolume = kLevel * 51.0 / 128.0;

enum class Outputs { OneDevice, TwoDevices };

// A PulseAudio server of the test's own, the engine's libpulse pointed at it, and a recorder at its
// sink. The engine's own queues are measured: a PULSE_LATENCY_MSEC of the caller's is dropped.
class OwnSoundServer {
public:
    bool start(std::string& error) {
        static int count = 0;
        const fs::path folder = fs::path(testing::scratchFolder()) / ("pulse-" + std::to_string(++count));
        fs::create_directories(folder);
        _server = std::make_unique<PrivatePulseServer>(folder / "server", kRate, kChannels);
        if (!_server->start(error)) {
            return false;
        }
        for (const auto& [name, value] : _server->clientEnvironment()) {
            _env.push_back(std::make_unique<ScopedEnv>(name.c_str(), value.c_str()));
        }
        _env.push_back(std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "pulseaudio"));
        _env.push_back(std::make_unique<ScopedEnv>("PULSE_LATENCY_MSEC", nullptr));
        _recorder = std::make_unique<SinkRecorder>(kRate, kChannels);
        return _recorder->start(*_server, folder, error);
    }

    PrivatePulseServer& server() { return *_server; }
    SinkRecorder& recorder() { return *_recorder; }

    // The loudest sample at the sink over `seconds` of what reaches it from the first time anything as
    // loud as `atLeast` does, after the frame `from`.
    double heardAtTheSink(size_t from, double atLeast, double seconds, const std::string& what) {
        size_t since = 0;
        EXPECT_TRUE(testing::waitFor(what + " at the sink", [&] {
            if (_recorder->peakSince(from) < atLeast) {
                return false;
            }
            if (since == 0) {
                since = _recorder->frames();
            }
            return _recorder->frames() >= since + static_cast<size_t>(seconds * kRate);
        }));
        return _recorder->peakSince(since);
    }

    // Until the last tenth of a second at the sink is silent.
    bool silentAtTheSink(const std::string& what) {
        return testing::waitFor(what + " at the sink", [&] {
            const size_t frames = _recorder->frames();
            return frames > kRate / 10 && _recorder->peakSince(frames - kRate / 10) < 0.001;
        });
    }

private:
    std::unique_ptr<PrivatePulseServer> _server;
    std::vector<std::unique_ptr<ScopedEnv>> _env;
    std::unique_ptr<SinkRecorder> _recorder;
};

// The loudest output over a window of `seconds`, once a window holds something as loud as `atLeast`:
// with two devices, each output's audio thread runs on its own, and a window may see only one of them.
float heard(float atLeast, double seconds, const std::string& what) {
    float peak = 0.0f;
    EXPECT_TRUE(testing::waitFor(what, [&] {
        peak = peakOver(seconds);
        return peak >= atLeast;
    }));
    return peak;
}

class AudioOutputsTest : public ::testing::TestWithParam<Outputs> {
protected:
    void SetUp() override {
        AudioEngine::end();
        if (GetParam() == Outputs::TwoDevices) {
            if (!PrivatePulseServer::installed()) {
                GTEST_SKIP() << "needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh)";
            }
            _server = std::make_unique<OwnSoundServer>();
            std::string error;
            ASSERT_TRUE(_server->start(error)) << error;
        }
        _track = writeWav(_dir.file("track.wav"), 12.0, kRate, kChannels, kLevel);
        _effect = writeWav(_dir.file("effect.wav"), 0.5, kRate, kChannels, kLevel);
    }

    void TearDown() override {
        AudioEngine::end();
        _server.reset();
    }

    bool twoDevices() const { return GetParam() == Outputs::TwoDevices; }

    TempDir _dir;
    std::unique_ptr<OwnSoundServer> _server;
    std::string _track;
    std::string _effect;
};

TEST_P(AudioOutputsTest, EffectsAndMusicAreHeardAtTheirVolumesAndMusicAtZeroIsSilence) {
    LogCapture log;
    const size_t start = twoDevices() ? _server->recorder().frames() : 0;
    const int effect = AudioEngine::play2d(_effect, true, 1.0f);
    ASSERT_NE(effect, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(log.countContaining(twoDevices() ? "music and effects on devices of their own"
                                               : "effects share the music's device"),
              1);
    EXPECT_NEAR(heard(0.3f, 0.1, "the effect"), kLevel, 0.005) << "effects at 1.0: the samples as they are";
    if (twoDevices()) {
        EXPECT_NEAR(_server->heardAtTheSink(start, 0.3, 0.2, "the effect"), kLevel, 0.005);
    }
    AudioEngine::stop(effect);
    if (twoDevices()) {
        EXPECT_TRUE(_server->silentAtTheSink("the stopped effect"));
    }

    const size_t musicStart = twoDevices() ? _server->recorder().frames() : 0;
    const int music = AudioEngine::play2d(_track, true, 0.4f);
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NEAR(heard(0.1f, 0.1, "the music"), kMusicAtTheGamesVolume, 0.005);
    if (twoDevices()) {
        EXPECT_NEAR(_server->heardAtTheSink(musicStart, 0.1, 0.3, "the music"), kMusicAtTheGamesVolume,
                    0.005);
    }
    AudioEngine::setVolume(music, 0.0f);
    if (twoDevices()) {
        EXPECT_TRUE(_server->silentAtTheSink("the music at volume 0"));
    }
    EXPECT_LT(mixedPeakOver(0.2), 0.005f);
}

TEST_P(AudioOutputsTest, AnEffectPausesResumesAndEndsOnceWhileTheMusicPlays) {
    const int music = AudioEngine::play2d(_track, true, 0.0f);
    int calls = 0;
    const int effect = AudioEngine::play2d(_effect, true, 1.0f);
    ASSERT_NE(effect, AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::setFinishCallback(effect, [&](int, const std::string&) { ++calls; });
    EXPECT_GT(heard(0.3f, 0.1, "the effect"), 0.3f);

    AudioEngine::pause(effect);
    EXPECT_LT(mixedPeakOver(0.2), 0.005f) << "paused";
    AudioEngine::resume(effect);
    EXPECT_GT(heard(0.3f, 0.1, "the resumed effect"), 0.3f);

    // The loop switched off: the pass under way plays out, then the effect ends, once.
    AudioEngine::setLoop(effect, false);
    ASSERT_TRUE(pumpUntil("the effect's end", [&] { return calls > 0; }));
    ASSERT_TRUE(pumpWhileTheMixerPlays(0.3));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioOutputsTest,
                         ::testing::Values(Outputs::OneDevice, Outputs::TwoDevices),
                         [](const ::testing::TestParamInfo<Outputs>& param) {
                             return param.param == Outputs::OneDevice ? std::string("OneDevice")
                                                                      : std::string("TwoDevices");
                         });

// The queue each stream asked the server for, in ms, in the order they connected since `from`.
std::vector<double> requestedQueues(const std::string& log, size_t from) {
    static const std::regex requested("Requested tlength=([0-9.]+) ms");
    std::vector<double> queues;
    const std::string text = log.substr(std::min(from, log.size()));
    for (std::sregex_iterator it(text.begin(), text.end(), requested), end; it != end; ++it) {
        queues.push_back(std::stod((*it)[1].str()));
    }
    return queues;
}

TEST(AudioOutputsServerTest, TheMusicIsHeldDeepAndTheEffectsShallowUnlessTheUserChoseAQueue) {
    if (!PrivatePulseServer::installed()) {
        GTEST_SKIP() << "needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh)";
    }
    AudioEngine::end();
    OwnSoundServer own;
    std::string error;
    ASSERT_TRUE(own.start(error)) << error;
    TempDir dir;
    const std::string effect = writeWav(dir.file("effect.wav"), 0.1, kRate, kChannels, 0.0);
    auto unchanged = [](const char* users) {
        const char* now = std::getenv("PULSE_LATENCY_MSEC");
        return (now ? std::string(now) : "unset") == (users ? std::string(users) : "unset");
    };

    // The music's stream connects first. It rides out the longest stalls of a busy desktop; the
    // effects' keeps an effect well under 0.1 s from its cause.
    size_t from = own.server().log().size();
    ASSERT_NE(AudioEngine::play2d(effect), AudioEngine::INVALID_AUDIO_ID);
    std::vector<double> queues = requestedQueues(own.server().log(), from);
    ASSERT_EQ(queues.size(), 2u) << own.server().log();
    EXPECT_GE(queues[0], 250.0);
    EXPECT_LE(queues[1], 60.0);
    EXPECT_TRUE(unchanged(nullptr)) << "the variable is taken away again";
    AudioEngine::end();

    // A queue the user chose holds for both, and stays in the environment.
    const ScopedEnv users("PULSE_LATENCY_MSEC", "80");
    from = own.server().log().size();
    ASSERT_NE(AudioEngine::play2d(effect), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(requestedQueues(own.server().log(), from), (std::vector<double>{80.0, 80.0}));
    EXPECT_TRUE(unchanged("80"));
    AudioEngine::end();
}

}  // namespace
