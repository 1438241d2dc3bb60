/*
 * Builds the user chooser from its JSON description: slot 1 always shows the current profile and
 * the later slots show the other profile keys, with any slot left over offering to add a player.
 * Selecting or deleting a profile goes through a confirmation on the top layer before Settings is
 * changed. A confirmed switch replaces the whole scene. Adding a player hides the chooser behind a
 * name popup: an empty name brings the chooser back, and any other name creates and starts that
 * profile.
 */
#include "nodes/ChooseUserScreen.h"

#include <new>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"

#include "GameSound.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "WideString.h"
#include "nodes/NewUserPopup.h"
#include "ui/GameScreen.h"
#include "ui/MapScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/TopLayer.h"

namespace {

const char* const kCurrentPlate = "cu_btn_current.png";
const char* const kCurrentTick = "cu_current.png";
const cocos2d::Color3B kCurrentInk(43, 29, 18);

void playButtonSound() {
    GameSound::getInstance().playEffect("btnDown", false);
}

// Null when the settings' top layer is not a TopLayer; selecting and deleting then do nothing
// beyond the click sound.
TopLayer* topLayer() {
    return dynamic_cast<TopLayer*>(Settings::getInstance().getTopLayer());
}

}  // namespace

// Nothrow allocation, then init, then autorelease; on a failed init the object is deleted and null
// is returned.
ChooseUserScreen* ChooseUserScreen::create() {
    auto* screen = new (std::nothrow) ChooseUserScreen();
    if (screen != nullptr && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

ChooseUserScreen::~ChooseUserScreen() {
    cocos2d::log("=== %s ===\n", "ChooseUserScreen::~ChooseUserScreen");
}

void ChooseUserScreen::initWithJson(const rapidjson::Value& element) {
    FactoryNode::initWithJson(element);
    setPosition(0.0f, 0.0f);

    if (auto* close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("CloseButton"))) {
        // The close button reports false to the owner's callback and does nothing when no callback
        // is set.
        close->addClickEventListener([this](cocos2d::Ref*) {
            if (_onClose) {
                _onClose(this, false);
            }
        });
    }

    // Slots hold profiles by their keys: two names may read alike once decoded, a key never.
    Settings& settings = Settings::getInstance();
    std::vector<std::u16string> names;
    settings.getUserNames(names, true);
    const std::u16string current = settings.getCurrentUser().name;
    setupUserSlot(1, current, true);

    // Walks the names once and skips the current profile so that it is not shown twice: with names
    // A, B, C and current B, slot 2 gets A, slot 3 skips B and gets C, and any later slot gets an
    // empty key and becomes an add button.
    size_t next = 0;
    for (int slot = 2; slot <= kSlotCount; ++slot) {
        std::u16string key;
        if (next < names.size()) {
            key = names[next++];
            if (key == current) {
                // When the current profile was the last name, the slot gets an empty key.
                key = next < names.size() ? names[next++] : std::u16string();
            }
        }
        setupUserSlot(slot, key, false);
    }
}

// An empty slot is dimmed and opens the new-player popup when clicked.
void ChooseUserScreen::makeEmptySlot(cocos2d::ui::Button* user) {
    user->addClickEventListener([this](cocos2d::Ref*) { onAddUser(); });
    user->setTitleText(TextTable::getInstance().getText("ui", "add_new_player"));
    user->setBright(false);
}

// Slots are found by tag, and a missing slot is skipped. The current profile's button is disabled
// and takes no click listener, and only filled slots other than the current one keep their delete
// button.
void ChooseUserScreen::setupUserSlot(int tag, const std::u16string& key, bool isCurrent) {
    const std::string title = displayName(key);
    cocos2d::log("user button %s, %d", title.c_str(), tag);
    cocos2d::Node* slot = getChildByTag(tag);
    if (slot == nullptr) {
        return;
    }
    if (auto* user = dynamic_cast<cocos2d::ui::Button*>(slot->getChildByName("user"))) {
        if (key.empty()) {
            makeEmptySlot(user);
        } else {
            user->setTitleText(title);
            if (isCurrent) {
                user->setEnabled(false);
                user->setTitleColor(cocos2d::Color3B::GRAY);
                markCurrentPlayer(slot, user);
            } else {
                // The key is captured by value, so each button switches to the profile its own
                // slot showed.
                user->addClickEventListener([this, key](cocos2d::Ref*) { onSelectUser(key); });
            }
        }
    }
    if (cocos2d::Node* remove = slot->getChildByName("delete")) {
        if (key.empty() || isCurrent) {
            remove->removeFromParent();
        } else if (auto* button = dynamic_cast<cocos2d::ui::Button*>(remove)) {
            button->addClickEventListener([this, key](cocos2d::Ref* sender) {
                onDeleteUser(key, dynamic_cast<cocos2d::Node*>(sender));
            });
        }
    }
}

void ChooseUserScreen::onSelectUser(const std::u16string& key) {
    playButtonSound();
    if (key.empty()) {
        return;
    }
    if (TopLayer* top = topLayer()) {
        // The reference keeps the chooser alive until the confirmation is answered.
        cocos2d::RefPtr<ChooseUserScreen> self(this);
        top->showConfirmation("change_user_confirm", [self, key] { self->switchUser(key); });
    }
}

void ChooseUserScreen::switchUser(const std::u16string& key) {
    Settings& settings = Settings::getInstance();
    // On a failed selection nothing changes; if a screen or scene cannot be built, the new user
    // stays selected but the chooser remains on screen.
    if (!settings.selectUser(key, true)) {
        return;
    }
    // A player who has not finished the intro level plays it again: the level screen plays the
    // profile's current picture (the demo picture) as the intro level.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Layer* next = nullptr;
    if (settings.getCurrentUser().storyLevel < 0) {
        next = GameScreen::create();
    } else {
        next = MapScreen::create();
    }
    if (scene == nullptr || next == nullptr) {
        return;
    }
    scene->addChild(next);
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(1.0f, scene));
}

