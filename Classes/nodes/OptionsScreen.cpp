/*
 * Runs the options panel. initWithJson finds the volume fillers and the two check boxes by name,
 * wires every button, shows the current profile's values through refresh and scales the panel in.
 * The volume buttons step the profile's 0 to 1 volumes by _volumeStep and pass them to Settings.
 * The fullscreen tick follows the actual window state, including changes made elsewhere. The
 * profiles button opens a ChooseUserScreen in the same container, and this panel stays hidden
 * until onChooserClosed. setInGameLayout removes the profiles row and makes the panel shorter.
 */
#include "nodes/OptionsScreen.h"

#include <algorithm>
#include <new>
#include <string>

#include "GameSound.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Widget.h"
#include "nodes/ChooseUserScreen.h"
#include "ui/CreditsScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"

using cocos2d::ui::CheckBox;
using cocos2d::ui::Widget;

namespace {

// playAppear starts the panel at 0.4 of its size and eases it up to full size over 0.15 s,
// overshooting slightly.
constexpr float kAppearScale = 0.4f;
constexpr float kAppearSeconds = 0.15f;
// A check box's pressed scale is its own scale plus this, so a negative value shrinks it slightly
// while it is held.
constexpr float kCheckBoxZoom = -0.1f;
constexpr float kCreditsFadeSeconds = 0.5f;
// In setInGameLayout, credits moves right and exit moves left by this much.
constexpr float kInGameShift = 84.0f;
// The level's panel: the gallery's without the row of the player list button.
constexpr const char* kLevelPanelFrame = "op_panel_level.png";

// Walks from the group to its slider and then to the progress timer. Any missing step gives null,
// and the matching buttons then only update Settings.
cocos2d::ProgressTimer* fillerOf(cocos2d::Node* group) {
    cocos2d::Node* slider = group != nullptr ? group->getChildByName("slider") : nullptr;
    return slider != nullptr ? dynamic_cast<cocos2d::ProgressTimer*>(slider->getChildByName("sond_volume_filler"))
                             : nullptr;
}

Widget* widgetOf(cocos2d::Node* parent, const std::string& name) {
    return parent != nullptr ? dynamic_cast<Widget*>(parent->getChildByName(name)) : nullptr;
}

// A missing or non-widget child leaves the button unwired without error.
void onClick(cocos2d::Node* parent, const std::string& name, const std::function<void()>& action) {
    if (Widget* button = widgetOf(parent, name)) {
        button->addClickEventListener([action](cocos2d::Ref*) { action(); });
    }
}

}  // namespace

// Each volume button moves the value by one tenth of the 0 to 1 range.
OptionsScreen::OptionsScreen() : _volumeStep(0.1f) {}

