// The game's sound as a desktop's sound server receives it while the machine is busy: map music
// through the real mixer (AudioEngine on SDL2_mixer, SDL's PulseAudio driver) into a PulseAudio
// server of the bench's own with a null sink, recorded at the sink's monitor with parec, while busy
// threads load every core from another process in a session of its own, as another program on the
// desktop would. A short marker effect is played every 1.5 s on top of the music, at the game's
// volumes (music 0.4, effects 1.0).
//
// The engine plays the music and the effects on two streams of the server: the music's held deep,
// the effects' shallow (engine/src/audio/mixer/OutputSetup.cpp). So the two are measured apart. Each
// run prints:
//   - gaps: runs of digital silence of 2 ms or more inside the music (what an underrun of the music's
//     stream leaves at the sink; the effects' stream, silent between effects, fills none), per
//     minute, their total and the longest;
//   - drift: how far the music's own position fell behind the clock while it played;
//   - latency: from each marker's play call to its first sample at the sink (median, 95th percentile,
//     maximum);
//   - broken effects: markers with a gap of 2 ms or more inside them, which is what an underrun of
//     the effects' stream leaves while an effect plays;
//   - the latencies the server reports for each of the game's streams by name (the buffer it holds,
//     and the sink's), how the scheduler treats SDL's audio threads, and the load average at the end.
//
//   AudioSinkBench [--seconds S (60)] [--runs R (3)] [--busy N (2 per core)] [--track NAME (Music/theme_5)]
//
// The server (tests/support/PrivatePulseServer.h, which the tests of the two streams share) runs from
// a fresh folder under the temporary folder, loads only the null sink and the native protocol on a
// socket in there, and never opens a sound card. The bench points its own process at that socket and
// never autospawns, so the user's own sound server is never touched. It stops the server, the
// recorder and the busy threads when it ends or is interrupted.
//
// Needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh). What is measured is the engine's
// buffering as built: a PULSE_LATENCY_MSEC of the caller's is dropped. The figures move with what else
// runs on the machine, so say the load.

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"

#include "ChildProcess.h"
#include "PrivatePulseServer.h"
#include "SinkRecorder.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::experimental::AudioEngine;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// The game's own volumes: music 0.4, effects 1.0.
constexpr float kMusicVolume = 0.4f;
constexpr double kMarkerEvery = 1.5;
constexpr double kMarkerLevel = 0.9;
// Music at 0.4 never reaches half of full scale; a marker at 0.9 always does, whatever music is
// mixed under it.
constexpr int kMarkerThreshold = 32767 / 2;
constexpr int kMarkerFrames = kRate / 25;
constexpr int kMinGapFrames = kRate * 2 / 1000;

// Set by SIGINT or SIGTERM: the run under way ends early and everything started is stopped.
volatile sig_atomic_t g_interrupted = 0;

void interrupt(int) {
    g_interrupted = 1;
}

double since(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This very binary with --busy: threads that spin until the bench stops them (or dies).
class BusyLoad {
public:
    ~BusyLoad() { stop(); }
    bool start(int threads, std::string& error) {
        if (threads <= 0) {
            return true;
        }
        testing::ChildOptions options;
        options.ownSession = true;
        _pid = testing::spawnChild(
            {fs::canonical("/proc/self/exe").string(), "--busy", std::to_string(threads)}, options, error);
        return _pid > 0;
    }
    void stop() { testing::stopChild(_pid); }

private:
    pid_t _pid = -1;
};

int runBusy(int threads) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<std::thread> spinners;
    for (int i = 0; i < threads; ++i) {
        spinners.emplace_back([i] {
            volatile std::uint64_t x = static_cast<std::uint64_t>(i) + 1;
            for (;;) {
                x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            }
        });
    }
    for (std::thread& spinner : spinners) {
        spinner.join();
    }
    return 0;
}

