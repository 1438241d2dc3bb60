#pragma once

#include <initializer_list>

namespace cocos2d {
class Node;
}

// Where a minigame's board stands so that the curator's bubble, which the host brings up over its
// bottom bar when a level is won or skipped, leaves all of it in sight: in the band between the
// bubble's top and the window's top, drawn smaller only as far as it must be to fit there, and in the
// middle of the band. A game stands at the host screen's origin, the window's centre (y up), so the
// game's own space before placement is the host's.
struct BoardPlacement {
    // The band, with a few points kept clear at either end: the bubble ("ui/Chat" in the host's
    // "chat_place" of "ui/Minigames") reaches 200 points below the window's centre, the window's top
    // lies 405 above it.
    static constexpr float kClearBottom = -194.0f;
    static constexpr float kClearTop = 399.0f;

    float scale = 1.0f;
    float lift = 0.0f;

    // For a board whose lowest part that the bubble could cover lies at `bottom` and whose highest part
    // lies at `top`, in the game's space as described.
    static BoardPlacement aboveWinBubble(float bottom, float top);

    // Draws the game at the placement's scale, raised by its lift; each backdrop keeps standing where it
    // was described and at its described size, so that it still fills the window.
    void apply(cocos2d::Node* game, std::initializer_list<cocos2d::Node*> backdrops) const;
};
