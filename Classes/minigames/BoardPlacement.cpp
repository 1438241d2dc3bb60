/*
 * Finds a scale and a vertical lift that fit a board's vertical extent into the clear band, then
 * applies them to the game node. The given backdrops get the inverse transform, so they stay where
 * they were on screen.
 */
#include "minigames/BoardPlacement.h"

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

BoardPlacement BoardPlacement::aboveWinBubble(float bottom, float top) {
    BoardPlacement placement;
    const float band = kClearTop - kClearBottom;
    const float height = top - bottom;
    if (height > band) {
        // The board only ever shrinks. For example, the band is 593 points, so a height of 700
        // gives a scale of about 0.847.
        placement.scale = band / height;
    }
    // Puts the scaled midpoint of the board at the band's centre, 102.5. For example, with bottom
    // -300, top 300 and scale 1, the lift is 102.5.
    placement.lift = (kClearTop + kClearBottom) / 2.0f - placement.scale * (top + bottom) / 2.0f;
    return placement;
}

void BoardPlacement::apply(cocos2d::Node* game, std::initializer_list<cocos2d::Node*> backdrops) const {
    game->setScale(scale);
    game->setPosition(cocos2d::Vec2(0.0f, lift));
    for (cocos2d::Node* backdrop : backdrops) {
        if (backdrop == nullptr) {
            continue;
        }
        backdrop->setScale(backdrop->getScaleX() / scale, backdrop->getScaleY() / scale);
        // A backdrop at y goes to (y - lift) / scale inside the game, so once the game is scaled
        // and lifted it lands back at y.
        backdrop->setPosition((backdrop->getPosition() - cocos2d::Vec2(0.0f, lift)) * (1.0f / scale));
    }
}
