#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PrivatePulseServer.h"

namespace testing {

// What a private PulseAudio server's null sink plays, recorded at its monitor with parec and read on
// a thread: 16-bit frames at the sink's rate. Each read is stamped, so that the time a frame reached
// the sink can be told.
class SinkRecorder {
public:
    using Clock = std::chrono::steady_clock;

    SinkRecorder(int rate, int channels) : _rate(rate), _channels(channels) {}
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // parec's own messages go to `folder`/parec.log.
    bool start(const PrivatePulseServer& server, const std::filesystem::path& folder, std::string& error);
    void stop();

    size_t frames() const;
    // The loudest absolute sample (0..1) recorded from frame `from` on.
    double peakSince(size_t from) const;
    // Call after stop().
    const std::vector<std::int16_t>& samples() const { return _samples; }
    // The time at which frame 0 reached the sink, taken from the read that came soonest after its
    // frames, in seconds after `epoch`.
    double frameZeroSeconds(Clock::time_point epoch) const;

private:
    void read();

    int _rate;
    int _channels;
    pid_t _pid = -1;
    int _fd = -1;
    std::thread _reader;
    mutable std::mutex _mutex;
    std::vector<std::int16_t> _samples;
    std::vector<std::pair<Clock::time_point, size_t>> _stamps;
};

}  // namespace testing
