/*
 * Runs the gallery of the current country. It shows a horizontally snapping list of picture frames
 * from the country's pack, a top panel of buttons, and a progress bar of money against the
 * collection goal. Input starts held: init sets _noticeHoldsInput, and on each entry
 * buildPictureList runs a chain that releases it. The chain plays coin flights for earned pictures
 * and a delayed unlock animation, then shows pending evidence, a curator notice or the ending, and
 * finally calls unlockInput. Any way out saves the list's scroll position into the profile and
 * fades to a new scene.
 */
#include "ui/GalleryScreen.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "DebugKeySequence.h"
#include "GameSound.h"
#include "ProgressQueries.h"
#include "ScrollingNumberAction.h"
#include "Settings.h"
#include "TextTable.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/ProgressTo.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "nodes/MuseumStatistic.h"
#include "nodes/PictureDetails.h"
#include "nodes/PictureFrame.h"
#include "ui/CabinetScreen.h"
#include "ui/ChatScreen.h"
#include "ui/Controls/ScrollViewSnap.h"
#include "ui/EvidenceAddingScreen.h"
#include "ui/GameScreen.h"
#include "ui/MapScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"
#include "ui/TutorialScreen.h"

using cocos2d::Node;
using cocos2d::Vec2;

namespace {

// Pairs a country key, as stored in the current picture, with the element in ui/Gallery that draws
// its backdrop.
struct CountryBackground {
    const char* country;
    const char* element;
};

// Searched in order by backgroundNameOf. A country missing from this table gets no backdrop at
// all.
constexpr CountryBackground kCountryBackgrounds[] = {
    {"USA", "background_1"},   {"UnitedKingdom", "background_2"}, {"France", "background_3"},
    {"Netherlands", "background_4"}, {"Ukraine", "background_5"}, {"Spain", "background_6"},
    {"Austria", "background_7"},
};

// Out of 255, so the two arrows show faint over the list.
constexpr GLubyte kArrowOpacity = 75;
constexpr float kScreenFadeSeconds = 1.0f;
// Frames stand at 1.05 times the visible centre's y. Each frame's step along the list is 1.2 times
// its width. The statistics button hops 30 points.
constexpr float kFrameRise = 1.05f;
constexpr float kFrameSpacing = 1.2f;
constexpr float kBounceHeight = 30.0f;

// Returns a reference, so edits through it change the live profile. They reach the save file only
// when Settings::save runs.
Profile& currentUser() {
    return Settings::getInstance().getCurrentUser();
}

const std::string& currentCountry() {
    return currentUser().currentPicture.country;
}

// Attaches the handler only when the node is a Widget. A null or non-widget node is skipped
// without a log.
void onClick(Node* node, const std::function<void(cocos2d::Ref*)>& handler) {
    if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node)) {
        widget->addClickEventListener(handler);
    }
}

// The number a "$<amount>" label shows.
int32_t shownAmount(const cocos2d::Label* label) {
    // Reads digits after the first '$': "$250" gives 250 and "$12k" gives 12. Text without '$', or
    // with no digits after it, gives 0.
    const std::string& text = label->getString();
    const size_t dollar = text.find('$');
    if (dollar == std::string::npos) {
        return 0;
    }
    return static_cast<int32_t>(std::strtol(text.c_str() + dollar + 1, nullptr, 10));
}

// Every screen the gallery leaves for fades in over a new scene of its own.
void fadeTo(Node* screen) {
    // If either the scene or the screen is missing, nothing changes and the gallery stays on
    // screen.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    if (scene == nullptr || screen == nullptr) {
        return;
    }
    scene->addChild(screen);
    // The new scene fades in over one second and replaces the running one. When the gallery is
    // destroyed, its destructor saves the settings.
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(kScreenFadeSeconds, scene));
}

}  // namespace

