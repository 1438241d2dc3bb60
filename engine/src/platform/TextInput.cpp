/*
 * Tracks the one receiver that text input goes to and a count of holds that suspend it. The
 * platform's IME keyboard is switched on by attach and off when the attached receiver detaches.
 */
#include "engine/platform/TextInput.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace cocos2d {
namespace {

TextInputReceiver*& attachedSlot() {
    static TextInputReceiver* attached = nullptr;
    return attached;
}

int& holdsSlot() {
    static int holds = 0;
    return holds;
}

void setPlatformTextInput(bool on) {
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setIMEKeyboardState(on);
    }
}

}  // namespace

void TextInput::attach(TextInputReceiver* receiver) {
    attachedSlot() = receiver;
    setPlatformTextInput(receiver != nullptr);
}

void TextInput::detach(TextInputReceiver* receiver) {
    // Ignored unless this receiver is the attached one, so a stale detach cannot cut off a newer
    // receiver.
    if (attachedSlot() == receiver) {
        attachedSlot() = nullptr;
        setPlatformTextInput(false);
    }
}

TextInputReceiver* TextInput::getAttached() {
    return attachedSlot();
}

void TextInput::hold() {
    ++holdsSlot();
}

void TextInput::release() {
    // Extra releases are ignored, so the count never goes below zero.
    if (holdsSlot() > 0) {
        --holdsSlot();
    }
}

TextInputReceiver* TextInput::getReceiving() {
    // While any hold is in place no receiver gets input, but the attachment is kept for when the
    // last hold ends.
    return holdsSlot() > 0 ? nullptr : attachedSlot();
}

}  // namespace cocos2d
