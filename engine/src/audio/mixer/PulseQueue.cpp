#include "audio/mixer/PulseQueue.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cocos2d::audio {
namespace {

constexpr const char* kQueueVariable = "PULSE_LATENCY_MSEC";
// libpulse takes only a positive number of milliseconds and ignores anything else.
constexpr const char* kIgnoredValue = "0";
// What the server takes for a stream's request size when the client leaves it open, as SDL does: a
// quarter of the whole latency, at most this.
constexpr int kLargestRequestMilliseconds = 20;

// Whether the variable in the environment is the one reserve() put there. Changed before main only.
bool g_reserved = false;

}  // namespace

void PulseQueue::reserve() {
    if (!g_reserved && std::getenv(kQueueVariable) == nullptr) {
        g_reserved = ::setenv(kQueueVariable, kIgnoredValue, 1) == 0;
    }
}

int PulseQueue::variableFor(int milliseconds) {
    // For a whole latency L the server keeps L / 2 + r in the stream's buffer, r being the request size
    // min(20 ms, L / 4): L / 2 + 20 ms from L = 80 ms (a depth of 60 ms) up, 3L / 4 below.
    const int depth = std::max(milliseconds, 1);
    if (depth >= 3 * kLargestRequestMilliseconds) {
        return 2 * (depth - kLargestRequestMilliseconds);
    }
    return (4 * depth + 2) / 3;
}

void PulseQueue::ask(const std::string& driver, int milliseconds) {
    if (driver != "pulseaudio") {
        return;
    }
    if (!_set) {
        // Unset, or still holding what reserve() put there: ours to set. Any other value is the user's.
        const char* now = std::getenv(kQueueVariable);
        _placeholder = now != nullptr && g_reserved && std::strcmp(now, kIgnoredValue) == 0;
        if (now != nullptr && !_placeholder) {
            return;
        }
    }
    _set = ::setenv(kQueueVariable, std::to_string(variableFor(milliseconds)).c_str(), 1) == 0;
}

void PulseQueue::release() {
    if (!_set) {
        return;
    }
    if (_placeholder) {
        ::setenv(kQueueVariable, kIgnoredValue, 1);
    } else {
        ::unsetenv(kQueueVariable);
    }
    _set = false;
}

}  // namespace cocos2d::audio
