/*
 * Runs the SDL application. It sets up signals and the screensaver, starts video and events, and
 * lets the app open its window. It then loops, polling events and drawing a frame once per
 * animation interval, until the director ends.
 */
#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLViewImpl.h"
#include "platform/sdl/ScreenSaver.h"
#include "platform/sdl/TerminationSignals.h"

namespace cocos2d {

int Application::run() {
    // Closing the last window posts no quit, so only the director decides when the loop ends.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    installTerminationSignalHandlers();
    screensaver::prepare();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logAt(LogLevel::Error, "Application: cannot initialise video: %s", SDL_GetError());
        return 1;
    }
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        logAt(LogLevel::Error, "Application: launch failed; no window could be opened");
        SDL_Quit();
        return 1;
    }
    Director* director = Director::getInstance();
    while (!director->hasEnded()) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) {
            view->pollEvents();
        }
        // Event handling may have ended the director, and checking again keeps a frame from being
        // drawn after that.
        if (director->hasEnded()) {
            break;
        }
        director->mainLoop();
        const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        // The deadline is measured from the start of the frame, so the frame's own work counts
        // toward the interval. If the frame overran, sleep_until returns at once.
        const auto next = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        std::this_thread::sleep_until(next);
    }
    SDL_Quit();
    return 0;
}

}  // namespace cocos2d
