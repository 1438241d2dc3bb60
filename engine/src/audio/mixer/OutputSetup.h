#pragma once

#include <string>
#include <vector>

#include "audio/mixer/PulseQueue.h"

namespace cocos2d::audio {

// What SDL and libpulse read while the outputs open: the driver to open, the names the sound server
// shows for the application and each of its streams, and how much the server holds ahead of each
// stream (PulseQueue). All are SDL hints or environment variables, read on the thread that opens a
// device, so the main thread sets them only before an open and between its steps, while nothing of
// the sound runs that reads them: no decode runs (the decode worker starts with the first preload,
// once the outputs are open; when they open again it is held, see MixerBackend), no other step runs,
// and each step waits until the audio thread of the device it opened is past its start. It takes back
// all it set when it ends.
class OutputSetup {
public:
    enum class Stream { Music, Effects, MusicAndEffects };

    // `driver`: the SDL audio driver to open, or null for SDL's own choice (SDL_AUDIODRIVER, else the
    // first that works). The application is named after Application::getAppName().
    explicit OutputSetup(const char* driver);
    ~OutputSetup();
    OutputSetup(const OutputSetup&) = delete;
    OutputSetup& operator=(const OutputSetup&) = delete;

    // Before the device of `stream` opens on `driver` (the driver SDL runs).
    void prepare(const std::string& driver, Stream stream);

    // Whether the sound server was asked here how much to hold ahead of the stream.
    bool queueSet() const { return _queue.isSet(); }

private:
    // How much the sound server holds ahead of each stream. The music's rides out the longest stalls
    // of our audio threads seen on a desktop loaded to about twice its cores (100 to 150 ms), and a
    // stream that starts or pauses that much later is not noticed. The effects' keeps each effect well
    // under 0.1 s from its cause. A stream that carries both must be as prompt as the effects.
    static int queueMilliseconds(Stream stream);
    void setHint(const char* name, const std::string& value);

    std::vector<const char*> _hints;
    PulseQueue _queue;
};

}  // namespace cocos2d::audio
