/*
 * A popup that asks for a new player's name. initWithJson builds a text field over "text_place"
 * and attaches it to the IME. It wires Yes, No and the keypad Enter key. The text-field delegate
 * callbacks cap the name's length, stop the field's blinking once text goes in, and bring back the
 * question after a "name taken" refusal. onYes passes a non-empty, unused name to the result
 * callback and then refuses further answers. onNo passes an empty string.
 */
#include "nodes/NewUserPopup.h"

#include <new>
#include <string>

#include "engine/2d/Label.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Utf8.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextFieldTTF.h"

#include "GameSound.h"
#include "Settings.h"
#include "TextTable.h"
#include "WideString.h"

namespace {

// The name field's font size; the field itself spans 95% of text_place's width and its full
// height.
constexpr float kFieldFontSize = 25.0f;

void playButtonSound() {
    GameSound::getInstance().playEffect("btnDown", false);
}

}  // namespace

NewUserPopup* NewUserPopup::create() {
    auto* popup = new (std::nothrow) NewUserPopup();
    if (popup != nullptr && popup->init()) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

NewUserPopup::~NewUserPopup() {
    cocos2d::log("=== %s ===\n", "NewUserPopup::~NewUserPopup");
}

void NewUserPopup::initWithJson(const rapidjson::Value& element) {
    FactoryNode::initWithJson(element);
    const TextTable& texts = TextTable::getInstance();

    if (auto* prompt = dynamic_cast<cocos2d::Label*>(getChildByName("enter_name"))) {
        prompt->setString(texts.getText("ui", "enter_name"));
    }

    if (cocos2d::Node* place = getChildByName("text_place")) {
        const cocos2d::Size placeSize = place->getContentSize();
        _textField = cocos2d::TextFieldTTF::textFieldWithPlaceHolder(
            texts.getText("ui", "new_player_name"), cocos2d::Size(placeSize.width * 0.95f, placeSize.height),
            cocos2d::TextHAlignment::CENTER, Settings::getInstance().getFontPath("Arial"), kFieldFontSize);
        if (_textField != nullptr) {
            _textField->setPosition(place->getPosition());
            _textField->setDelegate(this);
            _textField->setTextColor(cocos2d::Color4B(87, 74, 2, 255));
            // Attaching at once lets the player type without clicking the field first.
            _textField->attachWithIME();
            addChild(_textField);
            // The field pulses between half and full opacity until the first accepted insertion
            // stops it by kBlinkTag.
            auto* blink = cocos2d::RepeatForever::create(cocos2d::Sequence::create(
                cocos2d::FadeTo::create(0.3f, 128), cocos2d::DelayTime::create(0.15f),
                cocos2d::FadeIn::create(0.3f), cocos2d::DelayTime::create(0.15f), nullptr));
            blink->setTag(kBlinkTag);
            _textField->runAction(blink);
        }
    }

    if (auto* yes = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Yes"))) {
        yes->addClickEventListener([this](cocos2d::Ref*) { onYes(); });
    }
    if (auto* no = dynamic_cast<cocos2d::ui::Button*>(getChildByName("No"))) {
        no->addClickEventListener([this](cocos2d::Ref*) { onNo(); });
    }

    // Enter confirms on its release; Alt+Enter is the game's full-screen key and only switches the
    // window. A release carries the modifiers of its press, so Alt let go first changes nothing.
    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        const auto* key = dynamic_cast<const cocos2d::EventKeyboard*>(event);
        const bool withAlt = key != nullptr && key->hasModifier(cocos2d::EventKeyboard::Modifier::ALT);
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_KP_ENTER && !withAlt) {
            onYes();
        }
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard,
                                                                                                   this);
}

void NewUserPopup::hideCancelButton() {
    // With No gone, the popup can only end with a valid name; Yes moves 50 points right.
    removeChildByName("No");
    if (cocos2d::Node* yes = getChildByName("Yes")) {
        yes->setPositionX(yes->getPositionX() + 50.0f);
    }
}

