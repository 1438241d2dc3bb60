#pragma once

namespace cocos2d {

// Whether SDL's video driver (the one running, else the one asked for) draws on a screen a player
// looks at. SDL's offscreen and dummy drivers do not: nothing they show is seen, and their display is
// a made-up mode without edges a window could hang off.
bool videoDriverHasScreen();

}  // namespace cocos2d
