#include "platform/sdl/VideoDriver.h"

#include <SDL.h>

#include <cstring>

namespace cocos2d {

bool videoDriverHasScreen() {
    const char* running = SDL_GetCurrentVideoDriver();
    const char* name = running != nullptr ? running : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return name == nullptr || (std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0);
}

}  // namespace cocos2d
