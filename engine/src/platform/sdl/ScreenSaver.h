#pragma once

namespace cocos2d::screensaver {

// Names the game in its requests to the desktop (SDL's application name and activity hints) and stops
// SDL from keeping the screen on by itself from the moment video starts. Before video is initialised.
void prepare();

// Keeps the screen from blanking and locking while `on` holds (SDL asks the session's screen saver
// service and resets X's own); otherwise the desktop blanks and locks it as usual. Cheap to call every
// frame: SDL is told only of a change.
void keepScreenOn(bool on);

// Whether the desktop is asked to keep the screen on now.
bool isScreenKeptOn();

}  // namespace cocos2d::screensaver
