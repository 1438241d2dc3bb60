#include "platform/sdl/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/VideoOutput.h"

namespace cocos2d {

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool videoDriverHasScreen() {
    const char* running = SDL_GetCurrentVideoDriver();
    const char* name = running != nullptr ? running : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return name == nullptr || (std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0);
}

bool hasScreenOrChosenDriver() {
    // The user's choice of driver is theirs to make, a driver without a screen included.
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

}  // namespace cocos2d
