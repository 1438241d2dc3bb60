// The sound on both ways the engine can send it out. With one device (SDL's dummy driver opens no
// second one) the effects are mixed into SDL2_mixer's music stream; with two (SDL's PulseAudio driver,
// here on a PulseAudio server of the test's own with a null sink, recorded at the sink's monitor) they
// play on a device of their own beside the music's. Either way the game hears the same: its volumes,
// pauses and ends. On the server, the music's stream is held deep and the effects' shallow, both are
// named after the game, and when the server stops and starts again the sound comes back where it was.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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
// sink. The engine's own queues are measured: a PULSE_LATENCY_MSEC of the caller's is dropped. The
// server can be stopped and started again on the same socket, as a desktop's sound server restarts.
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

    // The server ends, and with it every stream the engine had on it.
    void stopServer() {
        _recorder.reset();
        _server->stop();
    }

    // The server starts (again), with a fresh recorder at its sink; its log starts afresh too.
    bool startServer(std::string& error) {
        if (!_server->start(error)) {
            return false;
        }
        _recorder = std::make_unique<SinkRecorder>(kRate, kChannels);
        return _recorder->start(*_server, _folder, error);
    }

    PrivatePulseServer& server() { return *_server; }
    SinkRecorder& recorder() { return *_recorder; }
    // The server's socket, which the engine's libpulse connects to.
    std::string socket() const { return (_folder / "server" / "native").string(); }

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

// The tests that play through a PulseAudio server of their own, which they may stop and start again.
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

// A socket where the sound server's was, which takes connections and never answers them, as a server
// that hangs does.
class SilentServer {
public:
    explicit SilentServer(std::string path) : _path(std::move(path)) {
        ::unlink(_path.c_str());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", _path.c_str());
        _listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_listener < 0 ||
            ::bind(_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 8) != 0) {
            ADD_FAILURE() << "cannot listen on " << _path << ": " << std::strerror(errno);
            return;
        }
        _thread = std::thread([this] { takeConnections(); });
    }

    ~SilentServer() { close(); }

    // Drops every connection: a client waiting for an answer learns that the server went away.
    void close() {
        _stopping = true;
        if (_thread.joinable()) {
            _thread.join();
        }
        for (int fd : _connections) {
            ::close(fd);
        }
        _connections.clear();
        if (_listener >= 0) {
            ::close(_listener);
            _listener = -1;
            ::unlink(_path.c_str());
        }
    }

    int taken() const { return _taken.load(); }

private:
    void takeConnections() {
        while (!_stopping) {
            pollfd wait{_listener, POLLIN, 0};
            if (::poll(&wait, 1, 10) > 0) {
                const int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    _connections.push_back(fd);
                    ++_taken;
                }
            }
        }
    }

    std::string _path;
    int _listener = -1;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _taken{0};
    std::vector<int> _connections;
};

