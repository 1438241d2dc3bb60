#include "audio/mixer/OutputSetup.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/Application.h"

namespace cocos2d::audio {
namespace {

constexpr int kMusicQueueMilliseconds = 300;
constexpr int kEffectsQueueMilliseconds = 60;

}  // namespace

OutputSetup::OutputSetup(const char* driver) {
    if (driver) {
        // Over SDL_AUDIODRIVER too: the driver a lost device comes back on, or the dummy driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        _hints.push_back(SDL_HINT_AUDIODRIVER);
    }
    // Read as the driver connects to the sound server. A name the user gave in the environment wins.
    setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, Application::getAppName());
}

OutputSetup::~OutputSetup() {
    _queue.release();
    for (const char* hint : _hints) {
        SDL_ResetHint(hint);
    }
}

int OutputSetup::queueMilliseconds(Stream stream) {
    return stream == Stream::Music ? kMusicQueueMilliseconds : kEffectsQueueMilliseconds;
}

void OutputSetup::prepare(const std::string& driver, Stream stream) {
    const std::string app = Application::getAppName();
    const char* what = stream == Stream::Music     ? " music"
                       : stream == Stream::Effects ? " effects"
                                                   : " music and effects";
    setHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, app + what);
    _queue.ask(driver, queueMilliseconds(stream));
}

void OutputSetup::setHint(const char* name, const std::string& value) {
    SDL_SetHint(name, value.c_str());
    if (std::find(_hints.begin(), _hints.end(), name) == _hints.end()) {
        _hints.push_back(name);
    }
}

}  // namespace cocos2d::audio