// Two-phase creation: a failed allocation or a failed init returns null. A success is
// autoreleased, so the caller must add it to the tree or retain it.
GalleryScreen* GalleryScreen::create() {
    auto* screen = new (std::nothrow) GalleryScreen();
    if (screen != nullptr && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// Saving here persists the profile edits made during the visit, such as the list position written
// by saveListPosition.
GalleryScreen::~GalleryScreen() {
    cocos2d::log("=== %s ===\n", "GalleryScreen::~GalleryScreen");
    Settings::getInstance().save();
}

// Exact, case-sensitive match: "France" gives "background_3", while "france" or an unlisted
// country gives an empty name.
std::string GalleryScreen::backgroundNameOf(const std::string& country) {
    for (const CountryBackground& entry : kCountryBackgrounds) {
        if (country == entry.country) {
            return entry.element;
        }
    }
    return std::string();
}

std::string GalleryScreen::getBackgroundName() const {
    return backgroundNameOf(currentCountry());
}

// These flags are set before the base init. _noticeHoldsInput starts true, so taps stay locked
// until finishListChain or a notice releases them. A _scrollSoundId of -1 means no scroll sound
// has been started.
bool GalleryScreen::init() {
    _goalReached = false;
    _noticeHoldsInput = true;
    _packCountry = nullptr;
    _scrollSoundId = -1;
    if (!ScreenBase::init()) {
        return false;
    }

    NodeFromJson loader("ui/Gallery");
    const std::string backgroundName = getBackgroundName();
    // An empty name means the country has no entry in kCountryBackgrounds, so no backdrop is
    // added.
    if (!backgroundName.empty()) {
        if (Node* background = loader.createNode(backgroundName)) {
            addChild(background);
        }
    }
    // Without a UI root holding PicturesList, init fails and create returns null. Code after this
    // point uses _uiRoot without checking it.
    _uiRoot = loader.createNode("UI");
    Node* listPlace = _uiRoot != nullptr ? _uiRoot->getChildByName("PicturesList") : nullptr;
    if (listPlace == nullptr) {
        cocos2d::log("GalleryScreen: ui/Gallery has no UI with PicturesList");
        return false;
    }
    addChild(_uiRoot);

    // Called without animation, so the bar and label take the current money at once rather than
    // counting up.
    updateProgressBar(false);
    setupTopPanel();

    cocos2d::Director* director = cocos2d::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Vec2 centre = visibleCenter();
    _pictureList = ScrollViewSnap::create();
    if (_pictureList == nullptr) {
        return false;
    }
    _pictureList->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _pictureList->setInertiaScrollEnabled(true);
    _pictureList->setBounceEnabled(true);
    _pictureList->setPosition(Vec2(origin.x, origin.y - 2.0f * centre.y));
    _pictureList->setContentSize(director->getVisibleSize());
    // Taps on a snapped item go to onPictureTapped, which checks the input lock and the picture's
    // lock itself.
    _pictureList->setItemTapCallback([this](ScrollViewSnap* list, Node* item) { onPictureTapped(list, item); });
    _pictureList->setCascadeOpacityEnabled(true);
    _pictureList->setPropagateTouchEvents(true);
    listPlace->addChild(_pictureList);

    GameSound& sound = GameSound::getInstance();
    // Preloads the effects this screen plays during the list chain, the arrows and the evidence
    // popup.
    for (const char* effect : {"FlyStars", "btnDown", "gallery_scroll", "Message1"}) {
        sound.preloadEffect(effect);
    }
    addShade(loader);

    // The listener is tied to this node by scene-graph priority, so it is removed with the screen.
    // Its keys only act in debug mode.
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        onKeyReleased(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// The list is rebuilt on every entry, not in init, so it reflects the profile as it stands when
// the screen appears. At story level 0, tutorial 11 comes once, because showGalleryTutorial skips
// tutorials already shown.
void GalleryScreen::onEnter() {
    Node::onEnter();
    buildPictureList();
    if (currentUser().storyLevel == 0) {
        showGalleryTutorial(11);
    }
}

// Debug only. F1 opens the cabinet with its cage, and F2 unlocks everything and goes to the map.
// F3 fakes a museum result: kPaidAndUnlocked when completeCollection succeeds, else
// kPaidNothingUnlocked.
void GalleryScreen::onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) {
    Layer::onKeyReleased(keyCode, event);
    if (!DebugKeySequence::getInstance().isDebugMode()) {
        return;
    }
    using Key = cocos2d::EventKeyboard::KeyCode;
    if (keyCode == Key::KEY_F1) {
        openCabinet(true);
    } else if (keyCode == Key::KEY_F2) {
        Settings::getInstance().debugUnlockAll();
        fadeTo(MapScreen::create());
    } else if (keyCode == Key::KEY_F3) {
        onMuseumResult(MuseumStatistic::completeCollection() ? MuseumStatistic::kPaidAndUnlocked
                                                              : MuseumStatistic::kPaidNothingUnlocked);
    }
}

// One texture serves both shades, each cut to the shade's width and the full visible height. The
// left one is anchored at its bottom. The right one is anchored at its top and turned 180 degrees
// about that anchor, so it also rises from its place node but mirrored.
void GalleryScreen::addShade(NodeFromJson& loader) {
    auto* shade = dynamic_cast<cocos2d::Sprite*>(loader.createNode("shadeTex"));
    cocos2d::Texture2D* texture = shade != nullptr ? shade->getTexture() : nullptr;
    // Without the shade sprite or its texture, neither side gets a shade.
    if (texture == nullptr) {
        return;
    }
    const float height = cocos2d::Director::getInstance()->getVisibleSize().height;
    const cocos2d::Rect rect(0.0f, 0.0f, shade->getContentSize().width, height);
    if (Node* left = _uiRoot->getChildByName("shadeLeft")) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
        sprite->setTextureRect(rect);
        sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
        left->addChild(sprite);
    }
    if (Node* right = _uiRoot->getChildByName("shadeRight")) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
        sprite->setRotation(180.0f);
        sprite->setTextureRect(rect);
        sprite->setAnchorPoint(Vec2(0.5f, 1.0f));
        right->addChild(sprite);
    }
}

// The statistics button's position is stored as its rest point. The hop in checkCurator moves
// around it, and onStatisticsButton puts the button back there.
void GalleryScreen::setupTopPanel() {
    if (Node* statistics = _uiRoot->getChildByName("Statistics")) {
        statistics->setPositionX(0.0f);
        if (Node* button = statistics->getChildByName("btn")) {
            onClick(button, [this](cocos2d::Ref* sender) { onStatisticsButton(sender); });
            _statisticsButtonPosition = button->getPosition();
        }
        if (auto* label = dynamic_cast<cocos2d::Label*>(statistics->getChildByName("label"))) {
            label->setString(TextTable::getInstance().getText("ui", "statistics"));
        }
    }
    onClick(_uiRoot->getChildByName("Cabinet"), [this](cocos2d::Ref* sender) { onCabinetButton(sender); });
    onClick(_uiRoot->getChildByName("Options"), [this](cocos2d::Ref* sender) { onOptionsButton(sender); });
    if (Node* right = _uiRoot->getChildByName("Arrow_right")) {
        onClick(right, [this](cocos2d::Ref* sender) { onArrowRight(sender); });
        right->setOpacity(kArrowOpacity);
        right->setCascadeOpacityEnabled(true);
    }
    if (Node* left = _uiRoot->getChildByName("Arrow_left")) {
        onClick(left, [this](cocos2d::Ref* sender) { onArrowLeft(sender); });
        left->setOpacity(kArrowOpacity);
        left->setCascadeOpacityEnabled(true);
    }
    showAvatar(currentCountry());
    // The icon follows the country: "USA" loads "icon_USA.png" and "icon_USA_over.png" from the
    // sprite sheets.
    if (auto* map = dynamic_cast<cocos2d::ui::Button*>(_uiRoot->getChildByName("Map"))) {
        const float y = map->getPositionY();
        // Example: at y 100 with the anchor 20 points up, the bottom is at 80. If the new icon's
        // anchor is 30 points up, y becomes 110 and the bottom stays at 80.
        const float anchorY = map->getAnchorPointInPoints().y;
        using cocos2d::ui::Widget;
        map->loadTextureNormal("icon_" + currentCountry() + ".png", Widget::TextureResType::PLIST);
        map->loadTexturePressed("icon_" + currentCountry() + "_over.png", Widget::TextureResType::PLIST);
        // Its bottom edge stays where the description put it, whatever the icon's height.
        map->setPositionY(y + (map->getAnchorPointInPoints().y - anchorY));
        map->addClickEventListener([this](cocos2d::Ref* sender) { onMapButton(sender); });
    }
    // Both markers start hidden or animate in according to the profile's current state.
    showMarker("newEvidancePlace", hasNewEvidence());
    showMarker("newCountryNotification", hasNewCountry());
}

// Any earlier avatar is removed first, so repeated calls replace it instead of stacking. The y
// shift by the difference of the two anchors lines up the avatar's bottom with the place's bottom.
void GalleryScreen::showAvatar(const std::string& name) {
    _uiRoot->removeChildByName("avatarSprite", true);
    Node* place = _uiRoot->getChildByName("avatarPlace");
    if (place == nullptr) {
        return;
    }
    const std::string element = "avatar_" + name + "_small";
    NodeFromJson chat("ui/Chat");
    Node* avatar = chat.createNode(element);
    if (avatar == nullptr) {
        cocos2d::log("courator image not found: '%s'", element.c_str());
        return;
    }
    avatar->setPosition(place->getPositionX(), place->getPositionY() + avatar->getAnchorPointInPoints().y -
                                                   place->getAnchorPointInPoints().y);
    avatar->setName("avatarSprite");
    _uiRoot->addChild(avatar);
}

// Hiding is immediate. Showing makes the marker transparent at a tenth of its size, then grows and
// fades it in over 0.5 s.
void GalleryScreen::showMarker(const std::string& name, bool visible) {
    Node* marker = _uiRoot->getChildByName(name);
    if (marker == nullptr) {
        return;
    }
    marker->setVisible(visible);
    if (visible) {
        marker->setOpacity(0);
        marker->setScale(0.1f);
        marker->runAction(cocos2d::EaseBackInOut::create(
            cocos2d::Spawn::create(cocos2d::FadeIn::create(0.5f), cocos2d::ScaleTo::create(0.5f, 1.0f), nullptr)));
    }
}

// Marks a panel open until the popup reports its close. Z-order 1 puts it above the list and the
// UI root.
PopupScreenBase* GalleryScreen::showPopup(bool fadeIn) {
    PopupScreenBase* container = PopupScreenBase::create();
    _panelOpen = true;
    container->setOnClose([this] { _panelOpen = false; });
    container->setLocalZOrder(1);
    addChild(container);
    if (fadeIn) {
        container->setCascadeOpacityEnabled(true);
        container->setOpacity(0);
        container->runAction(cocos2d::FadeIn::create(0.2f));
    }
    return container;
}

// Clears only the notice's hold. An open panel is tracked apart, in _panelOpen.
void GalleryScreen::unlockInput() {
    _noticeHoldsInput = false;
}

// The museum panel grows from 0.4 to full size in 0.15 s. Opening it stops the statistics button's
// hop and returns the button to its rest point.
void GalleryScreen::onStatisticsButton(cocos2d::Ref*) {
    if (isInputLocked()) {
        return;
    }
    NodeFromJson loader("ui/MuseumStatistic");
    auto* panel = dynamic_cast<MuseumStatistic*>(loader.createNode("MuseumStatUI"));
    if (panel == nullptr) {
        cocos2d::log("GalleryScreen: no MuseumStatUI in ui/MuseumStatistic");
        return;
    }
    // The panel's result comes back to onMuseumResult, which ignores results of 0 or less.
    panel->setCallback([this](int result) { onMuseumResult(result); });
    panel->setScale(0.4f);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.15f, 1.0f)));
    showPopup(false)->addChild(panel);
    if (Node* statistics = _uiRoot->getChildByName("Statistics")) {
        if (Node* button = statistics->getChildByName("btn")) {
            button->stopAllActions();
            button->setPosition(_statisticsButtonPosition);
        }
    }
    GameSound::getInstance().playEffect("btnDown", false);
}

