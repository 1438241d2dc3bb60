/*
 * Shows one curator message bubble loaded from the chat layouts, with its text taken from the text
 * table by key. showMessage builds the node, starts the timer that makes the chat closable, then
 * plays the grow-in. In the corner layout, the bubble grows from where the avatar stood. A
 * qualifying touch closes the chat once and then runs the close callback.
 */
#include "ui/ChatScreen.h"

#include <new>

#include "engine/2d/Label.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include "TextTable.h"
#include "ui/NodeFromJson.h"

namespace {

constexpr const char* kChatFolder = "ui/Chat";
constexpr int kCornerCuratorTag = 1;
constexpr float kGrowSeconds = 0.15f;
constexpr float kTextDelaySeconds = 0.075f;
constexpr float kTextFadeSeconds = 0.075f;
constexpr float kStartScale = 0.1f;

}  // namespace

ChatScreen* ChatScreen::create() {
    auto* chat = new (std::nothrow) ChatScreen();
    if (chat != nullptr && chat->init()) {
        chat->autorelease();
        return chat;
    }
    delete chat;
    return nullptr;
}

ChatScreen::~ChatScreen() {
    cocos2d::log("=== %s ===\n", "ChatScreen::~ChatScreen");
}

bool ChatScreen::init() {
    return PopupScreenBase::init();
}

void ChatScreen::showMessage(const std::string& key, bool centred) {
    NodeFromJson loader(kChatFolder);
    // A missing layout falls back to an empty node, so a touch can still close the chat.
    _messageNode = loader.createNode(centred ? "centerMessage" : "cornerMessage");
    if (_messageNode == nullptr) {
        // Nothing to show; the chat can still be closed as usual.
        _messageNode = cocos2d::Node::create();
    }
    addChild(_messageNode);
    _messageNode->setPosition(0.0f, 0.0f);

    if (!centred) {
        // The avatar's position is kept as the bubble's starting point, and the avatar itself is
        // removed. In the centred layout the starting point stays at the origin.
        if (cocos2d::Node* avatar = _messageNode->getChildByName("avatar")) {
            _avatarPosition = avatar->getPosition();
            _messageNode->removeChild(avatar, true);
        }
        _messageNode->removeChildByTag(kCornerCuratorTag, true);
    }

    if (cocos2d::Node* message = _messageNode->getChildByName("message")) {
        if (auto* text = dynamic_cast<cocos2d::Label*>(message->getChildByName("Text"))) {
            text->setString(TextTable::getInstance().lookup(key));
        }
    }

    // After 2 seconds the chat becomes closable. setClosable can allow closing sooner.
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kClosableAfterSeconds),
                                        cocos2d::CallFunc::create([this] { _closable = true; }), nullptr));
    playAppearance();
}

void ChatScreen::showProgressMessage(const std::string& name, bool centred) {
    showMessage("ProgressMessages." + name, centred);
}

void ChatScreen::playAppearance() {
    cocos2d::Node* message = _messageNode->getChildByName("message");
    if (message == nullptr) {
        return;
    }
    const cocos2d::Vec2 home = message->getPosition();
    // The bubble starts at a tenth of its size at the start point, then grows and moves home over
    // 0.15 s with a back-out ease. Its text fades in 0.075 s later.
    message->setPosition(_avatarPosition);
    message->setScale(kStartScale);
    if (cocos2d::Node* text = message->getChildByName("Text")) {
        text->setOpacity(0);
        text->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kTextDelaySeconds),
                                                  cocos2d::FadeIn::create(kTextFadeSeconds), nullptr));
    }
    message->runAction(cocos2d::EaseBackOut::create(cocos2d::Spawn::create(
        cocos2d::ScaleTo::create(kGrowSeconds, 1.0f), cocos2d::MoveTo::create(kGrowSeconds, home), nullptr)));
}

bool ChatScreen::onTouchBegan(cocos2d::Touch*, cocos2d::Event*) {
    // The tap the tutorial beside it asks for closes it at once: the player has done what both ask,
    // and the chat's wait is for taps that could close it unread.
    if (!(_closable || touchGoesOn()) || isClosing()) {
        return _blockTouches;
    }
    // A chat closes once: a second touch before its removal finds it no longer closable. Whether the
    // touch that closes it goes on is the base's to say.
    _closable = false;
    // Keeps the chat alive through close and the callback, both of which may release it.
    cocos2d::RefPtr<ChatScreen> keep(this);
    close();
    if (_closeCallback) {
        // Runs a copy, so the callback stays valid even if it replaces the chat's callback.
        std::function<void()> callback = _closeCallback;
        callback();
    }
    return _blockTouches;
}

// This empty override replaces the base's handling, so the chat ignores touch ends.
void ChatScreen::onTouchEnded(cocos2d::Touch*, cocos2d::Event*) {}

// This empty override replaces the base's handling, so the chat ignores key releases.
void ChatScreen::onKeyReleased(cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) {}
