#pragma once

#include "engine/events/EventKeyboard.h"

namespace testing {

// Keys pushed where SDL's enter, each carrying the modifier keys held as SDL's own events do (the
// driver's key() pushes every key with none held). A modifier key pressed here is held, in the
// modifiers of its own press and of every key after it, until it is released here.
class ModifierKeys {
public:
    void key(cocos2d::EventKeyboard::KeyCode code, bool down);
    // A held modifier let go where the window never hears it (say, while the window manager held the
    // keyboard): the platform knows it is up, and no event says so.
    void releaseUnheard(cocos2d::EventKeyboard::KeyCode code);
    // Alt down, Enter down and up, Alt up; then two frames.
    void altEnter();

private:
    unsigned _held = 0;  // SDL_Keymod bits
};

}  // namespace testing
