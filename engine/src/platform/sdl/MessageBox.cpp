#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"

namespace cocos2d {

namespace {

// Drivers that draw nowhere a player looks: a box there would be shown to no one, or not at all.
bool driverShowsNothing() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* name = driver ? driver : hint;
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

bool showMessageBox(const std::string& title, const std::string& message) {
    if (driverShowsNothing()) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: the video driver has no screen", title.c_str());
        return false;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) != 0) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: %s", title.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace cocos2d