void GalleryScreen::onOptionsButton(cocos2d::Ref*) {
    if (isInputLocked()) {
        return;
    }
    // Tells the options screen to come back to the gallery.
    Settings::getInstance().setReturnScreen("gallery");
    NodeFromJson loader("ui/OptionsScreen");
    // The options panel is made by its class name; without that class nothing opens.
    Node* panel = loader.createNode("UI");
    if (panel != nullptr) {
        showPopup(false)->addChild(panel);
    }
    GameSound::getInstance().playEffect("btnDown", false);
}

void GalleryScreen::onCabinetButton(cocos2d::Ref*) {
    if (isInputLocked()) {
        return;
    }
    GameSound::getInstance().playEffect("btnDown", false);
    // The scroll position is stored before leaving, so the list comes back where it was. The
    // destructor's save then writes it out.
    saveListPosition();
    fadeTo(CabinetScreen::create());
}

void GalleryScreen::onMapButton(cocos2d::Ref*) {
    if (isInputLocked()) {
        return;
    }
    GameSound::getInstance().playEffect("btnDown", false);
    saveListPosition();
    fadeTo(MapScreen::create());
}

// With the cage, the cabinet is told to return to the gallery. A null cabinet makes fadeTo do
// nothing, so the gallery stays.
void GalleryScreen::openCabinet(bool withCage) {
    saveListPosition();
    CabinetScreen* cabinet = CabinetScreen::create();
    if (cabinet != nullptr && withCage) {
        Settings::getInstance().setReturnScreen("gallery");
        cabinet->showCage();
    }
    fadeTo(cabinet);
}

