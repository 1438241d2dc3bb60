#pragma once

#include <string>

#include "engine/math/Vec2.h"

namespace cocos2d {
class Node;
}
class TopLayer;

// The one window the top layer shows at a time (the Yes/No confirmation or a save notice), found by the
// names of its parts in whichever child of the confirmation layer holds them: the backdrop and the
// snapshot stand beside it there.
namespace testing {

// The part of that name (a button, the text) of the window open on `layer`, or null.
cocos2d::Node* windowPart(const TopLayer* layer, const std::string& name);

// The string of the window's label of that name; "" without one.
std::string windowText(const TopLayer* layer, const std::string& label);

// The centre on the screen of the window's button of that name; a failure, and the origin, without one.
cocos2d::Vec2 windowButtonCentre(const TopLayer* layer, const std::string& name);

// Taps the window's button of that name in its centre and runs two frames; a failure without one.
void tapWindowButton(const TopLayer* layer, const std::string& name);

}  // namespace testing
