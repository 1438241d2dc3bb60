#include "platform/sdl/ScreenSaver.h"

#include <SDL.h>

#include <string>

#include "engine/platform/Application.h"

namespace cocos2d::screensaver {

void prepare() {
    // SDL would keep the screen on from its start to its end, the game minimised or paused too.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Read when SDL asks the desktop, so the name the game gave is the one the desktop shows.
    const std::string name = Application::getAppName();
    SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, ("Playing " + name).c_str());
}

void keepScreenOn(bool on) {
    if (on == isScreenKeptOn()) {
        return;
    }
    if (on) {
        // The name may have been given after video started (tests, tools).
        prepare();
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool isScreenKeptOn() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsScreenSaverEnabled() == SDL_FALSE;
}

}  // namespace cocos2d::screensaver