// Stops at the first item. Any scroll sound still playing is stopped before the next starts, so
// quick taps don't overlap.
void GalleryScreen::onArrowLeft(cocos2d::Ref*) {
    if (_pictureList->getCurrentIndex() <= 0) {
        return;
    }
    _pictureList->scrollByItems(-1);
    GameSound::getInstance().stopEffect(_scrollSoundId, false);
    _scrollSoundId = GameSound::getInstance().playEffect("gallery_scroll", false);
}

// Example: with 5 items, index 4 is the last one, so another tap right does nothing.
void GalleryScreen::onArrowRight(cocos2d::Ref*) {
    const int count = static_cast<int>(_pictureList->getItems().size());
    if (_pictureList->getCurrentIndex() >= count - 1) {
        return;
    }
    _pictureList->scrollByItems(1);
    GameSound::getInstance().stopEffect(_scrollSoundId, false);
    _scrollSoundId = GameSound::getInstance().playEffect("gallery_scroll", false);
}

// A locked picture only brings tutorial 12, the first time. Otherwise the frame's key becomes the
// profile's current picture, which showPictureDetails reads next.
void GalleryScreen::onPictureTapped(ScrollViewSnap*, Node* item) {
    if (isInputLocked() || item == nullptr) {
        return;
    }
    const std::string name = item->getName();
    if (isPictureLocked(name)) {
        showGalleryTutorial(12);
        return;
    }
    GameSound::getInstance().playEffect("btnDown", false);
    if (auto* frame = dynamic_cast<PictureFrame*>(item)) {
        currentUser().currentPicture = frame->getPictureKey();
    }
    showPictureDetails(name);
}

// The Play button stays only when the level's scene file exists and the picture is not finished.
// For "France" the file is "Scenes/France/<picture>/ccnode.json". Otherwise the button is removed
// and the finished view is shown.
void GalleryScreen::showPictureDetails(const std::string& name) {
    const PictureKey key = currentUser().currentPicture;
    NodeFromJson loader("ui/GalleryDynamic");
    auto* details = dynamic_cast<PictureDetails*>(loader.createNode("PictureDetails"));
    if (details == nullptr) {
        cocos2d::log("GalleryScreen: no PictureDetails in ui/GalleryDynamic");
        return;
    }
    details->showPicture(name);
    details->setPosition(Vec2::ZERO);
    details->setScale(0.6f);
    details->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.15f, 1.0f)));
    PopupScreenBase* container = PopupScreenBase::create();
    if (container == nullptr) {
        return;
    }
    container->addChild(details);
    addChild(container);

    const bool levelExists = cocos2d::FileUtils::getInstance()->isFileExist(
        "Scenes/" + key.country + "/" + key.picture + "/ccnode.json");
    const PictureProgress& record = currentUser().world.pictures[name];
    if (auto* play = dynamic_cast<cocos2d::ui::Widget*>(details->getChildByName("Play"))) {
        if (levelExists && !record.finished) {
            play->addClickEventListener([this](cocos2d::Ref* sender) { playPicture(sender); });
        } else {
            play->removeFromParentAndCleanup(true);
            details->showFinishedPicture();
        }
    }
}

