#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "platform/sdl/ScreenSaver.h"

namespace {

using namespace cocos2d;

// SDL on its own keeps the screen on from video's start to its end and names the request "My SDL
// application": the game's name goes with it, and nothing is kept on until the game asks.
TEST(ScreenSaverTest, TheRequestNamesTheGameAndNothingIsKeptOnUntilAsked) {
    Application::setAppName("Kestrova");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    screensaver::prepare();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_FALSE(screensaver::isScreenKeptOn()) << "SDL kept the screen on by itself";
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_APP_NAME), "Kestrova");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME), "Playing Kestrova");

    screensaver::keepScreenOn(true);
    EXPECT_TRUE(screensaver::isScreenKeptOn());
    screensaver::keepScreenOn(false);
    EXPECT_FALSE(screensaver::isScreenKeptOn());

    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
    Application::setAppName("");
}

}  // namespace
