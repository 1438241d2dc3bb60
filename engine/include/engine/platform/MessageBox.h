#pragma once

#include <string>

namespace cocos2d {

// (ours) Shows the player a modal error message with an OK button and returns once it is closed: for
// what stops the game before or instead of its window (a start that cannot go on). True when the box
// was shown; false, with one log line naming the title and the reason, where nothing can show one
// (no display, or SDL's offscreen and dummy drivers). Callers log their own line besides. While the box
// shows, SIGTERM, SIGINT and SIGHUP end the program at once, and the box goes with the program however
// it ends.
bool showMessageBox(const std::string& title, const std::string& message);

}  // namespace cocos2d