// Saves the list position before the game scene replaces the gallery.
void GalleryScreen::playPicture(cocos2d::Ref*) {
    GameSound::getInstance().playEffect("MM_transition", false);
    saveListPosition();
    fadeTo(GameScreen::create());
}

// --- the picture list and its notifications ---------------------------------------------------

void GalleryScreen::buildPictureList() {
    // Clearing the list first keeps repeated entries from duplicating frames. The first frame
    // stands at the visible centre, and each frame is tagged with its index.
    NodeFromJson loader("ui/GalleryDynamic");
    _pictureList->removeAllChildrenWithCleanup(true);

    const Vec2 centre = visibleCenter();
    const Vec2 origin = cocos2d::Director::getInstance()->getVisibleOrigin();
    float x = centre.x;
    float step = 0.0f;
    int index = 0;
    // positioned means this pass placed the list itself, so the saved position is skipped.
    // animating means the delayed unlock chain will call finishListChain. mayJump turns false once
    // an earned picture has taken the list.
    bool positioned = false;
    bool animating = false;
    bool mayJump = true;

    Profile& profile = currentUser();
    const std::string country = profile.currentPicture.country;
    _packCountry = findPackCountry(country);

    const std::string sheet =
        cocos2d::StringUtils::format("%s/icons", Settings::getInstance().getScenePath(country).c_str());
    // The country's icon sheet is put in the sprite frame cache before any frame is made.
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".xml", sheet + ".jpg");

    // The pack's pictures are copied: unlocking below may touch the profile's packs.
    const std::vector<PackPicture> pictures =
        _packCountry != nullptr ? _packCountry->pictures : std::vector<PackPicture>();
    for (const PackPicture& picture : pictures) {
        auto* frame = dynamic_cast<PictureFrame*>(loader.createNode("PictureFrame"));
        if (frame == nullptr) {
            continue;
        }
        frame->setPosition(x, centre.y * kFrameRise);
        _pictureList->addChild(frame, 0, index);
        ++index;
        const bool earned = frame->setPicture(PictureKey{country, picture.path});
        const WorldProgress& world = profile.world;
        // An earned picture snaps the list so its frame is centred. Example: centre 480, origin 0
        // and a frame step of 360 put the third frame at x 1200, so the offset is -720.
        if (earned) {
            cocos2d::log("list pos extraPoints");
            mayJump = false;
            positioned = true;
            scrollListTo(centre.x - x - origin.x, 0.0f);
            playEarningsEffect(frame, 0.2f);
        } else if (picture.path == world.lastOpenedPicture) {
            // No earned picture came before: the list isn't moved here. A picture that is both
            // last opened and last unlocked plays its unlock at once, and the profile is saved.
            if (mayJump) {
                cocos2d::log("list pos canMoveToLastOpened");
                if (picture.path == world.lastUnlockedPicture) {
                    frame->playUnlockAnimation();
                    Settings::getInstance().save();
                }
            } else if (picture.path == world.lastUnlockedPicture) {
                positioned = true;
                animating = true;
                _pictureList->setEnabled(false);
                showMarker("newEvidancePlace", false);
                const float offset = centre.x - x - origin.x;
                // Holds the frame so it outlives the delay even if the list is cleared in the
                // meantime.
                cocos2d::RefPtr<PictureFrame> unlocked(frame);
                runAction(cocos2d::Sequence::create(
                    cocos2d::DelayTime::create(1.2f), cocos2d::CallFunc::create([this, offset] {
                        cocos2d::log("list pos in UnlockAnimation");
                        scrollListTo(offset, 0.7f);
                    }),
                    cocos2d::DelayTime::create(0.7f), cocos2d::CallFunc::create([this, unlocked] {
                        unlocked->playUnlockAnimation();
                        _pictureList->setEnabled(true);
                        saveListPosition();
                    }),
                    cocos2d::DelayTime::create(1.0f), cocos2d::CallFunc::create([this] { finishListChain(); }),
                    nullptr));
            }
        }
        // The step comes from the frame just placed, so x ends one step past the last frame.
        step = frame->getContentSize().width * kFrameSpacing;
        x += step;
    }

    // Width reaches the last frame's x plus half a screen, so the last frame can be scrolled to
    // the centre. Example: three frames of width 300 starting at 480 end with x 1560, giving 1560
    // - 360 + 480 = 1680. An empty pack gives twice centre.x.
    const cocos2d::Size innerSize(x - step + centre.x, 2.0f * centre.y);
    if (positioned) {
        saveListPosition();
    } else {
        cocos2d::log("list pos restored from saved");
        // The saved position comes from the save file: keep it where the list can stand, so a damaged or
        // outdated value never leaves the pictures off screen.
        const float lowest = std::min(0.0f, _pictureList->getContentSize().width - innerSize.width);
        // Example: a list 960 wide with an inner width of 1680 gives a lowest of -720. A saved
        // -2000 becomes -720, and a saved 50 becomes 0.
        const float saved =
            std::clamp(static_cast<float>(profile.world.countries[country].listPosition), lowest, 0.0f);
        cocos2d::log("menu moved: %f", saved);
        _pictureList->jumpToScrollPosition(Vec2(saved, _pictureList->getScrollPosition().y));
    }
    _pictureList->setInnerContainerSize(innerSize);
    _pictureList->setBounceEnabled(true);

    // When the delayed unlock runs, its last step calls finishListChain instead.
    if (!animating) {
        finishListChain();
    }
}

