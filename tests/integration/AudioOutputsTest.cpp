// The sound on both ways the engine can send it out. With one device (SDL's dummy driver opens no
// second one) the effects are mixed into SDL2_mixer's music stream; with two (SDL's PulseAudio driver,
// here on a PulseAudio server of the test's own with a null sink, recorded at the sink's monitor) they
// play on a device of their own beside the music's. Either way the game hears the same: its volumes,
// pauses and ends. On the server, the music's stream is held deep and the effects' shallow, and both
// are named after the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/engine/audio/AudioTestSupport.h"
#include "engine/platform/Application.h"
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
        _folder = fs::path(testing::scratchFolder()) / ("pulse-" + std::to_string(++count));
        fs::create_directories(_folder);
        _server = std::make_unique<PrivatePulseServer>(_folder / "server", kRate, kChannels);
        for (const auto& [name, value] : _server->clientEnvironment()) {
            _env.push_back(std::make_unique<ScopedEnv>(name.c_str(), value.c_str()));
        }
        _env.push_back(std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "pulseaudio"));
        _env.push_back(std::make_unique<ScopedEnv>("PULSE_LATENCY_MSEC", nullptr));
        return startServer(error);
    }

    // The server starts, with a recorder at its sink.
    bool startServer(std::string& error) {
        if (!_server->start(error)) {
            return false;
        }
        _recorder = std::make_unique<SinkRecorder>(kRate, kChannels);
        return _recorder->start(*_server, _folder, error);
    }

    PrivatePulseServer& server() { return *_server; }
    SinkRecorder& recorder() { return *_recorder; }

    // The loudest sample at the sink over `seconds` of what reaches it from the first time anything as
    // loud as `atLeast` does, after the frame `from`. The director's frames run meanwhile.
    double heardAtTheSink(size_t from, double atLeast, double seconds, const std::string& what) {
        size_t since = 0;
        EXPECT_TRUE(testing::waitFor(
            what + " at the sink",
            [&] {
                if (_recorder->peakSince(from) < atLeast) {
                    return false;
                }
                if (since == 0) {
                    since = _recorder->frames();
                }
                return _recorder->frames() >= since + static_cast<size_t>(seconds * kRate);
            },
            frame));
        return _recorder->peakSince(since);
    }

    // Until the last tenth of a second at the sink is silent.
    bool silentAtTheSink(const std::string& what) {
        return testing::waitFor(
            what + " at the sink",
            [&] {
                const size_t frames = _recorder->frames();
                return frames > kRate / 10 && _recorder->peakSince(frames - kRate / 10) < 0.001;
            },
            frame);
    }

    // "<application.name>: <media.name>" of each stream playing on the server, as a desktop's mixer
    // shows them.
    std::vector<std::string> streamNames() const {
        static const std::regex media("media\\.name = \"([^\"]*)\"");
        static const std::regex application("application\\.name = \"([^\"]*)\"");
        const std::string text = _server->pactl("list sink-inputs");
        const std::string mark = "Sink Input #";
        std::vector<std::string> names;
        for (size_t at = text.find(mark); at != std::string::npos;) {
            const size_t next = text.find(mark, at + 1);
            const std::string block =
                text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            std::smatch m;
            std::smatch a;
            std::regex_search(block, m, media);
            std::regex_search(block, a, application);
            names.push_back((a.empty() ? std::string() : a[1].str()) + ": " +
                            (m.empty() ? std::string() : m[1].str()));
            at = next;
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path _folder;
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

// What the server logged of each stream that connected since `from`, in the order they connected.
struct StreamQueue {
    // The whole latency the stream asked for: PULSE_LATENCY_MSEC, where it is set.
    double requested = 0.0;
    // What the server holds ahead in the stream's own buffer, the rest going to the sink.
    double held = 0.0;
};

std::vector<StreamQueue> streamQueues(const std::string& log, size_t from) {
    // "Requested tlength=560.00 ms, minreq=20.00 ms", then
    // "Final latency 560.00 ms = 260.00 ms + 2*20.00 ms + 260.00 ms": the stream's buffer is the first two
    // terms, the sink's share the last.
    static const std::regex requested("Requested tlength=([0-9.]+) ms");
    static const std::regex granted(
        "Final latency [0-9.]+ ms = ([0-9.]+) ms \\+ 2\\*([0-9.]+) ms \\+ [0-9.]+ ms");
    std::vector<StreamQueue> queues;
    std::stringstream text(log.substr(std::min(from, log.size())));
    std::string line;
    while (std::getline(text, line)) {
        std::smatch match;
        if (std::regex_search(line, match, requested)) {
            queues.push_back({std::stod(match[1].str()), 0.0});
        } else if (std::regex_search(line, match, granted) && !queues.empty()) {
            queues.back().held = std::stod(match[1].str()) + 2.0 * std::stod(match[2].str());
        }
    }
    return queues;
}

// The tests that play through a PulseAudio server of their own.
class AudioServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePulseServer::installed()) {
            GTEST_SKIP() << "needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh)";
        }
        AudioEngine::end();
        std::string error;
        ASSERT_TRUE(_own.start(error)) << error;
    }

    void TearDown() override { AudioEngine::end(); }

    OwnSoundServer _own;
    TempDir _dir;
};

