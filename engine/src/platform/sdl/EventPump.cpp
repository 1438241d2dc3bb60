/*
 * Turns SDL's queued events into the engine's keyboard, mouse, touch and text events and into the
 * Application's window hooks. pollAll first checks for a termination signal, then drains the queue
 * through handle, which routes each event to a handler by kind, and applies a pending resize once
 * at the end. The _focused and _minimized flags let each Application focus and background hook
 * fire once per change. Losing focus sends releases for held keys and cancels touches, and marks
 * those keys so their later physical release is dropped. The left mouse button is mirrored as
 * touch 0, while fingers get engine touch ids counted from 1.
 */
#include "platform/sdl/EventPump.h"

#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/TextInput.h"
#include "platform/sdl/KeyTable.h"
#include "platform/sdl/TerminationSignals.h"

namespace cocos2d {
namespace {

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// Any other SDL button maps to BUTTON_UNSET, and onMouseButton still dispatches a mouse event for
// it.
EventMouse::MouseButton buttonFor(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return EventMouse::MouseButton::BUTTON_LEFT;
        case SDL_BUTTON_RIGHT:
            return EventMouse::MouseButton::BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return EventMouse::MouseButton::BUTTON_MIDDLE;
        case SDL_BUTTON_X1:
            return EventMouse::MouseButton::BUTTON_4;
        case SDL_BUTTON_X2:
            return EventMouse::MouseButton::BUTTON_5;
        default:
            return EventMouse::MouseButton::BUTTON_UNSET;
    }
}

}  // namespace

void EventPump::pollAll() {
    // The first signal skips the poll for this frame, so events still queued are not handled. Once
    // _terminating is set, later polls skip this branch and drain the queue as usual.
    if (const int signal = pendingTerminationSignal(); signal != 0 && !_terminating) {
        _terminating = true;
        log("Application: signal %d received; saving and ending", signal);
        if (Application* app = Application::getInstance()) {
            app->applicationDidEnterBackground();
        }
        Director::getInstance()->end();
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    // Both SIZE_CHANGED and RESIZED set the flag, so a resize that SDL reports twice, or several
    // resizes in one frame, reach onWindowResized once.
    if (_resized) {
        // The viewport first, then the hook, at most once per frame.
        _resized = false;
        _view->refreshFrameSize();
        if (Application* app = Application::getInstance()) {
            app->onWindowResized();
        }
    }
}

void EventPump::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            onWindowEvent(event.window);
            break;
        case SDL_QUIT:
            requestClose();
            break;
        case SDL_KEYDOWN:
            onKey(event.key, true);
            break;
        case SDL_KEYUP:
            onKey(event.key, false);
            break;
        case SDL_TEXTINPUT:
            // Text arriving while no receiver is attached is dropped.
            if (TextInputReceiver* receiver = TextInput::getReceiving()) {
                receiver->insertText(event.text.text);
            }
            break;
        case SDL_MOUSEMOTION:
            onMouseMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            onMouseButton(event.button, true);
            break;
        case SDL_MOUSEBUTTONUP:
            onMouseButton(event.button, false);
            break;
        case SDL_MOUSEWHEEL:
            onMouseWheel(event.wheel);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            onFinger(event.tfinger);
            break;
        default:
            break;
    }
}