// What the server reports for each of the game's streams, from pactl: "<name> <buffer>+<sink> ms", the
// name the engine gave the stream, the buffer the server holds ahead of it and the sink's own latency.
std::string streamLatencies(const testing::PrivatePulseServer& server) {
    const std::string text = server.pactl("list sink-inputs");
    const std::string mark = "Sink Input #";
    std::string out;
    for (size_t at = text.find(mark); at != std::string::npos;) {
        const size_t next = text.find(mark, at + 1);
        const std::string block = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        auto number = [&block](const std::string& label) {
            const size_t found = block.find(label);
            return found == std::string::npos ? 0.0 : std::atof(block.c_str() + found + label.size());
        };
        std::string name = "?";
        const std::string nameLabel = "media.name = \"";
        const size_t nameAt = block.find(nameLabel);
        if (nameAt != std::string::npos) {
            const size_t from = nameAt + nameLabel.size();
            name = block.substr(from, block.find('"', from) - from);
        }
        char part[160];
        std::snprintf(part, sizeof part, "%s%s %.1f+%.1f ms", out.empty() ? "" : ", ", name.c_str(),
                      number("Buffer Latency: ") / 1000.0, number("Sink Latency: ") / 1000.0);
        out += part;
    }
    return out.empty() ? "no stream" : out;
}

// How the scheduler treats the threads that carry the sound, SDL's audio threads (one per device):
// "nice N", or "RR N" / "FIFO N" for a realtime policy and priority.
std::string soundThreadPriority() {
    std::string out;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        const std::string stat = readFile(task.path() / "stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        const std::string name = stat.substr(open + 1, close - open - 1);
        if (name.rfind("SDLAudio", 0) != 0) {
            continue;
        }
        // The fields after the name, from field 3 (state): nice is field 19, the realtime priority
        // field 40 and the policy field 41.
        std::istringstream stream(stat.substr(close + 2));
        std::vector<std::string> fields(3);
        std::string field;
        while (stream >> field) {
            fields.push_back(field);
        }
        if (fields.size() <= 41) {
            continue;
        }
        const int policy = std::atoi(fields[41].c_str());
        const std::string what = policy == SCHED_RR     ? "RR " + fields[40]
                                 : policy == SCHED_FIFO ? "FIFO " + fields[40]
                                                        : "nice " + fields[19];
        out += (out.empty() ? "" : ", ") + what;
    }
    return out.empty() ? "?" : out;
}

