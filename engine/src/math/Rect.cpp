/*
 * Rectangle helpers: the axis-aligned bounds of a transformed rectangle, and the union and
 * intersection of two rectangles.
 */
#include "engine/math/Rect.h"

#include <algorithm>

#include "engine/math/Mat4.h"

namespace cocos2d {

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    // All four corners are transformed because under rotation or skew any of them can become an
    // extreme. Example: a 2 by 1 rectangle at the origin rotated 90 degrees gives bounds spanning
    // x -1..0 and y 0..2.
    const Vec2 corners[4] = {transform.transformPoint(Vec2(rect.getMinX(), rect.getMinY())),
                             transform.transformPoint(Vec2(rect.getMaxX(), rect.getMinY())),
                             transform.transformPoint(Vec2(rect.getMinX(), rect.getMaxY())),
                             transform.transformPoint(Vec2(rect.getMaxX(), rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The result covers both whole rectangles, and the space between them when they are apart.
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::intersection(const Rect& r) const {
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Disjoint or merely touching rectangles give a zero-size rectangle, never a negative size.
    // Example: (0,0,1,1) and (2,0,1,1) give (2,0,0,0).
    if (maxX <= minX || maxY <= minY) {
        return Rect(minX, minY, 0.0f, 0.0f);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace cocos2d