// Evidence comes first, then the ending, then free input. showPendingEvidence also returns true
// when a curator chat took over, so "Message1" plays for that chat too.
void GalleryScreen::finishListChain() {
    if (showPendingEvidence()) {
        GameSound::getInstance().playEffect("Message1", false);
    } else if (!leadIntoEndingIfDue()) {
        unlockInput();
    }
}

// All three must hold: every piece of evidence, every country completed, and the ending not yet
// played.
bool GalleryScreen::isEndingDue() {
    return hasAllEvidence() && areAllCountriesCompleted() && !currentUser().isEndingPlayed();
}

// Unlocks the cage and leaves for the cabinet. Input is not released, because the gallery is being
// replaced.
bool GalleryScreen::leadIntoEndingIfDue() {
    if (!isEndingDue()) {
        return false;
    }
    cocos2d::log("GalleryScreen: the ending is due");
    currentUser().cageUnlocked = true;
    openCabinet(true);
    return true;
}

// The offset is the inner container's x, and the current y is kept. A duration of 0 jumps, and
// anything else animates.
void GalleryScreen::scrollListTo(float offset, float duration) {
    cocos2d::log("menu moved: %f", offset);
    const Vec2 target(offset, _pictureList->getScrollPosition().y);
    if (duration == 0.0f) {
        _pictureList->jumpToScrollPosition(target);
    } else {
        _pictureList->animateToScrollPosition(target, duration);
    }
}

// Stores the inner container's x, truncated to whole points (-720.6 becomes -720), under the
// pack's path. Without a pack, nothing is stored.
void GalleryScreen::saveListPosition() {
    if (_packCountry == nullptr) {
        return;
    }
    const float x = _pictureList->getInnerContainerPosition().x;
    cocos2d::log("save menu pos: %f", x);
    currentUser().world.countries[_packCountry->path].listPosition = static_cast<int32_t>(x);
}

// The star's world position is taken now. The "FlyStars" sound starts at 0.3 s, and the coin
// leaves after half the given delay: 0.1 s for 0.2.
void GalleryScreen::playEarningsEffect(PictureFrame* frame, float delay) {
    const Vec2 star = frame->getStarWorldPosition();
    runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(0.3f),
        cocos2d::CallFunc::create([] { GameSound::getInstance().playEffect("FlyStars", false); }), nullptr));
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay * 0.5f),
                                        cocos2d::CallFunc::create([this, star] {
                                            flyCoin(convertToNodeSpace(star), "OnePictureCoin", 0.5f);
                                        }),
                                        nullptr));
}

// A missing coin element still updates the bar with animation, so the earnings are shown either
// way.
void GalleryScreen::flyCoin(const Vec2& position, const std::string& element, float duration) {
    NodeFromJson loader("ui/GalleryDynamic");
    Node* coin = loader.createNode(element);
    if (coin == nullptr) {
        cocos2d::log("GalleryScreen: no '%s' in ui/GalleryDynamic", element.c_str());
        updateProgressBar(true);
        return;
    }
    coin->setPosition(position);
    _uiRoot->addChild(coin);
    if (cocos2d::ParticleSystemQuad* sparks = cocos2d::ParticleSystemQuad::create("particles/item_collected.plist")) {
        // A short burst that trails the coin.
        sparks->setDuration(1.0f);
        sparks->setAutoRemoveOnFinish(true);
        sparks->setPosition(Vec2::ZERO);
        coin->addChild(sparks);
    }
    Node* bar = _uiRoot->getChildByName("progres");
    // Without a bar, the coin stays where it started and just shrinks.
    const Vec2 to = bar != nullptr ? bar->getPosition() : position;
    // Keeps the coin alive until the last step removes it from the UI root.
    cocos2d::RefPtr<Node> keep(coin);
    coin->runAction(cocos2d::Sequence::create(
        cocos2d::MoveTo::create(duration, to), cocos2d::CallFunc::create([this] { updateProgressBar(true); }),
        cocos2d::ScaleTo::create(0.25f, 0.0f),
        cocos2d::CallFunc::create([this, keep] { _uiRoot->removeChild(keep.get(), true); }), nullptr));
}

