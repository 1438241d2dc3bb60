/*
 * Gives the on-screen rectangles of nodes and tests whether two overlap, so a test can compare
 * where parts of the UI land.
 */
#include "NodeBoxes.h"

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace testing {

cocos2d::Rect screenBox(const cocos2d::Node* node) {
    return node->getBoundingBoxIn(nullptr);
}

// Recurses through visible children and unions every box with positive width and height; the
// node's own box is used only when no child yields one.
cocos2d::Rect shownBox(const cocos2d::Node* node) {
    bool any = false;
    cocos2d::Rect box;
    for (const cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible()) {
            continue;
        }
        const cocos2d::Rect part = shownBox(child);
        if (part.size.width <= 0.0f || part.size.height <= 0.0f) {
            continue;
        }
        box = any ? box.unionWithRect(part) : part;
        any = true;
    }
    return any ? box : screenBox(node);
}

bool overlaps(const cocos2d::Rect& a, const cocos2d::Rect& b) {
    // Each edge must pass the other's by more than half a unit, so boxes that touch count as
    // apart: [0,10] and [9.6,20] give 9.6 < 9.5, false.
    return a.getMinX() < b.getMaxX() - 0.5f && b.getMinX() < a.getMaxX() - 0.5f && a.getMinY() < b.getMaxY() - 0.5f &&
           b.getMinY() < a.getMaxY() - 0.5f;
}

}  // namespace testing
