#include "audio/mixer/PulseQueue.h"

#include <stdlib.h>

#include <cstdlib>

namespace cocos2d::audio {
namespace {

constexpr const char* kQueueVariable = "PULSE_LATENCY_MSEC";

}  // namespace

PulseQueue::PulseQueue(const std::string& driver, int milliseconds) {
    if (driver != "pulseaudio" || std::getenv(kQueueVariable) != nullptr) {
        return;
    }
    _set = ::setenv(kQueueVariable, std::to_string(milliseconds).c_str(), 1) == 0;
}

PulseQueue::~PulseQueue() {
    if (_set) {
        ::unsetenv(kQueueVariable);
    }
}

}  // namespace cocos2d::audio
