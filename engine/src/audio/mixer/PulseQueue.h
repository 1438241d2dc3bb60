#pragma once

#include <string>

namespace cocos2d::audio {

// How much mixed sound a PulseAudio server holds ahead in the buffer of the stream that connects next.
// SDL's PulseAudio driver asks for one mix buffer (23 ms), which a busy desktop runs dry many times a
// minute, and offers no way to ask for more; libpulse takes PULSE_LATENCY_MSEC instead when the
// variable is set as a stream connects, which SDL does inside the device's open. The variable names
// the stream's whole latency: the server gives about half of it, less two requests, to the sink and
// holds the rest in the stream's buffer. So the value asked for is about twice the depth wanted.
//
// A value the user has set is theirs: it is left as it is, and then holds for every stream.
//
// Threads: setenv and unsetenv must not meet a getenv on another thread. The variable is put in the
// environment once, while the program starts, before any thread (reserve(), from a static object of
// the engine's), holding 0, which libpulse ignores; from then on only its value changes, which never
// moves or frees the environment's memory under a reader. Only the main thread changes it, and only
// where the opening of the outputs leaves nothing of the sound running that reads the environment
// (OutputSetup, MixerBackend).
class PulseQueue {
public:
    // The variable's value for which the server holds `milliseconds` in the stream's own buffer.
    static int variableFor(int milliseconds);
    // Puts the variable in the environment, with the value libpulse ignores, unless the user set it.
    static void reserve();

    PulseQueue() = default;
    ~PulseQueue() { release(); }
    PulseQueue(const PulseQueue&) = delete;
    PulseQueue& operator=(const PulseQueue&) = delete;

    // For the stream about to connect on `driver` (the SDL audio driver in use): nothing changes unless
    // it is PulseAudio's.
    void ask(const std::string& driver, int milliseconds);
    // Takes back what was asked here: the ignored value again, or no variable where none was reserved.
    void release();

    // Whether the variable was set here.
    bool isSet() const { return _set; }

private:
    bool _set = false;
    // Whether the variable held reserve()'s value when it was set here.
    bool _placeholder = false;
};

}  // namespace cocos2d::audio