std::string writeMarker(const fs::path& folder) {
    // 40 ms of a 1 kHz square at kMarkerLevel: its first sample already stands out, and so does any
    // gap inside it.
    const int frames = kMarkerFrames;
    std::string out = "RIFF";
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    put(36 + static_cast<std::uint32_t>(frames) * 2, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(static_cast<std::uint32_t>(frames) * 2, 4);
    const auto level = static_cast<std::int16_t>(std::lround(kMarkerLevel * 32767.0));
    for (int i = 0; i < frames; ++i) {
        const bool high = (i * 2000 / kRate) % 2 == 0;
        put(static_cast<std::uint16_t>(high ? level : static_cast<std::int16_t>(-level)), 2);
    }
    const fs::path path = folder / "marker.wav";
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return path.string();
}

struct Result {
    double musicSeconds = 0.0;
    int gaps = 0;
    double silentSeconds = 0.0;
    double longestGap = 0.0;
    double drift = 0.0;
    std::vector<double> latencies;
    int markersMissed = 0;
    int markersBroken = 0;
    std::string streams;
    std::string priority;
    double loadAverage = 0.0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[at];
}

bool silent(const std::vector<std::int16_t>& samples, size_t frame) {
    return samples[frame * kChannels] == 0 && samples[frame * kChannels + 1] == 0;
}

bool markerAt(const std::vector<std::int16_t>& samples, size_t frame) {
    return std::abs(samples[frame * kChannels]) >= kMarkerThreshold ||
           std::abs(samples[frame * kChannels + 1]) >= kMarkerThreshold;
}

std::optional<Result> measure(const fs::path& folder, const std::string& track, double seconds, int busy,
                              std::string& error) {
    testing::PrivatePulseServer server(folder / "server", kRate, kChannels);
    if (!server.start(error)) {
        return std::nullopt;
    }
    // The engine's libpulse finds this server and no other.
    for (const auto& [name, value] : server.clientEnvironment()) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    testing::SinkRecorder recorder(kRate, kChannels);
    if (!recorder.start(server, folder, error)) {
        return std::nullopt;
    }
    const auto epoch = Clock::now();
    while (recorder.frames() < kRate / 5) {
        if (since(epoch, Clock::now()) > 15.0) {
            error = "parec recorded nothing within 15 s:\n" + readFile(folder / "parec.log");
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    cocos2d::Director::destroyInstance();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLView::createHeadless(1280, 810));
    const std::string marker = writeMarker(folder);
    // Opens the device and decodes both sounds before the clock starts.
    int preloaded = 0;
    AudioEngine::preload(marker, [&preloaded](bool ok) { preloaded += ok ? 1 : 100; });
    AudioEngine::preload(track, [&preloaded](bool ok) { preloaded += ok ? 1 : 100; });
    while (preloaded < 2) {
        director->stepFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (preloaded != 2) {
        error = "the track or the marker could not be loaded";
        return std::nullopt;
    }

    BusyLoad load;
    if (!load.start(busy, error)) {
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));

    Result result;
    std::vector<double> markerCalls;
    const int music = AudioEngine::play2d(track, false, kMusicVolume);
    const double musicCall = since(epoch, Clock::now());
    if (music == AudioEngine::INVALID_AUDIO_ID) {
        error = "the track did not play";
        return std::nullopt;
    }
    // Its fading end has quiet moments of its own.
    if (AudioEngine::getDuration(music) < seconds + 8.0) {
        error =
            "the track lasts " + std::to_string(AudioEngine::getDuration(music)) + " s: run at most 8 s less";
        return std::nullopt;
    }
    const auto frameTime = std::chrono::microseconds(16667);
    auto next = Clock::now();
    double nextMarker = 1.0;
    bool sampled = false;
    while (since(epoch, Clock::now()) - musicCall < seconds && !g_interrupted) {
        const double elapsed = since(epoch, Clock::now()) - musicCall;
        if (elapsed >= nextMarker && elapsed < seconds - 1.0) {
            const double call = since(epoch, Clock::now());
            if (AudioEngine::play2d(marker, false, 1.0f) != AudioEngine::INVALID_AUDIO_ID) {
                markerCalls.push_back(call);
            }
            nextMarker += kMarkerEvery;
        }
        if (!sampled && elapsed >= seconds / 2.0) {
            sampled = true;
            result.streams = streamLatencies(server);
            result.priority = soundThreadPriority();
        }
        director->stepFrame(1.0f / 60.0f);
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    const double musicPosition = AudioEngine::getCurrentTime(music);
    const double stopCall = since(epoch, Clock::now());
    result.drift = (stopCall - musicCall) - musicPosition;
    AudioEngine::stop(music);
    cocos2d::Director::destroyInstance();  // closes the device
    load.stop();
    {
        std::ifstream loadavg("/proc/loadavg");
        loadavg >> result.loadAverage;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    recorder.stop();
    server.stop();

    const std::vector<std::int16_t>& samples = recorder.samples();
    const size_t frames = samples.size() / kChannels;
    const double zero = recorder.frameZeroSeconds(epoch);
    auto frameAt = [&](double time) {
        const double frame = std::floor((time - zero) * kRate);
        return static_cast<size_t>(std::clamp(frame, 0.0, static_cast<double>(frames)));
    };

    // The music's span at the sink: from its first sound after its play call to its last.
    size_t first = frameAt(musicCall);
    while (first < frames && silent(samples, first)) {
        ++first;
    }
    size_t last = frames;
    while (last > first && silent(samples, last - 1)) {
        --last;
    }
    if (first >= last) {
        error = "no music reached the sink: did the mixer open the private server?";
        return std::nullopt;
    }
    result.musicSeconds = static_cast<double>(last - first) / kRate;
    // The track's first tenth of a second has quiet moments of its own.
    size_t run = 0;
    for (size_t frame = first + kRate / 10; frame < last; ++frame) {
        if (silent(samples, frame)) {
            ++run;
            continue;
        }
        if (run >= static_cast<size_t>(kMinGapFrames)) {
            ++result.gaps;
            result.silentSeconds += static_cast<double>(run) / kRate;
            result.longestGap = std::max(result.longestGap, static_cast<double>(run) / kRate);
        }
        run = 0;
    }

    for (double call : markerCalls) {
        // A little before the call too, in case the stamps put the sink's clock slightly late.
        size_t frame = frameAt(call - 0.005);
        const size_t end = std::min(frames, frame + static_cast<size_t>(kRate));
        while (frame < end && !markerAt(samples, frame)) {
            ++frame;
        }
        if (frame == end) {
            ++result.markersMissed;
            continue;
        }
        result.latencies.push_back(zero + static_cast<double>(frame) / kRate - call);
        // Its span at the sink, to its last loud frame before the next marker could start; a run of
        // quiet frames inside it is a gap.
        const size_t spanEnd = std::min(frames, frame + static_cast<size_t>(kRate * kMarkerEvery / 2.0));
        size_t lastLoud = frame;
        for (size_t at = frame; at < spanEnd; ++at) {
            if (markerAt(samples, at)) {
                lastLoud = at;
            }
        }
        size_t quiet = 0;
        for (size_t at = frame; at <= lastLoud; ++at) {
            quiet = markerAt(samples, at) ? 0 : quiet + 1;
            if (quiet == static_cast<size_t>(kMinGapFrames)) {
                ++result.markersBroken;
                break;
            }
        }
    }
    return result;
}

struct Options {
    double seconds = 60.0;
    int runs = 3;
    int busy = -1;
    std::string track = "Music/theme_5";
};

// The bench's process, and every program it starts, looks for settings and caches only inside
// `folder`, and plays through PulseAudio, as the buffering was built for it.
void keepToFolder(const fs::path& folder) {
    for (const char* name : {"home", "config", "state", "cache"}) {
        fs::create_directories(folder / name);
    }
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_LATENCY_MSEC");
    unsetenv("DISPLAY");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// The staged tree of the build the benchmark belongs to: <build>/Resources beside <build>/bench.
std::string stagedResources() {
    std::error_code error;
    const fs::path self = fs::canonical("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "Resources").string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--busy") == 0) {
        return runBusy(std::atoi(argv[2]));
    }
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--seconds") {
            options.seconds = std::atof(argv[i + 1]);
        } else if (name == "--runs") {
            options.runs = std::atoi(argv[i + 1]);
        } else if (name == "--busy") {
            options.busy = std::atoi(argv[i + 1]);
        } else if (name == "--track") {
            options.track = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--runs R] [--busy N] [--track NAME]\n", argv[0]);
            return 2;
        }
    }
    if (argc % 2 == 0 || options.seconds < 5.0 || options.runs < 1) {
        std::fprintf(stderr, "usage: %s [--seconds S >= 5] [--runs R] [--busy N] [--track NAME]\n", argv[0]);
        return 2;
    }
    signal(SIGINT, interrupt);
    signal(SIGTERM, interrupt);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (options.busy < 0) {
        options.busy = 2 * cores;
    }

    std::string pattern = (fs::temp_directory_path() / "kestrova-sink-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("AudioSinkBench: mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    keepToFolder(root);
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    files->setResourceRoot(stagedResources());
    files->setSearchPaths({"src", "res"});
    const std::string track = "audio/" + options.track + ".mp3";

    std::printf("%s at %.0f%% volume, effects at 100%%; %d busy threads on %d cores; %.0f s a run\n",
                track.c_str(), kMusicVolume * 100.0, options.busy, cores, options.seconds);
    int status = 0;
    for (int run = 1; run <= options.runs && !g_interrupted; ++run) {
        const fs::path folder = root / ("run-" + std::to_string(run));
        fs::create_directories(folder);
        std::string error;
        const std::optional<Result> result = measure(folder, track, options.seconds, options.busy, error);
        if (!result) {
            std::fprintf(stderr, "AudioSinkBench: %s\n", g_interrupted ? "interrupted" : error.c_str());
            status = 1;
            break;
        }
        const Result& r = *result;
        std::printf(
            "run %d: %.1f s of music, %d gaps (%.1f a minute), %.3f s silent, longest %.0f ms, drift %.3f s; "
            "effect latency median %.0f ms, p95 %.0f ms, max %.0f ms (%zu effects, %d not found, %d with a "
            "gap); "
            "streams: %s; audio threads %s; load average %.1f\n",
            run, r.musicSeconds, r.gaps, r.gaps * 60.0 / std::max(r.musicSeconds, 1.0), r.silentSeconds,
            r.longestGap * 1000.0, r.drift, percentile(r.latencies, 0.5) * 1000.0,
            percentile(r.latencies, 0.95) * 1000.0, percentile(r.latencies, 1.0) * 1000.0, r.latencies.size(),
            r.markersMissed, r.markersBroken, r.streams.c_str(), r.priority.c_str(), r.loadAverage);
        std::fflush(stdout);
    }
    cocos2d::FileUtils::destroyInstance();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