void NewUserPopup::onYes() {
    // The answer may remove this popup; it stays alive until the handler is done with it.
    cocos2d::RefPtr<NewUserPopup> keep(this);
    playButtonSound();
    // The click sound plays even when the answer is refused: after an accepted Yes, with no field,
    // or with an empty name.
    if (_answered || _textField == nullptr || _textField->getString().empty()) {
        return;
    }
    const std::string name = _textField->getString();
    // A taken name keeps the popup open and changes the prompt until the player edits the name.
    if (Settings::getInstance().userExists(widen(name))) {
        showPrompt("profile_exists");
        return;
    }
    // Set before the callback, so any later Yes or Enter is ignored. Only Yes sets it, so No keeps
    // working until a name is accepted.
    _answered = true;
    if (_resultCallback) {
        _resultCallback(this, name);
    }
}

void NewUserPopup::showPrompt(const std::string& textId) {
    if (auto* prompt = dynamic_cast<cocos2d::Label*>(getChildByName("enter_name"))) {
        prompt->setString(TextTable::getInstance().getText("ui", textId));
    }
    // Any text other than profile_exists clears the flag, so the prompt is reset once per refusal.
    _nameTaken = textId == "profile_exists";
}

void NewUserPopup::onNameChanging() {
    // The refusal was about the name as it stood: once the player edits it, the question comes back.
    if (_nameTaken) {
        showPrompt("enter_name");
    }
}

void NewUserPopup::onNo() {
    cocos2d::RefPtr<NewUserPopup> keep(this);
    playButtonSound();
    if (_answered) {
        return;
    }
    if (_resultCallback) {
        // The empty string is the cancel answer; onYes never passes one, because it refuses an
        // empty name.
        _resultCallback(this, "");
    }
}

// Returning false lets the field attach and detach as the engine normally does.
bool NewUserPopup::onTextFieldAttachWithIME(cocos2d::TextFieldTTF*) {
    return false;
}

bool NewUserPopup::onTextFieldDetachWithIME(cocos2d::TextFieldTTF*) {
    return false;
}

bool NewUserPopup::onTextFieldInsertText(cocos2d::TextFieldTTF* sender, const char* text, size_t nLen) {
    if (sender == nullptr) {
        return false;
    }
    // Returning true makes the field drop the insertion. Example with room 3 and a paste of
    // "abcdef": fits is 3, so "abc" goes through insertText. That call comes back here, finds fits
    // equal to its size and returns false, so "abc" is inserted, while the outer true drops the
    // six original bytes.
    const int room = kMaxNameLength - sender->getCharCount();
    if (room <= 0) {
        return true;
    }
    sender->stopActionByTag(kBlinkTag);
    sender->setOpacity(255);
    const std::string offered(text != nullptr ? text : "", text != nullptr ? nLen : 0);
    const size_t fits = cocos2d::utf8::prefixBytes(offered, static_cast<size_t>(room));
    // An insertion that brings at least one character counts as an edit and brings back the
    // question after a refusal.
    if (fits > 0) {
        onNameChanging();
    }
    if (fits == offered.size()) {
        return false;
    }
    // A paste longer than the room left: only its first characters go in, cut on a character boundary.
    cocos2d::log("NewUserPopup: a name holds at most %d characters; %zu bytes of the insertion dropped",
                 kMaxNameLength, offered.size() - fits);
    if (fits > 0) {
        sender->insertText(offered.substr(0, fits));
    }
    return true;
}

bool NewUserPopup::onTextFieldDeleteBackward(cocos2d::TextFieldTTF*, const char*, size_t nLen) {
    // Only a deletion that removes bytes counts as an edit; returning false lets it go ahead.
    if (nLen > 0) {
        onNameChanging();
    }
    return false;
}

// Returning false keeps the field's normal drawing.
bool NewUserPopup::onVisit(cocos2d::TextFieldTTF*, cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t) {
    return false;
}
