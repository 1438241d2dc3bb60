/*
 * Records the private server's null-sink monitor by running parec with raw s16le output into a
 * pipe. A thread reads that pipe into _samples under _mutex and stamps each read with the steady
 * clock. start() comes before the queries, and frames(), peakSince() and frameZeroSeconds() take
 * the lock, so they may run while recording goes on. stop() ends parec, joins the thread once its
 * read reaches end of stream, and closes the pipe.
 */
#include "SinkRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ChildProcess.h"

namespace testing {

SinkRecorder::~SinkRecorder() {
    stop();
}

bool SinkRecorder::start(const PrivatePulseServer& server, const std::filesystem::path& folder,
                         std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    ChildOptions options;
    options.stdoutFd = fds[1];
    options.logPath = (folder / "parec.log").string();
    options.set = server.clientEnvironment();
    // A 5 ms latency asks for small fragments, so reads come often and each stamp falls close to
    // when its audio arrived.
    _pid = spawnChild({"parec", "--server=" + server.address(),
                       std::string("--device=") + PrivatePulseServer::kSinkName + ".monitor",
                       "--format=s16le", "--rate=" + std::to_string(_rate),
                       "--channels=" + std::to_string(_channels), "--latency-msec=5", "--raw"},
                      options, error);
    ::close(fds[1]);
    // The parent has already closed its write end, so once parec exits the reader sees end of
    // stream.
    if (_pid < 0) {
        ::close(fds[0]);
        return false;
    }
    _fd = fds[0];
    _reader = std::thread([this] { read(); });
    return true;
}

void SinkRecorder::stop() {
    stopChild(_pid);
    if (_reader.joinable()) {
        _reader.join();
    }
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

size_t SinkRecorder::frames() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Counts whole frames: 960 samples over 2 channels make 480 frames.
    return _samples.size() / static_cast<size_t>(_channels);
}

double SinkRecorder::peakSince(size_t from) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int loudest = 0;
    // `from` counts frames and is scaled to samples; dividing by 32768 maps -32768 to 1.0.
    for (size_t i = from * static_cast<size_t>(_channels); i < _samples.size(); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(_samples[i])));
    }
    return loudest / 32768.0;
}

double SinkRecorder::frameZeroSeconds(Clock::time_point epoch) const {
    std::lock_guard<std::mutex> lock(_mutex);
    double best = 1e18;
    // A stamp (t, n) means n frames had arrived by t, so t - n/rate estimates when frame 0
    // arrived, and any delivery delay can only push it later; the smallest estimate is kept. For
    // example, 4800 frames at 48000 Hz stamped 0.35 s after epoch gives 0.25 s. With no stamps the
    // result is 1e18.
    for (const auto& [time, frames] : _stamps) {
        best = std::min(
            best, std::chrono::duration<double>(time - epoch).count() - static_cast<double>(frames) / _rate);
    }
    return best;
}

void SinkRecorder::read() {
    std::vector<char> buffer(1 << 16);
    std::string carry;
    const size_t frameBytes = sizeof(std::int16_t) * static_cast<size_t>(_channels);
    for (;;) {
        const ssize_t got = ::read(_fd, buffer.data(), buffer.size());
        // End of stream, or any error other than EINTR, ends the thread.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        // The time is taken before the lock, so waiting for the mutex does not skew the stamp.
        const auto now = Clock::now();
        carry.append(buffer.data(), static_cast<size_t>(got));
        // Only whole frames are stored, and any partial frame waits in carry for the next read:
        // with 2 channels (4 bytes a frame), 4099 bytes store 4096 and carry 3.
        const size_t whole = carry.size() / frameBytes * frameBytes;
        std::lock_guard<std::mutex> lock(_mutex);
        const size_t before = _samples.size();
        _samples.resize(before + whole / sizeof(std::int16_t));
        std::memcpy(_samples.data() + before, carry.data(), whole);
        carry.erase(0, whole);
        _stamps.emplace_back(now, _samples.size() / static_cast<size_t>(_channels));
    }
}

}  // namespace testing