// Also decides _goalReached, which checkCurator reads later in the chain. The test is strictly
// greater, so money equal to the goal has not reached it.
void GalleryScreen::updateProgressBar(bool animate) {
    const Profile& profile = currentUser();
    const int32_t money = profile.money;
    const int32_t goal = profile.collectionGoal;
    const bool completed = isCountryCompleted(profile.currentPicture.country);
    _goalReached = money > goal;

    Node* bar = _uiRoot->getChildByName("progres");
    if (bar == nullptr) {
        return;
    }
    // A completed country shows no bar.
    bar->setVisible(!completed);
    if (auto* filler = dynamic_cast<cocos2d::ProgressTimer*>(bar->getChildByName("progresFiller"))) {
        // A goal of 0 or less has been passed by any money; the bar shows full rather than not a number.
        const float percent = goal > 0 ? static_cast<float>(money) * 100.0f / static_cast<float>(goal)
                                       : (money > goal ? 100.0f : 0.0f);
        if (animate) {
            filler->runAction(cocos2d::ProgressTo::create(1.0f, percent));
        } else {
            filler->setPercentage(percent);
        }
    }
    if (auto* label = dynamic_cast<cocos2d::Label*>(bar->getChildByName("prograsLabel"))) {
        if (animate) {
            // Counts up from the amount the label shows now to the profile's money over one
            // second.
            label->runAction(ScrollingNumberAction::create(shownAmount(label), money, 1.0f, "$"));
        } else {
            label->setString(cocos2d::StringUtils::format("$%d", money));
        }
    }
}

// Returns true when a popup or chat now holds the input. The name is copied because the popup's
// show clears the profile's newest evidence.
bool GalleryScreen::showPendingEvidence() {
    const std::string name = currentUser().newestEvidence;
    if (name.empty()) {
        return checkCurator();
    }
    showEvidenceAdding(name);
    return true;
}

// The item flies to the Cabinet button's position in the UI root's coordinates, or to the origin
// when that button is missing.
void GalleryScreen::showEvidenceAdding(const std::string& name) {
    EvidenceAddingScreen* popup = EvidenceAddingScreen::create();
    if (popup == nullptr) {
        // Without the popup the chain goes on as if it had been shown and closed.
        currentUser().newestEvidence.clear();
        onEvidenceAdded();
        return;
    }
    addChild(popup);
    Node* cabinet = _uiRoot->getChildByName("Cabinet");
    popup->show(name, cabinet != nullptr ? cabinet->getPosition() : Vec2::ZERO);
    popup->setOnEvidenceClosed([this] { onEvidenceAdded(); });
    // Lets the click that tutorial 13 asks for reach the Cabinet button through the popup.
    passOnTutorialsTap(popup, popup->getTutorial());
}

// Runs after the item has arrived. The new-evidence marker comes back, then the ending, the
// curator, or free input follows.
void GalleryScreen::onEvidenceAdded() {
    showMarker("newEvidancePlace", true);
    // The last evidence of a finished game leads on into the ending; the input stays locked meanwhile.
    if (leadIntoEndingIfDue()) {
        return;
    }
    if (!checkCurator()) {
        unlockInput();
    }
}

// Returns true only when a curator chat now holds the input, and the caller releases input on
// false. Once the goal is passed and the museum tutorial was already seen, an unfinished country's
// statistics button keeps hopping. Each hop is 0.15 s up, 0.25 s back and 1 s still, until the
// museum is opened.
bool GalleryScreen::checkCurator() {
    const std::string& country = currentCountry();
    if (_goalReached) {
        if (showCuratorChat(kMuseumTutorial)) {
            return true;
        }
        if (!isCountryCompleted(country)) {
            Node* statistics = _uiRoot->getChildByName("Statistics");
            Node* button = statistics != nullptr ? statistics->getChildByName("btn") : nullptr;
            if (button != nullptr) {
                const Vec2 rest = _statisticsButtonPosition;
                button->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
                    cocos2d::EaseIn::create(cocos2d::MoveTo::create(0.15f, rest + Vec2(0.0f, kBounceHeight)), 1.0f),
                    cocos2d::EaseBackOut::create(cocos2d::MoveTo::create(0.25f, rest)),
                    cocos2d::DelayTime::create(1.0f), nullptr)));
            }
        }
        return false;
    }
    // Tutorial 14 comes once when all pictures are restored but the country isn't completed. It
    // holds no input, so the caller still frees it.
    if (areAllPicturesRestored(country) && !isCountryCompleted(country)) {
        showGalleryTutorial(14);
    }
    return false;
}

// The tutorial is brought up first, so even when no chat can be placed it counts as shown. Number
// n opens the chat on "tutorials.tutorial-n_1", and closing the chat frees the input.
bool GalleryScreen::showCuratorChat(int number) {
    TutorialScreen* tutorial = showGalleryTutorial(number);
    if (tutorial == nullptr) {
        return false;
    }
    Node* place = _uiRoot->getChildByName("chat_place");
    ChatScreen* chat = place != nullptr ? ChatScreen::create() : nullptr;
    if (chat == nullptr) {
        cocos2d::log("GalleryScreen: no chat_place for the curator");
        return false;
    }
    chat->showMessage(cocos2d::StringUtils::format("tutorials.tutorial-%d_1", number), false);
    chat->setCloseCallback([this] { unlockInput(); });
    place->addChild(chat);
    speakWithTutorial(chat, tutorial);
    return true;
}

