#include "ModifierKeys.h"

#include <SDL.h>

#include "Driver.h"
#include "engine/platform/GLViewImpl.h"
#include "platform/sdl/KeyTable.h"

namespace testing {
namespace {

using Key = cocos2d::EventKeyboard::KeyCode;

// The modifier bit SDL holds while the key is down; 0 for keys that are no modifier.
unsigned modifierBit(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_RSHIFT:
            return KMOD_RSHIFT;
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_RCTRL:
            return KMOD_RCTRL;
        case SDLK_LALT:
            return KMOD_LALT;
        case SDLK_RALT:
            return KMOD_RALT;
        case SDLK_LGUI:
            return KMOD_LGUI;
        case SDLK_RGUI:
            return KMOD_RGUI;
        default:
            return 0;
    }
}

}  // namespace

void ModifierKeys::key(Key code, bool down) {
    const SDL_Keycode sym = cocos2d::keytable::toSdl(code);
    // SDL changes its modifier state before it reports the key: a modifier's press carries itself,
    // its release no longer does.
    if (down) {
        _held |= modifierBit(sym);
    } else {
        _held &= ~modifierBit(sym);
    }
    cocos2d::GLViewImpl* view = Driver::get().view();
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = view != nullptr ? view->getWindowId() : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    event.key.keysym.mod = static_cast<Uint16>(_held);
    SDL_PushEvent(&event);
}

void ModifierKeys::releaseUnheard(Key code) {
    _held &= ~modifierBit(cocos2d::keytable::toSdl(code));
}

void ModifierKeys::altEnter() {
    key(Key::KEY_ALT, true);
    key(Key::KEY_KP_ENTER, true);
    key(Key::KEY_KP_ENTER, false);
    key(Key::KEY_ALT, false);
    Driver::get().stepFrames(2);
}

}  // namespace testing