TEST_F(AudioServerTest, SoundComesBackWhereItWasAfterTheServerRestarts) {
    cocos2d::Application::setAppName("Paint Restorer");
    // An MP3, as the game's music is: SDL2_mixer places a WAV stream only to the whole second.
    const std::string track = writeMp3(_dir.file("track.mp3"), 12.0, kRate);
    const std::string blip = writeWav(_dir.file("blip.wav"), 0.3, kRate, kChannels, kLevel);
    const std::string effect = writeWav(_dir.file("effect.wav"), 0.5, kRate, kChannels, kLevel);
    LogCapture log;
    const int music = AudioEngine::play2d(track, true, 0.4f);
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NEAR(_own.heardAtTheSink(0, 0.1, 0.3, "the music"), kMusicAtTheGamesVolume, 0.02);
    const float before = AudioEngine::getCurrentTime(music);

    _own.stopServer();
    // Meanwhile the game plays on, silently: effects start and end, the music goes on.
    bool ended = false;
    const int during = AudioEngine::play2d(blip, false, 1.0f);
    ASSERT_NE(during, AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::setFinishCallback(during, [&](int, const std::string&) { ended = true; });
    ASSERT_TRUE(pumpUntil("an effect played without a server to end", [&] { return ended; }));
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    const float outage = AudioEngine::getCurrentTime(music);
    EXPECT_GT(outage, before);

    std::string error;
    ASSERT_TRUE(_own.startServer(error)) << error;
    EXPECT_NEAR(_own.heardAtTheSink(0, 0.1, 0.3, "the music after the restart"), kMusicAtTheGamesVolume,
                0.02);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    EXPECT_GT(AudioEngine::getCurrentTime(music), outage) << "the music goes on from where it was";
    EXPECT_EQ(log.countContaining("sound device was lost"), 1);
    EXPECT_EQ(log.countContaining("sound device is back"), 1);

    AudioEngine::setVolume(music, 0.0f);
    ASSERT_TRUE(_own.silentAtTheSink("the music at volume 0"));
    const size_t from = _own.recorder().frames();
    ASSERT_NE(AudioEngine::play2d(effect, false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NEAR(_own.heardAtTheSink(from, 0.3, 0.2, "an effect after the restart"), kLevel, 0.005);

    // The streams come back as they were first opened.
    std::vector<StreamQueue> queues = streamQueues(_own.server().log(), 0);
    ASSERT_EQ(queues.size(), 2u) << _own.server().log();
    EXPECT_NEAR(queues[0].held, 300.0, 3.0);
    EXPECT_NEAR(queues[1].held, 60.0, 3.0);
    EXPECT_TRUE(environmentHolds(nullptr));
    EXPECT_EQ(_own.streamNames(), (std::vector<std::string>{"Paint Restorer: Paint Restorer effects",
                                                            "Paint Restorer: Paint Restorer music"}));
    cocos2d::Application::setAppName("");
}

TEST_F(AudioServerTest, AServerThatNeverAnswersDoesNotHoldUpTheGame) {
    const std::string track = writeWav(_dir.file("track.wav"), 12.0, kRate, kChannels, kLevel);
    const std::string late = writeWav(_dir.file("late.wav"), 1.0, kRate, kChannels, kLevel);
    const std::string cached = writeWav(_dir.file("cached.wav"), 0.2, kRate, kChannels, kLevel);
    const std::string fresh = writeWav(_dir.file("fresh.wav"), 0.2, kRate, kChannels, kLevel);
    const int music = AudioEngine::play2d(track, true, 0.4f);
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID);
    bool cachedLoaded = false;
    AudioEngine::preload(cached, [&](bool ok) { cachedLoaded = ok; });
    ASSERT_TRUE(pumpUntil("a preload", [&] { return cachedLoaded; }));
    _own.heardAtTheSink(0, 0.1, 0.1, "the music");

    _own.stopServer();
    SilentServer hung(_own.socket());
    ASSERT_TRUE(pumpUntil("the engine to try the server again", [&] { return hung.taken() > 0; }));
    // The engine waits for an answer that never comes; the game's frames and sound calls go on
    // meanwhile, among them a sound never loaded before, a preload and an uncache.
    int lateId = AudioEngine::INVALID_AUDIO_ID;
    int freshLoaded = 0;
    for (int i = 0; i < 120; ++i) {
        frame();
        AudioEngine::setVolume(music, i % 2 == 0 ? 0.4f : 0.3f);
        if (i == 30) {
            lateId = AudioEngine::play2d(late, true, 1.0f);
        }
        if (i == 40) {
            AudioEngine::uncache(cached);
            AudioEngine::preload(fresh, [&](bool ok) { freshLoaded = ok ? 1 : -1; });
        }
        if (i == 60) {
            AudioEngine::pause(music);
        }
    }
    ASSERT_NE(lateId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(lateId), AudioState::PLAYING);
    EXPECT_EQ(hung.taken(), 1) << "one attempt at a time, and it is still waiting";

    // The hung server goes away and a working one takes its place: the new sound is heard, the paused
    // music is not until it is resumed.
    hung.close();
    std::string error;
    ASSERT_TRUE(_own.startServer(error)) << error;
    EXPECT_NEAR(_own.heardAtTheSink(0, 0.3, 0.2, "the sound first played while the server hung"), kLevel,
                0.005);
    EXPECT_NEAR(AudioEngine::getDuration(lateId), 1.0f, 0.01f);
    ASSERT_TRUE(pumpUntil("the preload asked for while the server hung", [&] { return freshLoaded != 0; }));
    EXPECT_EQ(freshLoaded, 1);
    AudioEngine::stop(lateId);
    EXPECT_TRUE(_own.silentAtTheSink("the paused music"));
    AudioEngine::setVolume(music, 0.4f);
    AudioEngine::resume(music);
    const size_t from = _own.recorder().frames();
    EXPECT_NEAR(_own.heardAtTheSink(from, 0.1, 0.3, "the resumed music"), kMusicAtTheGamesVolume, 0.005);
}

}  // namespace