OptionsScreen* OptionsScreen::create() {
    auto* panel = new (std::nothrow) OptionsScreen();
    if (panel != nullptr && panel->init()) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

OptionsScreen::~OptionsScreen() {
    cocos2d::log("=== %s ===\n", "OptionsScreen::~OptionsScreen");
}

void OptionsScreen::initWithJson(const rapidjson::Value& element) {
    FactoryNode::initWithJson(element);
    setPosition(0.0f, 0.0f);

    onClick(this, "CloseButton", [this] {
        if (auto* container = dynamic_cast<PopupScreenBase*>(getParent())) {
            container->close();
        }
    });

    cocos2d::Node* music = getChildByName("music");
    _musicFiller = fillerOf(music);
    onClick(music, "plusMusicBtn", [this] { onMusicPlus(); });
    onClick(music, "minusMusicBtn", [this] { onMusicMinus(); });

    cocos2d::Node* sound = getChildByName("sound");
    _soundFiller = fillerOf(sound);
    onClick(sound, "plusBtn", [this] { onSoundPlus(); });
    onClick(sound, "minusSoundBtn", [this] { onSoundMinus(); });

    // Both check boxes are wired from one table: member points to the field that stores the box,
    // and handler to the method that receives its events.
    struct Box {
        const char* group;
        const char* box;
        const char* textId;
        CheckBox** member;
        void (OptionsScreen::*handler)(cocos2d::Ref*, CheckBox::EventType);
    };
    const Box boxes[] = {
        {"full_sceen", "check_box_fullscreen", "fullscreen_label", &_fullscreenCheckBox,
         &OptionsScreen::onFullscreenChanged},
        {"custom_cursor", "check_box_customcursor", "customcursor_label", &_customCursorCheckBox,
         &OptionsScreen::onCustomCursorChanged},
    };
    for (const Box& b : boxes) {
        cocos2d::Node* group = getChildByName(b.group);
        // A missing group leaves its field null, and refresh and the handlers test for that; the
        // label is set even when the box is absent.
        if (group == nullptr) {
            continue;
        }
        if (auto* box = dynamic_cast<CheckBox*>(group->getChildByName(b.box))) {
            *b.member = box;
            auto handler = b.handler;
            box->addEventListener(
                [this, handler](cocos2d::Ref* sender, CheckBox::EventType type) { (this->*handler)(sender, type); });
            box->setZoomScale(kCheckBoxZoom);
        }
        if (auto* label = dynamic_cast<cocos2d::Label*>(group->getChildByName("label"))) {
            label->setString(TextTable::getInstance().getText("ui", b.textId));
        }
    }

    onClick(this, "profiles", [this] { showChooseUser(); });
    onClick(this, "credits", [this] { openCredits(); });
    onClick(this, "exit", [this] { onExitButton(); });

    // refresh runs after the fields are found; otherwise every control would keep its layout
    // default.
    refresh();
    playAppear();

    // The listener belongs to the panel and dies with it.
    auto* fullscreenFollower = cocos2d::EventListenerCustom::create(
        cocos2d::GLViewImpl::EVENT_FULLSCREEN_CHANGED, [this](cocos2d::EventCustom*) {
            // Fires on a window change from anywhere, such as a full-screen key, so the tick stays
            // right while the panel is open.
            if (_fullscreenCheckBox != nullptr) {
                _fullscreenCheckBox->setSelected(Settings::getInstance().isFullscreen());
            }
        });
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(fullscreenFollower, this);
}

void OptionsScreen::refresh() {
    const Profile& profile = Settings::getInstance().getCurrentUser();
    if (_musicFiller != nullptr) {
        // Volumes are stored from 0 to 1 and shown as percentages: 0.7 fills 70%.
        _musicFiller->setPercentage(profile.musicVolume * 100.0f);
    }
    if (_soundFiller != nullptr) {
        _soundFiller->setPercentage(profile.soundVolume * 100.0f);
    }
    if (_customCursorCheckBox != nullptr) {
        _customCursorCheckBox->setSelected(profile.customCursor);
    }
    if (_fullscreenCheckBox != nullptr) {
        // What the window is, which the screen may have kept from what the profile asks.
        _fullscreenCheckBox->setSelected(Settings::getInstance().isFullscreen());
    }
}

void OptionsScreen::playAppear() {
    setScale(kAppearScale);
    runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(kAppearSeconds, 1.0f)));
}

float OptionsScreen::stepped(float volume, float direction) const {
    // Clamped to 0 to 1: 0.95 stepped up gives 1.05, kept at 1.0; 0.05 stepped down gives -0.05,
    // kept at 0.
    return std::clamp(volume + direction * _volumeStep, 0.0f, 1.0f);
}

void OptionsScreen::onMusicPlus() {
    const float v = stepped(Settings::getInstance().getCurrentUser().musicVolume, 1.0f);
    // The filler and Settings both take the clamped v, so the bar never shows a value other than
    // the stored one.
    if (_musicFiller != nullptr) {
        _musicFiller->setPercentage(v * 100.0f);
    }
    Settings::getInstance().setMusicVolume(v);
}

void OptionsScreen::onMusicMinus() {
    const float v = stepped(Settings::getInstance().getCurrentUser().musicVolume, -1.0f);
    if (_musicFiller != nullptr) {
        _musicFiller->setPercentage(v * 100.0f);
    }
    Settings::getInstance().setMusicVolume(v);
}

void OptionsScreen::onSoundPlus() {
    const float v = stepped(Settings::getInstance().getCurrentUser().soundVolume, 1.0f);
    if (_soundFiller != nullptr) {
        _soundFiller->setPercentage(v * 100.0f);
    }
    Settings::getInstance().setSoundVolume(v);
}

void OptionsScreen::onSoundMinus() {
    const float v = stepped(Settings::getInstance().getCurrentUser().soundVolume, -1.0f);
    if (_soundFiller != nullptr) {
        _soundFiller->setPercentage(v * 100.0f);
    }
    Settings::getInstance().setSoundVolume(v);
}

void OptionsScreen::onFullscreenChanged(cocos2d::Ref*, CheckBox::EventType eventType) {
    Settings& settings = Settings::getInstance();
    settings.setFullscreen(eventType == CheckBox::EventType::SELECTED);
    // A switch the screen refused leaves the window as it was, and the tick with it.
    if (_fullscreenCheckBox != nullptr) {
        _fullscreenCheckBox->setSelected(settings.isFullscreen());
    }
}

