#pragma once

#include <string>

namespace cocos2d::audio {

// How much mixed sound a PulseAudio server is asked to hold ahead of the stream of the device that
// opens while this lives. SDL's PulseAudio driver asks for one mix buffer (23 ms), which a busy
// desktop runs dry many times a minute; libpulse asks for PULSE_LATENCY_MSEC instead when the
// variable is set as a stream connects, which SDL does inside the device's open. So the variable is
// set for the open and taken away after it. A value the user has set is theirs: it is left as it
// is, and then holds for every stream.
//
// Threads: setenv and unsetenv must not meet a getenv on another thread. The devices open on the
// main thread, when the sound is first used, and only with SDL's PulseAudio driver does this touch
// the environment. The other threads then are SDL's and libpulse's: libpulse's event loop reads the
// environment only while it connects to the server, inside SDL's init, and SDL's audio thread only
// as it starts, so the mixer waits for a device's first buffer before it changes the variable again.
// The decode worker starts after the devices are open. A program that starts threads of its own that
// read the environment makes its first sound before them.
class PulseQueue {
public:
    // `driver`: the SDL audio driver in use; nothing changes unless it is PulseAudio's.
    PulseQueue(const std::string& driver, int milliseconds);
    ~PulseQueue();
    PulseQueue(const PulseQueue&) = delete;
    PulseQueue& operator=(const PulseQueue&) = delete;

    // Whether the variable was set here, so the device about to open gets `milliseconds`.
    bool isSet() const { return _set; }

private:
    bool _set = false;
};

}  // namespace cocos2d::audio
