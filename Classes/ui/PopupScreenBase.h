#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace cocos2d {
class Event;
class Sprite;
class Touch;
}  // namespace cocos2d

// The modal layer: it dims everything under it, swallows every touch that reaches it, and closes with
// a very short fade and an on-close callback. The chat, tutorial and evidence popups derive from it;
// the other modal panels sit inside a bare one and close it through their parent.
class PopupScreenBase : public cocos2d::Layer {
public:
    // Tag of the dim sprite among the popup's children.
    static constexpr int kDimBackgroundTag = 1;
    static constexpr float kCloseFadeSeconds = 0.01f;

    static PopupScreenBase* create();
    ~PopupScreenBase() override;
    bool init() override;

    // Claims (and, the listener swallowing, takes) every touch that reaches the popup.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;

    void setOnClose(const std::function<void()>& onClose) { _onClose = onClose; }
    // The "btnDown" sound, a 0.01 s fade, then removal with cleanup; the on-close callback runs at once,
    // while the popup is still in its parent. Only the first call acts: a popup closes once.
    void close();
    bool isClosing() const { return _closing; }

    void setCloseSound(bool closeSound) { _closeSound = closeSound; }
    bool hasCloseSound() const { return _closeSound; }
    cocos2d::Sprite* getDimBackground() const { return _dimBackground; }
    // The screen under the popup is no longer darkened; touches are handled as before.
    void removeDimBackground();

    // A tutorial that lets its tap through asks for a tap on `target`, and this popup stands with it (or
    // is that tutorial): the tap on the target ends the popup at once, whatever wait it keeps for other
    // taps (a tutorial moves on), and goes on to the target, which makes the click's sound, so that one
    // click does what both ask. The touch that closes the popup is otherwise the popup's alone: claimed
    // and swallowed, even by a popup that lets other touches through.
    void askForTapOn(cocos2d::Node* target) { _askedForTarget = target; }

protected:
    PopupScreenBase() = default;

    // Whether the touch now beginning is the tap asked for (it lies on the target): decided once, before
    // the popup's own handler runs (and whatever its closing sets off), and kept until that handler
    // returns. A handler that sees it ends the popup at once.
    bool touchGoesOn() const { return _touchGoesOn; }

    cocos2d::Sprite* _dimBackground = nullptr;
    std::function<void()> _onClose;
    bool _closeSound = true;

private:
    bool isOnAskedForTarget(const cocos2d::Touch* touch) const;

    bool _closing = false;
    cocos2d::RefPtr<cocos2d::Node> _askedForTarget;
    bool _touchGoesOn = false;
};