bool environmentHolds(const char* expected) {
    const char* now = std::getenv("PULSE_LATENCY_MSEC");
    return (now ? std::string(now) : "unset") == (expected ? std::string(expected) : "unset");
}

TEST_F(AudioServerTest, TheServerHoldsEachStreamAsDeepAsTheEngineMeansUnlessTheUserChoseAQueue) {
    const std::string effect = writeWav(_dir.file("effect.wav"), 0.1, kRate, kChannels, 0.0);

    // Without the variable, and as in the game: holding the value libpulse ignores, which the engine
    // put there as the program started (this test program too, unless it was started with one).
    for (const char* before : {static_cast<const char*>(nullptr), "0"}) {
        SCOPED_TRACE(before ? before : "unset");
        const ScopedEnv variable("PULSE_LATENCY_MSEC", before);
        const size_t from = _own.server().log().size();
        // The music's stream connects first. It rides out the longest stalls of a busy desktop; the
        // effects' keeps an effect soon after its cause.
        ASSERT_NE(AudioEngine::play2d(effect), AudioEngine::INVALID_AUDIO_ID);
        const std::vector<StreamQueue> queues = streamQueues(_own.server().log(), from);
        ASSERT_EQ(queues.size(), 2u) << _own.server().log();
        EXPECT_NEAR(queues[0].held, 300.0, 3.0) << "the music's";
        EXPECT_NEAR(queues[1].held, 60.0, 3.0) << "the effects'";
        EXPECT_TRUE(environmentHolds(before)) << "the variable is given back";
        AudioEngine::end();
    }

    // A queue the user chose holds for both, and stays in the environment.
    const ScopedEnv users("PULSE_LATENCY_MSEC", "80");
    const size_t from = _own.server().log().size();
    ASSERT_NE(AudioEngine::play2d(effect), AudioEngine::INVALID_AUDIO_ID);
    const std::vector<StreamQueue> queues = streamQueues(_own.server().log(), from);
    ASSERT_EQ(queues.size(), 2u) << _own.server().log();
    EXPECT_EQ(queues[0].requested, 80.0);
    EXPECT_EQ(queues[1].requested, 80.0);
    EXPECT_TRUE(environmentHolds("80"));
}

TEST_F(AudioServerTest, TheStreamsAreNamedAfterTheGameAndWhatTheyPlay) {
    cocos2d::Application::setAppName("Paint Restorer");
    const std::string effect = writeWav(_dir.file("effect.wav"), 0.1, kRate, kChannels, 0.0);
    ASSERT_NE(AudioEngine::play2d(effect), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(_own.streamNames(), (std::vector<std::string>{"Paint Restorer: Paint Restorer effects",
                                                            "Paint Restorer: Paint Restorer music"}));
    cocos2d::Application::setAppName("");
}

}  // namespace
