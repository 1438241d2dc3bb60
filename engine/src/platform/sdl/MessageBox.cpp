#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstddef>
#include <string>

#include "engine/base/Log.h"
#include "platform/MessageLines.h"
#include "platform/sdl/VideoDriver.h"

namespace cocos2d {

namespace {

// SDL's boxes grow to their longest line, past the screen's edge if need be: longer lines are broken.
constexpr size_t kMessageColumns = 64;

}  // namespace

bool showMessageBox(const std::string& title, const std::string& message) {
    // A box there would be shown to no one, or not at all.
    if (!videoDriverHasScreen()) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: the video driver has no screen", title.c_str());
        return false;
    }
    const std::string lines = wrapLines(message, kMessageColumns);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), lines.c_str(), nullptr) != 0) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: %s", title.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace cocos2d