void EventPump::onWindowEvent(const SDL_WindowEvent& event) {
    Application* app = Application::getInstance();
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusLost();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // While minimised, a gained focus is ignored; RESTORED asks the window for its focus
            // instead.
            if (!_minimized) {
                focusGained();
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A repeated minimise does nothing. Otherwise focusLost runs first, so held keys are
            // released and onFocusLost runs before applicationDidEnterBackground.
            if (_minimized) {
                break;
            }
            focusLost();
            _minimized = true;
            if (app) {
                app->applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (!_minimized) {
                break;
            }
            _minimized = false;
            Director::getInstance()->resetFrameClock();
            if (app) {
                app->applicationWillEnterForeground();
            }
            // The window's own focus flag is read here because a FOCUS_GAINED that arrived while
            // minimised was dropped.
            if (_view->hasInputFocus()) {
                focusGained();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            requestClose();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            _resized = true;
            break;
        default:
            break;
    }
}

void EventPump::focusLost() {
    if (!_focused) {
        return;
    }
    _focused = false;
    releaseHeldKeys();
    cancelTouches();
    if (Application* app = Application::getInstance()) {
        app->onFocusLost();
    }
}

void EventPump::focusGained() {
    if (_focused) {
        return;
    }
    _focused = true;
    if (Application* app = Application::getInstance()) {
        app->onFocusResumed();
    }
}

void EventPump::requestClose() {
    if (_closePending) {
        return;  // the window-close and quit events of one request
    }
    _closePending = true;
    if (Application* app = Application::getInstance()) {
        app->onCloseRequest();
    }
    // The hook may cancel the close through discardClose, which clears the flag. The director ends
    // only if the flag is still set.
    if (_closePending) {
        _closePending = false;
        Director::getInstance()->end();
    }
}

void EventPump::releaseHeldKeys() {
    // The loop runs over a copy, and _heldKeys is already empty before any listener sees a
    // release.
    const std::map<EventKeyboard::KeyCode, unsigned> held = _heldKeys;
    _heldKeys.clear();
    for (const auto& [code, modifiers] : held) {
        // The mark makes onKey drop this key's physical key-up when it arrives later.
        _releasedByFocusLoss.insert(code);
        EventKeyboard release(code, false, modifiers);
        dispatcher()->dispatchEvent(&release);
    }
}

void EventPump::cancelTouches() {
    // The mouse touch is dropped without an ENDED; the dispatcher's cancelAllTouches ends every
    // touch.
    if (_mouseTouch) {
        _mouseTouch.reset();
    }
    _fingers.clear();
    dispatcher()->cancelAllTouches();
}

void EventPump::onKey(const SDL_KeyboardEvent& event, bool down) {
    const EventKeyboard::KeyCode code = keytable::fromSdl(event.keysym.sym);
    // Keys without an engine code are ignored, both on press and on release.
    if (code == EventKeyboard::KeyCode::KEY_NONE) {
        return;
    }
    if (down) {
        if (event.repeat) {
            // One press per physical press for listeners; a held Backspace still deletes text.
            if (code == EventKeyboard::KeyCode::KEY_BACKSPACE) {
                if (TextInputReceiver* receiver = TextInput::getReceiving()) {
                    receiver->deleteBackward();
                }
            }
            return;
        }
        // The modifiers as SDL reports them with the key, not as kept from the key events seen here:
        // those miss a modifier let go where the window could not hear it.
        const unsigned modifiers = keytable::modifiersFromSdl(event.keysym.mod);
        // A fresh press clears any focus-loss mark, so this press's own release is dispatched.
        // Example: Shift is held when focus goes, so its release is sent and Shift is marked.
        // After focus returns, Shift is pressed again: the mark is erased and the next key-up is
        // dispatched.
        _releasedByFocusLoss.erase(code);
        _heldKeys[code] = modifiers;
        EventKeyboard press(code, true, modifiers);
        dispatcher()->dispatchEvent(&press);
        if (code == EventKeyboard::KeyCode::KEY_BACKSPACE) {
            if (TextInputReceiver* receiver = TextInput::getReceiving()) {
                receiver->deleteBackward();
            }
        }
        return;
    }
    if (_releasedByFocusLoss.erase(code) != 0) {
        return;  // already released when focus went
    }
    unsigned modifiers = keytable::modifiersFromSdl(event.keysym.mod);  // pressed before the window had it
    // The release carries the modifiers of its press. Example: Ctrl+A is pressed and Ctrl is let
    // go first; A's release still carries Ctrl.
    if (auto held = _heldKeys.find(code); held != _heldKeys.end()) {
        modifiers = held->second;
        _heldKeys.erase(held);
    }
    EventKeyboard release(code, false, modifiers);
    dispatcher()->dispatchEvent(&release);
}

// SDL window units become drawable pixels through the HiDPI ratio, then view coordinates. Touches
// use this result; mouse events use windowToDesign, which also passes it through convertToGL.
Vec2 EventPump::windowToDesignView(float x, float y) const {
    const Vec2 pixels = _view->windowToFramePixels(Vec2(x, y));
    return _view->framePixelsToDesignView(pixels);
}

Vec2 EventPump::windowToDesign(float x, float y) const {
    return Director::getInstance()->convertToGL(windowToDesignView(x, y));
}

void EventPump::dispatchTouch(int phase, Touch* touch) {
    EventTouch event;
    // Callers pass an EventTouch::EventCode cast to int, and the cast here turns it back.
    event.setEventCode(static_cast<EventTouch::EventCode>(phase));
    event.setTouches(std::vector<Touch*>{touch});
    dispatcher()->dispatchEvent(&event);
}

void EventPump::onMouseMotion(const SDL_MouseMotionEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;  // synthesised from a finger, which has its own events
    }
    const Vec2 location = windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
    EventMouse move(EventMouse::MouseEventType::MOUSE_MOVE);
    move.setCursorPosition(_lastMouse.x, _lastMouse.y);
    move.setCursorPosition(location.x, location.y);
    // A move reports the left button only while it is held.
    if (event.state & SDL_BUTTON_LMASK) {
        move.setMouseButton(EventMouse::MouseButton::BUTTON_LEFT);
    }
    _lastMouse = location;
    dispatcher()->dispatchEvent(&move);
    // The mouse touch exists only between a left press and its release, or until focus loss
    // cancels it.
    if (_mouseTouch) {
        // Every motion while the button is held is one moved touch, never coalesced.
        const Vec2 view = windowToDesignView(static_cast<float>(event.x), static_cast<float>(event.y));
        RefPtr<Touch> touch = _mouseTouch;
        touch->setTouchInfo(0, view.x, view.y);
        dispatchTouch(static_cast<int>(EventTouch::EventCode::MOVED), touch);
    }
}

void EventPump::onMouseButton(const SDL_MouseButtonEvent& event, bool down) {
    // Mouse events that SDL makes from fingers are ignored, as for motion.
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const Vec2 location = windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
    _lastMouse = location;
    EventMouse mouse(down ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    mouse.setCursorPosition(location.x, location.y);
    mouse.setCursorPosition(location.x, location.y);
    mouse.setMouseButton(buttonFor(event.button));
    dispatcher()->dispatchEvent(&mouse);
    // Only the left button drives the touch mirror.
    if (event.button != SDL_BUTTON_LEFT) {
        return;
    }
    const Vec2 view = windowToDesignView(static_cast<float>(event.x), static_cast<float>(event.y));
    if (down) {
        // A second left press while the touch is active adds no touch.
        if (_mouseTouch) {
            return;
        }
        _mouseTouch = Touch::create(0, view);
        RefPtr<Touch> touch = _mouseTouch;
        dispatchTouch(static_cast<int>(EventTouch::EventCode::BEGAN), touch);
    } else if (_mouseTouch) {
        RefPtr<Touch> touch = _mouseTouch;
        // The touch is cleared before dispatch, so listeners see no active mouse touch; the local
        // RefPtr keeps the Touch alive through the dispatch.
        _mouseTouch.reset();
        touch->setTouchInfo(0, view.x, view.y);
        dispatchTouch(static_cast<int>(EventTouch::EventCode::ENDED), touch);
    }
}

void EventPump::onMouseWheel(const SDL_MouseWheelEvent& event) {
    // Wheel events that SDL makes from touch are ignored.
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    EventMouse scroll(EventMouse::MouseEventType::MOUSE_SCROLL);
    scroll.setCursorPosition(_lastMouse.x, _lastMouse.y);
    scroll.setCursorPosition(_lastMouse.x, _lastMouse.y);
    // Only the vertical sign flips: an SDL wheel y of +1 is sent as -1, and x passes unchanged.
    scroll.setScrollData(static_cast<float>(event.x), static_cast<float>(-event.y));
    dispatcher()->dispatchEvent(&scroll);
}

void EventPump::onFinger(const SDL_TouchFingerEvent& event) {
    const Size frame = _view->getFrameSize();
    // SDL gives finger positions normalised to 0..1, which are scaled by the frame size in pixels.
    // Example: x 0.5 on a 1280-wide frame becomes 640.
    const Vec2 view = _view->framePixelsToDesignView(Vec2(event.x * frame.width, event.y * frame.height));
    auto found = _fingers.find(event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A repeated down for a finger already tracked is ignored.
        if (found != _fingers.end()) {
            return;
        }
        // Engine ids count up from 1 and restart only when no finger remains. Example: A gets 1
        // and B gets 2; A lifts and C gets 3; once all lift, the next finger gets 1.
        RefPtr<Touch> touch = Touch::create(_nextFingerId++, view);
        _fingers.emplace(event.fingerId, touch);
        dispatchTouch(static_cast<int>(EventTouch::EventCode::BEGAN), touch);
        return;
    }
    if (found == _fingers.end()) {
        // Motion or up for an untracked finger is dropped. This includes a finger put down before
        // focus loss cleared _fingers.
        return;
    }
    RefPtr<Touch> touch = found->second;
    touch->setTouchInfo(touch->getID(), view.x, view.y);
    if (event.type == SDL_FINGERUP) {
        _fingers.erase(found);
        if (_fingers.empty()) {
            _nextFingerId = 1;
        }
        dispatchTouch(static_cast<int>(EventTouch::EventCode::ENDED), touch);
    } else {
        dispatchTouch(static_cast<int>(EventTouch::EventCode::MOVED), touch);
    }
}

}  // namespace cocos2d