void OptionsScreen::onCustomCursorChanged(cocos2d::Ref*, CheckBox::EventType eventType) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    // The profile is changed directly, then Settings applies the cursor choice.
    profile.customCursor = eventType == CheckBox::EventType::SELECTED;
    Settings::getInstance().setCustomCursorEnabled(profile.customCursor);
}

void OptionsScreen::showChooseUser() {
    // The chooser comes from the ChooseUser entry of this panel's own layout file; without a
    // parent it would have nowhere to go.
    NodeFromJson loader("ui/OptionsScreen");
    auto* chooser = dynamic_cast<ChooseUserScreen*>(loader.createNode("ChooseUser"));
    if (chooser == nullptr || getParent() == nullptr) {
        cocos2d::log("OptionsScreen: the profile chooser could not be opened");
        return;
    }
    // The chooser takes this panel's place in the same container until it closes.
    chooser->setOnClose([this](cocos2d::Node* node, bool flag) { onChooserClosed(node, flag); });
    getParent()->addChild(chooser);
    GameSound::getInstance().playEffect("btnDown", false);
    setVisible(false);
}

// The flag passed by the chooser is ignored; the chooser is taken out of its container and this
// panel shows again.
void OptionsScreen::onChooserClosed(cocos2d::Node* chooser, bool) {
    GameSound::getInstance().playEffect("btnDown", false);
    setVisible(true);
    if (chooser != nullptr) {
        chooser->removeFromParent();
    }
}

void OptionsScreen::openCredits() {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    CreditsScreen* credits = CreditsScreen::create();
    // If either create fails, the scene stays as it is.
    if (scene == nullptr || credits == nullptr) {
        return;
    }
    scene->addChild(credits);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* fade = cocos2d::TransitionFade::create(kCreditsFadeSeconds, scene);
    if (Settings::getInstance().getReturnScreen() == "game") {
        // Pushed over the paused level, so that leaving the credits pops straight back into it.
        director->pushScene(fade);
    } else {
        // From any other screen the credits replace the current scene.
        director->replaceScene(fade);
    }
}

void OptionsScreen::onExitButton() {
    Settings::getInstance().confirmExit();
}

// In cocos2d a widget holds a single click callback, so this takes the place of the onExitButton
// handler set in initWithJson.
void OptionsScreen::setExitCallback(const std::function<void(cocos2d::Ref*)>& callback) {
    if (Widget* exit = widgetOf(this, "exit")) {
        exit->addClickEventListener(callback);
    }
}

// Example: profiles at y 300 and credits at y 220 give row 80. Credits and exit both rise by 80
// and move 84 apart sideways, and every child then drops by 40. If credits is missing, row stays 0
// and exit only moves sideways.
void OptionsScreen::setInGameLayout() {
    cocos2d::Node* profiles = getChildByName("profiles");
    cocos2d::Node* credits = getChildByName("credits");
    cocos2d::Node* exit = getChildByName("exit");
    // The row the player list button stood in goes: the buttons below it move up into it, the panel
    // loses its height, and the whole panel moves down by half of it to stay centred.
    float row = 0.0f;
    if (profiles != nullptr && credits != nullptr) {
        row = profiles->getPositionY() - credits->getPositionY();
    }
    if (profiles != nullptr) {
        profiles->removeFromParent();
    }
    if (credits != nullptr) {
        credits->setPosition(credits->getPositionX() + kInGameShift, credits->getPositionY() + row);
    }
    if (exit != nullptr) {
        exit->setPosition(exit->getPositionX() - kInGameShift, exit->getPositionY() + row);
    }
    auto* art = dynamic_cast<cocos2d::Sprite*>(getChildByName("panel"));
    // With no row height (a missing button, or profiles not above credits) the art and the
    // centring are left as they are.
    if (row <= 0.0f || art == nullptr) {
        return;
    }
    // The top edge is kept: y + h/2 is the top with the old height, and the new frame's centre is
    // placed half its own height below it.
    const float top = art->getPositionY() + art->getContentSize().height / 2.0f;
    art->setSpriteFrame(kLevelPanelFrame);
    art->setPositionY(top - art->getContentSize().height / 2.0f);
    // Every child, the art included, moves down by half the row.
    for (cocos2d::Node* part : getChildren()) {
        part->setPositionY(part->getPositionY() - row / 2.0f);
    }
}
