/*
 * Keeps the loudest sample seen across the audio threads as a lock-free maximum, stored as a
 * fraction of full scale times 65536, and hands it out and zeroes it in one exchange.
 */
#include "audio/mixer/PeakMeter.h"

#include <algorithm>
#include <cstdlib>

namespace cocos2d::audio {
namespace {

constexpr double kPeakScale = 65536.0;

}  // namespace

void PeakMeter::measure(const std::int16_t* samples, std::size_t count) {
    int loudest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    // Example: a sample of -16384 gives 0.5 of full scale, stored as 32768, and -32768 gives 1.0,
    // stored as 65536.
    const auto value = static_cast<std::uint32_t>(std::min(loudest / 32768.0, 1.0) * kPeakScale);
    std::uint32_t seen = _peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so a louder peak from the other output is never lowered.
    while (value > seen && !_peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

float PeakMeter::take() {
    return static_cast<float>(_peak.exchange(0) / kPeakScale);
}

}  // namespace cocos2d::audio
