#include "engine/ui/Layout.h"

#include <new>

#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/renderer/Renderer.h"

namespace cocos2d {
namespace ui {

Layout* Layout::create() {
    auto* layout = new (std::nothrow) Layout();
    if (layout && layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    _ignoreSize = false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

Rect Layout::getClippingRect() const {
    return RectApplyTransform(Rect(Vec2::ZERO, _contentSize), getNodeToWorldTransform());
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The rectangle under the transform this visit draws with (a render-texture pass may differ from
    // the node's place in the scene).
    renderer->pushClipRect(RectApplyTransform(Rect(Vec2::ZERO, _contentSize), transformFor(parentTransform)));
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popClipRect();
}

}  // namespace ui
}  // namespace cocos2d