void ChooseUserScreen::onDeleteUser(const std::u16string& key, cocos2d::Node* deleteButton) {
    playButtonSound();
    if (key.empty() || deleteButton == nullptr) {
        return;
    }
    if (TopLayer* top = topLayer()) {
        // Held until the answer: the chooser and its button may otherwise be gone by then.
        cocos2d::RefPtr<ChooseUserScreen> self(this);
        cocos2d::RefPtr<cocos2d::Node> pressed(deleteButton);
        top->showConfirmation("delete_profile",
                              [self, pressed, key] { self->removeUser(key, pressed.get()); });
    }
}

// The profile is deleted before its slot is touched. The slot is the delete button's parent; once
// the button is gone, the slot is turned into an add slot.
void ChooseUserScreen::removeUser(const std::u16string& key, cocos2d::Node* deleteButton) {
    Settings::getInstance().deleteUser(key);
    if (deleteButton == nullptr) {
        return;
    }
    cocos2d::Node* slot = deleteButton->getParent();
    deleteButton->removeFromParent();
    if (slot == nullptr) {
        return;
    }
    if (auto* user = dynamic_cast<cocos2d::ui::Button*>(slot->getChildByName("user"))) {
        makeEmptySlot(user);
    }
}

void ChooseUserScreen::onAddUser() {
    playButtonSound();
    openNewUserPopup();
    cocos2d::log("new user");
}

void ChooseUserScreen::openNewUserPopup() {
    // The popup goes into the chooser's parent, not into the chooser, because the chooser is
    // hidden next and would hide its children with it.
    cocos2d::Node* container = getParent();
    if (container == nullptr) {
        return;
    }
    NodeFromJson loader("ui/Confirmation");
    auto* popup = dynamic_cast<NewUserPopup*>(loader.createNode("EnterNewUser"));
    if (popup == nullptr) {
        return;
    }
    popup->setCallback([this](NewUserPopup* answered, std::string name) { onNewUserName(answered, name); });
    container->addChild(popup);
    setVisible(false);
    playButtonSound();
}

// An empty name counts as a cancel: the chooser reappears and the popup goes. Any other name is
// widened to UTF-16 and started, and the chooser stays hidden.
void ChooseUserScreen::onNewUserName(NewUserPopup* popup, const std::string& name) {
    if (name.empty()) {
        setVisible(true);
        if (popup != nullptr) {
            popup->removeFromParent();
        }
        return;
    }
    Settings::getInstance().createUserAndStart(widen(name));
}

void ChooseUserScreen::markCurrentPlayer(cocos2d::Node* slot, cocos2d::ui::Button* user) {
    // The player now restoring sits on a pale gilded plate of their own, with a tick where the other
    // players have their delete buttons. Grey, the colour of a switched-off button, hardly reads on a
    // plate: on that plate the name is written in the dark ink of the panel's other texts, without
    // the shadow that lifts light titles off the darker buttons.
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    // The plate and the dark ink are used only when the frame is cached; otherwise the grey title
    // set by setupUserSlot stays.
    if (frames->getSpriteFrameByName(kCurrentPlate) != nullptr) {
        user->loadTextureDisabled(kCurrentPlate, cocos2d::ui::Widget::TextureResType::PLIST);
        user->setTitleColor(kCurrentInk);
        if (cocos2d::Label* title = user->getTitleRenderer()) {
            title->disableShadow();
        }
    }
    // This runs before setupUserSlot removes the current slot's delete button, so that button is
    // still there to give the tick its position.
    const cocos2d::Node* remove = slot->getChildByName("delete");
    if (remove == nullptr || frames->getSpriteFrameByName(kCurrentTick) == nullptr) {
        return;
    }
    if (cocos2d::Sprite* tick = cocos2d::Sprite::createWithSpriteFrameName(kCurrentTick)) {
        tick->setName("current");
        tick->setPosition(remove->getPosition());
        slot->addChild(tick);
    }
}