// Returns null for a tutorial already shown, so each one appears at most once. The save runs even
// when creating the screen fails.
TutorialScreen* GalleryScreen::showGalleryTutorial(int number) {
    if (Settings::getInstance().isTutorialShown(number)) {
        return nullptr;
    }
    TutorialScreen* tutorial = TutorialScreen::create();
    if (tutorial != nullptr) {
        // No tutorial of the gallery holds its input: each comes with a notice that does, or while the
        // input is free.
        tutorial->showTutorial(number, [] {});
        addChild(tutorial);
    }
    Settings::getInstance().save();
    return tutorial;
}

// Applies only to a tutorial that lets touches through and whose id names a button in
// buttonAskedForBy. Otherwise it returns false, and the popup keeps every touch.
bool GalleryScreen::passOnTutorialsTap(PopupScreenBase* popup, TutorialScreen* tutorial) {
    if (popup == nullptr || tutorial == nullptr || tutorial->isBlockingTouches()) {
        return false;
    }
    Node* button = buttonAskedForBy(tutorial->getTutorialId());
    if (button == nullptr) {
        return false;
    }
    // Both hear it: the click on the button ends the tutorial and the popup at once, read or not.
    tutorial->askForTapOn(button);
    popup->askForTapOn(button);
    return true;
}

// The chat may be null when showProgressChat found nothing to say. passOnTutorialsTap then returns
// false, and nothing happens.
void GalleryScreen::speakWithTutorial(ChatScreen* chat, TutorialScreen* tutorial) {
    if (passOnTutorialsTap(chat, tutorial)) {
        // The screen under a tutorial that lets taps through is live: a curator's aside no longer darkens
        // it. The clue popup keeps its dim, which sets the clue apart from the gallery.
        chat->removeDimBackground();
    }
}

// Maps a tutorial id to the button it points at. Other ids get null, so their taps aren't passed
// on.
Node* GalleryScreen::buttonAskedForBy(int tutorial) const {
    switch (tutorial) {
        case EvidenceAddingScreen::kTutorial: {
            // "Open the cabinet to take a closer look."
            return _uiRoot->getChildByName("Cabinet");
        }
        case kMuseumTutorial: {
            // "Click Museum to buy the collection."
            Node* statistics = _uiRoot->getChildByName("Statistics");
            return statistics != nullptr ? statistics->getChildByName("btn") : nullptr;
        }
        case kNewCountryTutorial:
            // "A new country is open! Go back to the map."
            return _uiRoot->getChildByName("Map");
        default:
            return nullptr;
    }
}

// Returns null when the pack has no message for the profile's progress index or there is no chat
// place. Otherwise the chat is placed and holds the input until it closes. Once all countries are
// completed, the avatar changes to "Tobbin".
ChatScreen* GalleryScreen::showProgressChat() {
    const Profile& profile = currentUser();
    const PackMessage* message = getProgressMessage(profile.currentPicture.country, profile.progressIndex);
    if (message == nullptr) {
        return nullptr;
    }
    Node* place = _uiRoot->getChildByName("chat_place");
    ChatScreen* chat = place != nullptr ? ChatScreen::create() : nullptr;
    if (chat == nullptr) {
        cocos2d::log("GalleryScreen: no chat_place for the curator");
        return nullptr;
    }
    chat->showProgressMessage(message->messageId, false);
    chat->setCloseCallback([this] { onProgressChatClosed(); });
    place->addChild(chat);
    // The museum's panel that brought the chat closes after it: the chat holds the input from now on.
    _noticeHoldsInput = true;
    if (areAllCountriesCompleted()) {
        showAvatar("Tobbin");
    }
    return chat;
}

// After the last country, the ending follows if due, and input is freed only when it doesn't.
// Otherwise the new-country marker appears.
void GalleryScreen::onProgressChatClosed() {
    if (areAllCountriesCompleted()) {
        if (!leadIntoEndingIfDue()) {
            unlockInput();
        }
        return;
    }
    showMarker("newCountryNotification", true);
    unlockInput();
}

// Results of 0 or less mean nothing was bought, so nothing changes. A payment that unlocked
// nothing, with all evidence held, unlocks the cage. The bar is refreshed, and the new-country
// tutorial comes once with the curator's progress chat.
void GalleryScreen::onMuseumResult(int result) {
    if (result <= 0) {
        return;
    }
    if (result == MuseumStatistic::kPaidNothingUnlocked && hasAllEvidence()) {
        currentUser().cageUnlocked = true;
    }
    updateProgressBar(false);
    TutorialScreen* tutorial = showGalleryTutorial(kNewCountryTutorial);
    speakWithTutorial(showProgressChat(), tutorial);
}
