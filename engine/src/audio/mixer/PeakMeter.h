#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cocos2d::audio {

// The loudest sample the outputs have sent since it was last read. Each output's audio thread raises
// it with what it has just mixed; with two devices it is the louder of the two.
class PeakMeter {
public:
    // Any audio thread.
    void measure(const std::int16_t* samples, std::size_t count);
    // The peak since the previous call, 0..1.
    float take();
    void reset() { _peak.store(0); }

private:
    // A fraction of full scale times 2^16, so that an audio thread raises it without a lock.
    std::atomic<std::uint32_t> _peak{0};
};

}  // namespace cocos2d::audio
