/*
 * Runs one restoration level of the current picture. init builds the board from the picture's
 * level path, builds the HUD from a JSON description, adds the fly and, on guided levels, a
 * tutorials layer, then starts the flask and slides the panels in. The board reports hits,
 * erasures, fixed damage, misses, hints and idleness through callbacks bound in bindCallbacks;
 * each one updates the score label and stars, fills or drains the flask and tests for a win or a
 * loss. finishLevel acts only once: it locks the HUD and, after a delay, shows the result popup,
 * where computeReward settles money and the picture's record and the lit HUD stars are moved in.
 * The level is left only through returnToGallery or finishIntroLevel, which save and fade to the
 * next scene once.
 */
#include "ui/GameScreen.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/ProgressTo.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Widget.h"

#include "DebugKeySequence.h"
#include "GameSound.h"
#include "PictureKey.h"
#include "PictureProgress.h"
#include "Profile.h"
#include "ProgressQueries.h"
#include "ScrollingNumberAction.h"
#include "Settings.h"
#include "gameBoard/EraseableGameObject.h"
#include "gameBoard/FlaskLiquid.h"
#include "gameBoard/GameBoard.h"
#include "gameBoard/GameTutorialsLayer.h"
#include "gameBoard/HiddenObject.h"
#include "gameBoard/LevelReward.h"
#include "minigames/MinigamesSelectionScreen.h"
#include "nodes/FlyNode.h"
#include "nodes/LevelNode.h"
#include "nodes/LevelStatistic.h"
#include "nodes/OptionsScreen.h"
#include "nodes/RestoreToolSelector.h"
#include "ui/GalleryScreen.h"
#include "ui/MapScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"
#include "ui/TopLayer.h"

using cocos2d::Node;
using cocos2d::Vec2;

namespace {

// The intro level's picture, played while the player has no current picture.
constexpr const char* kDemoCountry = "demo";
// With kDemoCountry this forms the key that init sets as the current picture when the profile has
// none, so the level path becomes "demo/Vesquino".
constexpr const char* kDemoPicture = "Vesquino";
// The level's end sounds; each end plays one of them, once.
constexpr const char* kWinSound = "HO_Win";
// Passed to finishLevel when the flask runs empty; finishLevel plays the sound it is given only on
// its first call.
constexpr const char* kLossSound = "Minigames/MG_LooseSound";

// Effects the tools, the spray and the result popup play: loaded before the first stroke.
constexpr const char* kPreloadedEffects[] = {"HO_Win",      "stat_stars_fly", "tool_wrong",   "reagent_miss",
                                             "drop",        "defect_rub",     "defect_paint", "defect_tear"};

// Read afresh on each call. Negative means the intro level; the thresholds 0, 1, 3, 4 and 13 used
// below choose tutorials, nudge intervals, flask scale and guidance.
int32_t storyLevel() {
    return Settings::getInstance().getCurrentUser().storyLevel;
}

// A node's user data holds a small number: a star's lit flag, the score label's value.
int32_t userNumber(const Node* node) {
    // The pointer is read back as an integer through intptr_t. Only values stored by
    // setUserNumber, or the null that setupHud puts into every Star, are meaningful, and null
    // reads as 0 (unlit, or $0).
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(node->getUserData()));
}

// Stores the number in the pointer slot itself, so nothing is allocated and nothing has to be
// freed when the node goes.
void setUserNumber(Node* node, int32_t value) {
    node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

// Levels at or above slowFrom get the slower interval: with slowFrom 3, level 2 gives 1.0 and
// level 3 gives 5.0.
float nudgeInterval(int32_t level, int32_t slowFrom) {
    return level >= slowFrom ? 5.0f : 1.0f;
}

// The defect a missed stroke of the tool leaves behind.
int leftDefect(ToolState tool) {
    // The result is a DefectKind as an int, passed to nudge like a damage kind. Any other tool
    // gives -1, which missDrains takes as no nudge.
    switch (tool) {
        case ToolState::Eraser:
            return static_cast<int>(DefectKind::Scrape);
        case ToolState::Brush:
            return static_cast<int>(DefectKind::Blot);
        case ToolState::Knife:
            return static_cast<int>(DefectKind::Cut);
        default:
            return -1;
    }
}

// An earned star wears this picture over its fill: brighter, with a rim and a glow, so that it never
// passes for a star filled nearly to the top but not earned. A child of the star, it goes wherever the
// star goes, into the result panel too.
constexpr const char* kLitStarFrame = "game_star_lit.png";
// The look is found under this name by litLook. Because it is a child of the star, it travels with
// the star when showLevelResult moves the star into the popup.
constexpr const char* kLitStarName = "lit";
// An earned star's look comes in as its fill reaches the top.
constexpr float kLitLookDelay = 0.5f;
// With kLitLookDelay, an animated lighting starts showing the look 0.5 s in and reaches full
// opacity at 1.0 s, the same second that playStarEffect's ProgressTo takes to fill the star.
constexpr float kLitLookFade = 0.5f;

// Null for a null star or for a star that never got a look (addLitLook gives up when the frame is
// missing), so showLitLook then does nothing.
Node* litLook(Node* star) {
    return star != nullptr ? star->getChildByName(kLitStarName) : nullptr;
}

void addLitLook(Node* star) {
    // The frame must already be in the sprite frame cache; without it the star keeps only its
    // fill.
    cocos2d::Sprite* look = cocos2d::Sprite::createWithSpriteFrameName(kLitStarFrame);
    if (look == nullptr) {
        return;
    }
    look->setName(kLitStarName);
    // Centred on the star's content and hidden at first; showLitLook reveals it.
    look->setPosition(Vec2(star->getContentSize().width, star->getContentSize().height) * 0.5f);
    look->setVisible(false);
    // Z order 1 keeps the look above the particles that playStarEffect adds at 0.
    star->addChild(look, 1);
}

void showLitLook(Node* star, bool lit, bool animate) {
    Node* look = litLook(star);
    if (look == nullptr) {
        return;
    }
    // Stopping first means a fade still running from an earlier lighting cannot bring back a look
    // that is now being turned off.
    look->stopAllActions();
    look->setVisible(lit);
    // An animated lighting starts transparent and fades in after the delay. Every other case snaps
    // at once: opaque when lit, hidden when unlit.
    look->setOpacity(lit && animate ? 0 : 255);
    if (lit && animate) {
        look->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kLitLookDelay),
                                                  cocos2d::FadeIn::create(kLitLookFade), nullptr));
    }
}

cocos2d::ParticleSystemQuad* burst(const std::string& file) {
    // The system removes itself when its duration ends, so callers add it and forget it; the
    // result is null when the plist fails to load.
    cocos2d::ParticleSystemQuad* particles = cocos2d::ParticleSystemQuad::create(file);
    if (particles != nullptr) {
        particles->setAutoRemoveOnFinish(true);
    }
    return particles;
}

}  // namespace

GameScreen* GameScreen::create() {
    // Construction takes two steps, a nothrow new and then init. A failed init deletes the object;
    // a successful one is handed to the autorelease pool, so the caller must retain the screen or
    // add it to a parent.
    auto* screen = new (std::nothrow) GameScreen();
    if (screen != nullptr && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

GameScreen::~GameScreen() {
    // The board's cleanup is called explicitly here; the board itself was added as a child in
    // init.
    if (_board != nullptr) {
        _board->cleanup();
    }
    cocos2d::log("=== %s ===\n", "GameScreen::~GameScreen");
}

bool GameScreen::init() {
    if (!ScreenBase::init()) {
        return false;
    }
    // A mutable reference, because the demo key below is written into the live profile.
    Profile& player = Settings::getInstance().getCurrentUser();
    if (player.currentPicture.picture.empty()) {
        // A player who has not been through the intro yet plays the demo picture: it becomes the
        // current picture, so that its records and the curator's avatar are found under its name.
        player.currentPicture = PictureKey{kDemoCountry, kDemoPicture};
    }
    // A copy used to read the picture key and name; later writes to the live profile do not reach
    // it.
    const Profile profile = player;
    {
        NodeFromJson description("ui/Game");
        // _hudRoot may be null, and every HUD lookup below checks for that.
        _hudRoot = description.createNode("UI");

        // For example, country "demo" and picture "Vesquino" give "demo/Vesquino", the path handed
        // to the board's setup.
        _levelPath = profile.currentPicture.country + "/" + profile.currentPicture.picture;

        Node* area = description.createNode("background");
        // A missing background node does not stop the level: an empty node takes its place.
        if (area == nullptr) {
            area = Node::create();
        }
        _board = GameBoard::create();
        // Only a failed board aborts init, and create then deletes the screen.
        if (_board == nullptr) {
            return false;
        }
        _board->setup(area, _levelPath);
        // The border is drawn on the board's level node, in that node's own coordinates.
        if (_board->getNodeLevel() != nullptr) {
            addPictureBorder(description, _board->getNodeLevel());
        }
    }

    // At equal Z, add order sets draw order: the board first, the fly above it, the HUD on top.
    // The tutorials layer is added later in startLevel, and popups go in at Z 1.
    addChild(_board);
    if (FlyNode* fly = FlyNode::create()) {
        addChild(fly);
    }
    if (_hudRoot != nullptr) {
        addChild(_hudRoot);
    }

    // Each effect is preloaded so that its first play does not have to load it.
    for (const char* effect : kPreloadedEffects) {
        GameSound::getInstance().preloadEffect(effect);
    }

    // The order matters. setupHud finds the flask and the tool bar that bindCallbacks and
    // startLevel use. startLevel may remove the flask for the intro before startIntroAnimation
    // would start it.
    setupHud();
    bindCallbacks();
    startLevel();
    startIntroAnimation();

    // In debug mode the picture's name is shown near the bottom of the screen.
    if (DebugKeySequence::getInstance().isDebugMode()) {
        cocos2d::Label* name = cocos2d::Label::createWithTTF(profile.currentPicture.picture,
                                                             Settings::getInstance().getFontPath("Arial"), 30);
        if (name != nullptr) {
            name->setTextColor(cocos2d::Color4B::WHITE);
            name->enableOutline(cocos2d::Color4B::BLACK, 1);
            name->setPosition(Vec2(0.0f, -390.0f));
            addChild(name);
        }
    }

    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    // Key releases are forwarded to onKeyReleased, which ignores them outside debug mode.
    keyboard->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        onKeyReleased(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);
    return true;
}

// --- HUD -------------------------------------------------------------------------------------------

Node* GameScreen::hudPanel(int tag) const {
    // Panels are found by tag: 1 holds the score, stars and avatar; 2 the hint and minigame
    // buttons; 3 the finish button; 4 the options button. Panel 5 is only slid in.
    return _hudRoot != nullptr ? _hudRoot->getChildByTag(tag) : nullptr;
}

Node* GameScreen::hudButton(int panelTag, const std::string& name) const {
    // Null when either the panel or the named child is missing; callers check the result with
    // dynamic_cast.
    Node* panel = hudPanel(panelTag);
    return panel != nullptr ? panel->getChildByName(name) : nullptr;
}

void GameScreen::setButtonEnabled(int panelTag, const std::string& name, bool enabled) {
    // A node that is missing or is not a Widget is skipped silently.
    if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(hudButton(panelTag, name))) {
        button->setEnabled(enabled);
    }
}

Node* GameScreen::starsHolder() const {
    // This is child tag 1 of panel 1; it holds the three star slots (tags 1 to 3) and the "label"
    // score text.
    Node* score = hudPanel(1);
    return score != nullptr ? score->getChildByTag(1) : nullptr;
}

cocos2d::ProgressTimer* GameScreen::getHudStar(int slot) const {
    Node* holder = starsHolder();
    // Each slot's child with tag 1 is the ProgressTimer. Once showLevelResult has moved a star out
    // of its slot, this lookup no longer finds it and returns null.
    Node* slotNode = holder != nullptr ? holder->getChildByTag(slot) : nullptr;
    return slotNode != nullptr ? dynamic_cast<cocos2d::ProgressTimer*>(slotNode->getChildByTag(1)) : nullptr;
}

Node* GameScreen::getScoreLabel() const {
    Node* holder = starsHolder();
    return holder != nullptr ? holder->getChildByName("label") : nullptr;
}

void GameScreen::setupHud() {
    if (_hudRoot != nullptr) {
        // Both the flask and the tool bar are optional, and every later use tests them for null.
        _flask = dynamic_cast<FlaskLiquid*>(_hudRoot->getChildByName("dropsProgres"));
        _toolBar = dynamic_cast<RestoreToolSelector*>(_hudRoot->getChildByName("RestoreTools"));
    }
    if (_toolBar != nullptr) {
        if (Node* finish = hudPanel(3)) {
            // The tool bar's home is the finish panel's position. It is taken through world space
            // into the tool bar's own space because the two nodes have different parents.
            const Vec2 world = _hudRoot->convertToWorldSpace(finish->getPosition());
            _toolBar->setHome(_toolBar->convertToNodeSpace(world));
        }
    }
    for (int slot = 1; slot <= 3; ++slot) {
        if (cocos2d::ProgressTimer* star = getHudStar(slot)) {
            // A rate of (0,1) makes the fill grow upward only; every star starts empty.
            star->setBarChangeRate(Vec2(0.0f, 1.0f));
            star->setPercentage(0.0f);
            addLitLook(star);
        }
    }
    // The "//" prefix searches the whole tree, so every node named Star under the screen is halved
    // in size and cleared to 0, which means unlit. Returning false keeps the search going.
    enumerateChildren("//Star", [](Node* star) {
        star->setScale(0.5f);
        star->setUserData(nullptr);
        return false;
    });
    // Sets the label and the stars to the board's current reward, without animation.
    updateStars(false, Vec2::ZERO);

    // Only the intro level shows the curator's small avatar in the score panel.
    if (storyLevel() < 0) {
        Node* score = hudPanel(1);
        Node* place = score != nullptr ? score->getChildByName("avatarPlace") : nullptr;
        if (place != nullptr) {
            // On the intro the current country is the demo one, so the element looked up in
            // ui/Chat is "avatar_demo_small".
            const std::string name =
                "avatar_" + Settings::getInstance().getCurrentUser().currentPicture.country + "_small";
            NodeFromJson chat("ui/Chat");
            Node* avatar = chat.createNode(name);
            if (avatar != nullptr) {
                // The y offset is the difference between the two anchor heights in points, so at
                // unit scale the avatar's bottom edge lines up with the place's bottom edge.
                avatar->setPosition(place->getPosition() +
                                    Vec2(0.0f, avatar->getAnchorPointInPoints().y -
                                                   place->getAnchorPointInPoints().y));
                score->addChild(avatar);
            } else {
                cocos2d::log("courator image not found: '%s'", name.c_str());
            }
        }
    }
}

void GameScreen::bindCallbacks() {
    // Every board event is routed to a member handler. This must run after _board exists and after
    // setupHud, since the tool-bar bindings read _toolBar.
    _board->setOnItemHit([this](HiddenObject* item, Vec2 p) { onItemHit(item, p); });
    _board->setOnItemErased([this](HiddenObject* item, Vec2 p) { onItemErased(item, p); });
    _board->setOnDamageFixed([this](EraseableGameObject* damage, Vec2 p) { onDamageFixed(damage, p); });
    _board->setOnMiss([this](Vec2 p, ToolState tool) { onMiss(p, tool); });
    _board->setOnHintShown([this](Vec2 p) { onHintShown(p); });
    _board->setOnIdle([this] { onIdle(); });

    // The swat callback is bound only when a child named "flyNode" is a FlyNode.
    if (auto* fly = dynamic_cast<FlyNode*>(getChildByName("flyNode"))) {
        fly->setOnSwat([this](const Vec2& p) { onFlySwatted(p); });
    }

    // Wires a HUD button's click to a member function that takes no arguments; a missing button is
    // skipped.
    auto listen = [this](int panel, const std::string& name, void (GameScreen::*handler)()) {
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(hudButton(panel, name))) {
            button->addClickEventListener([this, handler](cocos2d::Ref*) { (this->*handler)(); });
        }
    };
    listen(4, "Options", &GameScreen::onOptionsButton);
    listen(3, "paletteBtn", &GameScreen::onFinishButton);
    listen(2, "HintBtn", &GameScreen::onHintButton);
    listen(2, "minigamesBtn", &GameScreen::onMinigamesButton);
    // The hint counter is a label inside panel 2, found the same way as the buttons.
    if (auto* counter = dynamic_cast<cocos2d::Label*>(hudButton(2, "hint_label"))) {
        counter->enableShadow(cocos2d::Color4B(3, 65, 55, 255), cocos2d::Size(1.0f, -1.0f), 1);
    }

    if (_toolBar != nullptr) {
        _toolBar->setOnSelect([this](int tool) { onToolSelected(tool); });
        // Copied into a local so the lambda captures the tool bar pointer rather than this; tool
        // changes made by the board then show on the bar.
        RestoreToolSelector* bar = _toolBar;
        _board->setOnToolChange([bar](int tool, bool) { bar->selectTool(tool); });
    }
    // The level starts with the hint button shown and the minigame button hidden;
    // updateHintCounter may swap them later.
    updateHintButtons(false);
    // From here on update runs every frame, gated by _paused.
    scheduleUpdate();
}

// Levels below 4 triple the scale. Example: at level 2, with 10 items in total, 4 on the level and
// 3 damages, the scale is 3, maxDrops is 10*3+2 = 32, startDrops is min(4*3+3+2, 32) = 17, and
// seconds is 10*6*3 = 180. At level 4 the same inputs give 12 drops at most, 9 at the start and 60
// s.
GameScreen::FlaskNumbers GameScreen::flaskNumbers(int32_t level, int32_t totalItems, int32_t itemsOnLevel,
                                                  int32_t damageCount) {
    FlaskNumbers numbers;
    numbers.scale = level < 4 ? 3.0f : 1.0f;
    numbers.maxDrops = static_cast<int32_t>(static_cast<float>(totalItems) * numbers.scale) + 2;
    // The start is capped at the maximum, so many damages cannot overfill the flask.
    numbers.startDrops = std::min(
        static_cast<int32_t>(static_cast<float>(itemsOnLevel) * numbers.scale) + damageCount + 2,
        numbers.maxDrops);
    numbers.seconds = static_cast<float>(totalItems) * 6.0f * numbers.scale;
    return numbers;
}

void GameScreen::startLevel() {
    Profile& profile = Settings::getInstance().getCurrentUser();
    const int32_t level = profile.storyLevel;
    // Every level starts with kStartHints; setupIntroLevel replaces this with -1 for the intro.
    _board->setHintsLeft(kStartHints);
    updateHintCounter();

    // Every minigame kind is made available again at each level start, whatever was turned off
    // before.
    profile.minigameAvailability.clear();
    for (int32_t kind = 0; kind < kMinigameKindCount; ++kind) {
        profile.minigameAvailability[kind] = true;
    }

    // The early levels guide the player; from story level 4 on, once the needle's tutorial is behind
    // the player, none do.
    const bool guided = !(level >= 4 && Settings::getInstance().isTutorialShown(9));
    if (guided) {
        _tutorials = GameTutorialsLayer::create();
        // The tutorials layer needs the HUD, the board and the tool bar it reacts to. If it cannot
        // be made, the level runs unguided.
        if (_tutorials != nullptr) {
            _tutorials->setup(_hudRoot, _board, _toolBar);
            addChild(_tutorials);
        }
    }
    if (_tutorials != nullptr) {
        // These level-specific starts happen only with a tutorials layer. A negative level is the
        // intro. At level 0 the fly is hidden at once and four music themes join the playlist. At
        // level 1 the fly flies to the centre and tells the tutorials when it arrives.
        if (level < 0) {
            setupIntroLevel();
        } else if (level == 0) {
            hideFlyNode(false);
            for (const char* theme : {"Music/theme_2", "Music/theme_3", "Music/theme_4", "Music/theme_5"}) {
                GameSound::getInstance().addToPlaylist(theme);
            }
        } else if (level == 1) {
            if (auto* fly = dynamic_cast<FlyNode*>(getChildByName("flyNode"))) {
                GameTutorialsLayer* tutorials = _tutorials;
                fly->flyToCenter([tutorials] { tutorials->onFlyArrived(); });
            }
        }
    }

    NodeLevel* nodeLevel = _board->getNodeLevel();
    // The damage count feeds the flask's starting drops; without a level node it counts as 0.
    const int32_t damage = nodeLevel != nullptr ? static_cast<int32_t>(nodeLevel->getDamageList().size()) : 0;
    const FlaskNumbers numbers =
        flaskNumbers(level, _board->getTotalItems(), _board->getItemsOnLevel(), damage);
    cocos2d::log("drops %d / %d, items %d / %d, time %2.2f, timeScale %2.2f", numbers.startDrops,
                 numbers.maxDrops, _board->getItemsOnLevel(), _board->getTotalItems(),
                 static_cast<double>(numbers.seconds), static_cast<double>(numbers.scale));
    if (_flask != nullptr) {
        _flask->setup(numbers.startDrops, numbers.maxDrops, numbers.seconds);
        // A flask that runs empty ends the level as a loss.
        _flask->setOnEmpty([this] { onFlaskEmpty(); });
    }
}

void GameScreen::setupIntroLevel() {
    // The intro and loading screens' textures are released before the intro level runs.
    releaseUiTextures("ui/Intro");
    releaseUiTextures("ui/Loading");
    // The shown-tutorials record is cleared, so every tutorial appears again from the intro on.
    Settings::getInstance().getCurrentUser().shownTutorials.clear();
    hideFlyNode(false);
    // The intro has no flask. It is removed and the pointer cleared, so every later flask use is
    // skipped, the intro cannot be lost by running dry, and startIntroAnimation starts no flask.
    if (_flask != nullptr) {
        _flask->removeFromParent();
        _flask = nullptr;
    }
    // The level progress display is removed as well.
    if (Node* score = hudPanel(1)) {
        score->removeChildByName("levelProgress");
    }
    // A negative count never reaches 0: the intro's hints are not limited, and the counter hides.
    _board->setHintsLeft(-1);
    updateHintCounter();
    // Copied so that the delayed call captures the layer itself; the call runs 1 s later as one of
    // the layer's own actions.
    GameTutorialsLayer* tutorials = _tutorials;
    tutorials->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(1.0f), cocos2d::CallFunc::create([tutorials] { tutorials->startIntroLevel(); }),
        nullptr));
}

void GameScreen::startIntroAnimation() {
    // HUD and board input are held for the whole opening. The flask and tools start at 0.6 s, and
    // input opens at 1.4 s.
    lockHud(true, true);
    // Board input is paused on the board's own behalf; enableInput lifts it with the same first
    // argument.
    _board->setInputPaused(_board, true);
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.6f), cocos2d::CallFunc::create([this] {
                                            // A level ended already keeps its tools away and its
                                            // flask drained.
                                            if (_finished) {
                                                return;
                                            }
                                            if (_flask != nullptr) {
                                                _flask->start();
                                            }
                                            if (_toolBar != nullptr) {
                                                _toolBar->showTools();
                                            }
                                        }),
                                        cocos2d::DelayTime::create(0.8f),
                                        cocos2d::CallFunc::create([this] { enableInput(); }), nullptr));
    // Each panel starts kPanelSlide away toward its own corner or side and returns home: panel 1
    // from up-left, 2 from up-right, 3 from down-right, 4 from down-left, 5 from the left.
    slideInPanel(1, Vec2(-kPanelSlide, kPanelSlide));
    slideInPanel(2, Vec2(kPanelSlide, kPanelSlide));
    slideInPanel(3, Vec2(kPanelSlide, -kPanelSlide));
    slideInPanel(4, Vec2(-kPanelSlide, -kPanelSlide));
    slideInPanel(5, Vec2(-kPanelSlide, 0.0f));
}

void GameScreen::slideInPanel(int tag, const Vec2& offset) {
    Node* panel = hudPanel(tag);
    if (panel == nullptr) {
        return;
    }
    // The panel's layout position is its home. It waits 0.3 s away from home and takes 0.5 s to
    // return, arriving 0.8 s after the call.
    const Vec2 home = panel->getPosition();
    panel->setPosition(home + offset);
    panel->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.3f),
                                               cocos2d::MoveTo::create(0.5f, home), nullptr));
}

void GameScreen::enableInput() {
    // A level ended during the opening (the debug solve) stays locked.
    if (_finished) {
        return;
    }
    // Releases the HUD lock and clears _paused, so update advances the board and the flask again.
    lockHud(false, true);
    _board->setInputPaused(_board, false);
    // The intro keeps the finish and hint buttons off even after input opens.
    if (storyLevel() < 0) {
        setButtonEnabled(3, "paletteBtn", false);
        setButtonEnabled(2, "HintBtn", false);
    }
}

void GameScreen::lockHud(bool lock, bool setPaused) {
    // With setPaused false only the buttons and tools change, and the update gate stays as it was.
    if (setPaused) {
        _paused = lock;
    }
    // Only the options, finish and hint buttons are touched here; the minigame button is left to
    // updateHintButtons.
    setButtonEnabled(4, "Options", !lock);
    setButtonEnabled(3, "paletteBtn", !lock);
    setButtonEnabled(2, "HintBtn", !lock);
    if (_toolBar != nullptr) {
        _toolBar->setLocked(lock);
    }
}

void GameScreen::updateHintCounter() {
    const int32_t hints = _board->getHintsLeft();
    if (auto* counter = dynamic_cast<cocos2d::Label*>(hudButton(2, "hint_label"))) {
        counter->setString(std::to_string(hints));
        cocos2d::log("counter posx = %f", static_cast<double>(counter->getPositionX()));
        // A negative count, the intro's unlimited hints, hides the counter. No branch here makes
        // it visible again.
        if (hints < 0) {
            counter->setVisible(false);
        }
    }
    // The minigame button replaces the hint button only when hints are exactly 0 and at least one
    // minigame kind is available. With 0 hints and no kind available, the hint button stays, and
    // pressing it then does nothing.
    MinigameAvailability& available = Settings::getInstance().getCurrentUser().minigameAvailability;
    bool someMinigame = false;
    for (int32_t kind = 0; kind < kMinigameKindCount; ++kind) {
        someMinigame = available[kind] || someMinigame;
    }
    updateHintButtons(hints == 0 && someMinigame);
}

void GameScreen::updateHintButtons(bool showMinigames) {
    // The two buttons swap, so exactly one of them is visible and enabled.
    if (auto* hint = dynamic_cast<cocos2d::ui::Widget*>(hudButton(2, "HintBtn"))) {
        hint->setEnabled(!showMinigames);
        hint->setVisible(!showMinigames);
    }
    if (auto* minigames = dynamic_cast<cocos2d::ui::Widget*>(hudButton(2, "minigamesBtn"))) {
        minigames->setEnabled(showMinigames);
        minigames->setVisible(showMinigames);
    }
}

void GameScreen::releaseUiTextures(const std::string& folder) {
    for (const std::string& image : NodeFromJson::collectTextures(folder)) {
        // An atlas image also drops its frames: its last three characters are replaced by "xml",
        // so "x_atlas.png" names "x_atlas.xml".
        if (image.find("_atlas.") != std::string::npos && image.size() >= 3) {
            cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
                image.substr(0, image.size() - 3) + "xml");
        }
        // Every collected texture is removed from the cache, atlas or not.
        cocos2d::Director::getInstance()->getTextureCache()->removeTextureForKey(image);
    }
}

// --- time and keys ---------------------------------------------------------------------------------

void GameScreen::update(float dt) {
    // While _paused is set (the opening, any popup, the ended level), neither time nor the board
    // nor the flask advances, so the recorded time counts only play.
    if (_paused) {
        return;
    }
    _elapsedTime += dt;
    _board->update(dt);
    if (_flask != nullptr) {
        _flask->update(dt);
    }
}

void GameScreen::onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) {
    // Only debug mode reacts to keys, and then the base layer gets the key first.
    if (!DebugKeySequence::getInstance().isDebugMode()) {
        return;
    }
    Layer::onKeyReleased(keyCode, event);
    // End solves the whole board and ends the level as a win. This layer's listeners stay paused,
    // and an enableInput still pending does nothing because _finished is set.
    if (keyCode == cocos2d::EventKeyboard::KeyCode::KEY_END) {
        _board->solveAll();
        updateStars(false, Vec2::ZERO);
        finishLevel(kWinSound);
        getEventDispatcher()->pauseEventListenersForTarget(this);
    } else if (keyCode == cocos2d::EventKeyboard::KeyCode::KEY_A) {
        if (_flask != nullptr) {
            _flask->useDrop();
        }
        _board->eraseHintTarget();
        getEventDispatcher()->pauseEventListenersForTarget(this);
        scheduleOnce([this](float) { getEventDispatcher()->resumeEventListenersForTarget(this); }, 0.1f,
                     "debugKeysBack");
    }
}

// --- board events ----------------------------------------------------------------------------------

void GameScreen::nudge(int defectKind, float interval) {
    // Passes the kind and the interval to the tool bar's highlight; without a tool bar nothing
    // happens.
    if (_toolBar != nullptr) {
        _toolBar->highlightTool(defectKind, interval);
    }
}

void GameScreen::nudgeFirstDamage(int32_t level) {
    // Only the first damage in the level's list is nudged.
    NodeLevel* nodeLevel = _board->getNodeLevel();
    if (nodeLevel == nullptr || nodeLevel->getDamageList().empty()) {
        return;
    }
    // Damage nudges slow down from story level 3 on.
    nudge(static_cast<int>(nodeLevel->getDamageList().front()->getKind()), nudgeInterval(level, 3));
}

void GameScreen::winTest() {
    // A win needs no damage left and at least as many restored items as the level holds; otherwise
    // an empty flask means a loss, and if neither holds, play goes on. Repeated ends are harmless
    // because of finishLevel's guard.
    if (!_board->hasDamage() && _board->getItemsRestored() >= _board->getItemsOnLevel()) {
        finishLevel(kWinSound);
    } else if (_flask != nullptr && _flask->isEmpty()) {
        finishLevel(kLossSound);
    }
}

void GameScreen::onItemHit(HiddenObject* item, Vec2 position) {
    // A hit on a hidden item nudges its tool, more slowly from level 13 on, and costs one drop.
    const int32_t level = storyLevel();
    if (item != nullptr) {
        nudge(static_cast<int>(item->getKind()), nudgeInterval(level, 13));
    }
    if (_flask != nullptr) {
        _flask->useDrop();
    }
    if (_tutorials != nullptr) {
        _tutorials->onItemHit(item, position);
    }
    settleHintPanel();
}

void GameScreen::onItemErased(HiddenObject* item, Vec2 position) {
    const int32_t level = storyLevel();
    GameSound::getInstance().playEffect("item_colect_particles", false);
    // Coins fly from the erased item's position to the score, and the erasure gives back a full
    // drop. The intro (negative level) runs no end test here.
    updateStars(true, position);
    if (_flask != nullptr) {
        _flask->addDrops(1.0f);
    }
    if (level >= 0) {
        winTest();
        // While damage remains, the first damage is nudged.
        if (_board->hasDamage()) {
            nudgeFirstDamage(level);
        }
    }
    if (_tutorials != nullptr) {
        _tutorials->onItemErased(item, position);
    }
}

void GameScreen::onDamageFixed(EraseableGameObject* damage, Vec2 position) {
    // Fixed damage gives back half a drop, but only after the win test. The damage nudge waits
    // while an item is being worked on.
    const int32_t level = storyLevel();
    updateStars(true, Vec2::ZERO);
    if (level >= 0) {
        winTest();
        if (_board->hasDamage() && !_board->hasCurrentItem()) {
            nudgeFirstDamage(level);
        }
    }
    if (_tutorials != nullptr) {
        _tutorials->onDamageFixed(damage, position);
    }
    if (_flask != nullptr) {
        _flask->addDrops(0.5f);
    }
}

void GameScreen::onMiss(Vec2 position, ToolState tool) {
    const int32_t level = storyLevel();
    // Misses cost nothing in the intro.
    if (level >= 0) {
        missDrains(tool, level);
    }
    if (_tutorials != nullptr) {
        _tutorials->onMiss(position, tool);
    }
}

void GameScreen::missDrains(ToolState tool, int32_t level) {
    // Each miss spends a drop, and an empty flask ends the level as a loss; finishLevel's guard
    // stops a second end if the flask's own empty callback fires too.
    if (_flask != nullptr) {
        _flask->useDrop();
        if (_flask->isEmpty()) {
            finishLevel(kLossSound);
        }
    }
    // With damage left and no current item, the stars are recomputed and the missed tool's defect
    // kind is nudged. A tool outside the three gives -1 and no nudge.
    if (_board->hasDamage() && !_board->hasCurrentItem()) {
        updateStars(true, Vec2::ZERO);
        const int kind = leftDefect(tool);
        if (kind >= 0) {
            nudge(kind, nudgeInterval(level, 3));
        }
    }
}

void GameScreen::onHintShown(Vec2 position) {
    // The board has used a hint, so the counter is refreshed; at 0 this may bring in the minigame
    // button.
    updateHintCounter();
    GameSound::getInstance().playEffect("hint", false);
    if (_tutorials != nullptr) {
        _tutorials->onHintShown(position);
    }
    settleHintPanel();
}

void GameScreen::settleHintPanel() {
    // Panel 2 is reset to white only when no tutorial pulse tagged GameTutorialsLayer::kPulseTag
    // is running on it.
    Node* hint = hudPanel(2);
    // A pulse stopped half way would leave the panel flushed red.
    if (hint != nullptr && hint->getActionByTag(GameTutorialsLayer::kPulseTag) == nullptr) {
        hint->setColor(cocos2d::Color3B::WHITE);
    }
}

void GameScreen::onIdle() {
    // The nudge toward finishing comes only outside the intro and once at least half the level's
    // items are restored, with integer halving: 7 items need 3.
    if (storyLevel() < 0 || _board->getItemsRestored() < _board->getItemsOnLevel() / 2) {
        return;
    }
    cocos2d::log("Do nothing");
    Node* finish = hudPanel(3);
    if (finish == nullptr) {
        return;
    }
    // Two rounds of a red tint together with a 5% swell; each round lasts 0.25 + 0.0625 + 0.25 +
    // 0.0625 = 0.625 s.
    auto* tint = cocos2d::Sequence::create(
        cocos2d::TintTo::create(0.25f, 250, 100, 100), cocos2d::DelayTime::create(0.0625f),
        cocos2d::TintTo::create(0.25f, 255, 255, 255), cocos2d::DelayTime::create(0.0625f), nullptr);
    auto* scale = cocos2d::Sequence::create(
        cocos2d::ScaleTo::create(0.25f, 1.05f), cocos2d::DelayTime::create(0.0625f),
        cocos2d::ScaleTo::create(0.25f, 1.0f), cocos2d::DelayTime::create(0.0625f), nullptr);
    finish->runAction(cocos2d::Repeat::create(cocos2d::Spawn::create(tint, scale, nullptr), 2));
}

void GameScreen::onFlySwatted(const Vec2&) {
    // A swatted fly adds to the board's count and may raise the reward, so the stars are
    // refreshed.
    _board->addKilledFly();
    updateStars(true, Vec2::ZERO);
    if (_tutorials != nullptr) {
        _tutorials->onFlySwatted();
    }
}

void GameScreen::onFlaskEmpty() {
    // Only the first finishLevel call counts, so an empty flask after a win changes nothing.
    finishLevel(kLossSound);
}

void GameScreen::onToolSelected(int tool) {
    // The board takes the tool first, then the tutorials learn of it.
    _board->selectTool(tool);
    if (_tutorials != nullptr) {
        _tutorials->onToolSelected(tool);
    }
}

// --- buttons ---------------------------------------------------------------------------------------

void GameScreen::onHintButton() {
    // At exactly 0 the press is ignored; any other count, negative ones too, asks the board for a
    // hint.
    if (_board->getHintsLeft() != 0) {
        _board->useHint();
    }
}

void GameScreen::onFinishButton() {
    // The finish button ends the level with the win sound whatever is left; computeReward then
    // settles what was earned.
    finishLevel(kWinSound);
}

void GameScreen::onMinigamesButton() {
    // Between the level's end and its result nothing may open over the finished level.
    if (_finished) {
        return;
    }
    // The selection is modal on its own container. openPopupLayer pauses the level, and
    // onMinigameResult sets the pause back.
    MinigamesSelectionScreen* selection = MinigamesSelectionScreen::create();
    if (selection == nullptr) {
        cocos2d::log("level: the minigame selection could not be made");
        return;
    }
    _paused = true;
    selection->setCallback([this](bool won) { onMinigameResult(won); });
    openPopupLayer(false)->addChild(selection);
}

void GameScreen::onMinigameResult(bool won) {
    // A finished level stays held.
    _paused = _finished;
    // A won minigame adds one hint; the counter refresh then hides the minigame button again.
    if (won) {
        _board->setHintsLeft(_board->getHintsLeft() + 1);
        updateHintCounter();
    }
}

void GameScreen::onOptionsButton() {
    // The options panel comes from the "UI" node of ui/OptionsScreen. The return screen is set to
    // "game" even when that node is missing.
    NodeFromJson description("ui/OptionsScreen");
    auto* options = dynamic_cast<OptionsScreen*>(description.createNode("UI"));
    Settings::getInstance().setReturnScreen("game");
    if (options == nullptr) {
        cocos2d::log("level options: no OptionsScreen in ui/OptionsScreen");
        return;
    }
    openPopupLayer(false)->addChild(options);
    // Only story levels get an exit callback; the intro sets none.
    if (storyLevel() >= 0) {
        options->setExitCallback([this](cocos2d::Ref*) { onExitLevelButton(); });
    }
    options->setInGameLayout();
    GameSound::getInstance().playEffect("btnDown", false);
}

void GameScreen::onExitLevelButton() {
    // Leaving asks first, and only a confirmed answer returns to the gallery. Without a TopLayer,
    // nothing follows the sound.
    GameSound::getInstance().playEffect("confirm", false);
    if (TopLayer* top = dynamic_cast<TopLayer*>(Settings::getInstance().getTopLayer())) {
        top->showConfirmation("exit_level_confirm", [this] { returnToGallery(); });
    }
}

// --- reward and stars ------------------------------------------------------------------------------

int32_t GameScreen::computeReward() {
    // The play's numbers are written into the picture's record on every call. A record already
    // finished earns 0 and touches neither money, stars nor unlocks.
    Profile& profile = Settings::getInstance().getCurrentUser();
    PictureProgress& record = _board->pictureRecord();
    record.dropsUsed = _flask != nullptr ? _flask->getDropsUsed() : 0;
    record.time = _elapsedTime;
    record.restoredCount = _board->getItemsRestored();
    record.mistakes = _board->getMistakes();
    record.flies = _board->getFliesKilled();
    if (record.finished) {
        return 0;
    }

    cocos2d::log("bonus reward for killed flies: %d", _board->getFlyBonus());
    // The board's running reward, its rounded earnings with their damage penalty, the full price
    // and the flask's fill go to LevelReward::settle, which decides whether anything is paid.
    LevelReward::Play play;
    play.runningReward = _board->getReward();
    play.earnedRounded = _board->getEarnedRounded();
    play.earnedPenalty = _board->getDamagePenalty(play.earnedRounded);
    play.hasDamage = _board->hasDamage();
    play.fullPrice = _board->getFullPicturePrice();
    play.hasFlask = _flask != nullptr;
    play.flaskPercent = _flask != nullptr ? _flask->getPercent() : 0.0f;
    const LevelReward::Settlement settled = LevelReward::settle(record, play);
    if (settled.paid) {
        if (settled.liquidBonus > 0) {
            cocos2d::log("bonus reward for unused liquid: %d", settled.liquidBonus);
        }
        // Only a paid settlement adds to money, and the amount added is gain, not reward.
        profile.money += settled.gain;
        cocos2d::log("total reward: %d", settled.reward);
    }

    const std::string& picture = profile.currentPicture.picture;
    // A positive reward unlocks the next picture unless this is the last open one.
    if (!isLastOpenPicture(picture) && settled.reward > 0) {
        unlockNextPicture(picture);
    }

    // The stars are recomputed before counting, so the count matches the final reward.
    updateStars(true, Vec2::ZERO);
    const int32_t stars = countLitStars();
    cocos2d::log("%d stars saved to statistics", stars);
    LevelReward::recordStars(record, profile.storyLevel, stars);
    LevelReward::recordEnd(record, _board->hasDamage(), _board->getItemsRestored(), _board->getItemsOnLevel(),
                           _board->getTotalItems());
    return settled.reward;
}

void GameScreen::updateStars(bool animate, Vec2 worldPos) {
    // The score label and all three stars are driven from the board's reward, taken as a percent
    // of the full picture price. The label and each star keep their last state in their user data.
    Node* holder = starsHolder();
    if (holder == nullptr) {
        return;
    }
    const int32_t reward = _board->getReward();
    const float percent = LevelReward::rewardPercent(reward, _board->getFullPicturePrice());

    if (auto* label = dynamic_cast<cocos2d::Label*>(holder->getChildByName("label"))) {
        if (animate) {
            // A zero world position means no coin burst (fixed damage, misses, flies); an erased
            // item's position sends coins to the score panel.
            if (!worldPos.equals(Vec2::ZERO)) {
                Node* score = hudPanel(1);
                const Vec2 to = score != nullptr
                                    ? convertToNodeSpace(score->getParent()->convertToWorldSpace(score->getPosition()))
                                    : Vec2::ZERO;
                flyCoinsToScore(convertToNodeSpace(worldPos), to);
            }
            // The label scrolls from its stored value to the new one over 0.3 s; the stored value
            // is then replaced, so the next scroll starts from here.
            label->runAction(ScrollingNumberAction::create(userNumber(label), reward, 0.3f, "$"));
        } else {
            label->setString(cocos2d::StringUtils::format("$%d", reward));
        }
        setUserNumber(label, reward);
    }

    for (int i = 1; i <= 3; ++i) {
        cocos2d::ProgressTimer* star = getHudStar(i);
        if (star == nullptr) {
            continue;
        }
        // LevelReward::isStarLit decides from the star's index, the percent and whether damage
        // remains.
        if (LevelReward::isStarLit(i, percent, _board->hasDamage())) {
            // Only a star that was not already lit plays the effect and the sound; star 3 plays
            // the "star2" sound too.
            if (userNumber(star) == 0) {
                if (animate) {
                    playStarEffect(star, 0.3f);
                    GameSound::getInstance().playEffect(cocos2d::StringUtils::format("star%d", i < 3 ? i : 2),
                                                        false);
                } else {
                    star->setPercentage(100.0f);
                    showLitLook(star, true, false);
                }
            }
            setUserNumber(star, 1);
            continue;
        }
        // A star that is not lit never shows full, also when the reward fell back past it.
        const float fill = LevelReward::partialFill(i, percent);
        // Its own lighting may still be rising.
        star->stopAllActions();
        showLitLook(star, false, false);
        if (animate) {
            // ProgressTo over 0.7 s moves from the current fill, up or down.
            star->runAction(cocos2d::ProgressTo::create(0.7f, fill));
        } else {
            star->setPercentage(fill);
        }
        setUserNumber(star, 0);
    }
}

int32_t GameScreen::countLitStars() const {
    // Counts the stars whose stored flag is 1. A star already moved into the popup can no longer
    // be found and is not counted.
    int32_t lit = 0;
    for (int i = 1; i <= 3; ++i) {
        const cocos2d::ProgressTimer* star = getHudStar(i);
        lit += star != nullptr && userNumber(star) == 1 ? 1 : 0;
    }
    return lit;
}

void GameScreen::playStarEffect(Node* star, float seconds) {
    if (star == nullptr) {
        return;
    }
    // The star fills to 100% over 1 s while a radial burst grows from its centre to a radius of 93
    // and fades in over half of seconds. For example, seconds 0.3 gives a 0.45 s emission and a
    // 0.15 s fade.
    if (cocos2d::ParticleSystemQuad* particles = burst("particles/stars_in_stats.plist")) {
        particles->setEmitterMode(cocos2d::ParticleSystem::Mode::RADIUS);
        particles->setDuration(1.5f * seconds);
        particles->setStartRadius(0.0f);
        particles->setEndRadius(93.0f);
        particles->setScale(0.5f);
        particles->setPosition(Vec2(star->getContentSize().width, star->getContentSize().height) * 0.5f);
        particles->setOpacity(0);
        particles->runAction(cocos2d::FadeIn::create(seconds / 2.0f));
        star->addChild(particles, 0);
    }
    // Stopping first means an unfinished partial ProgressTo cannot pull the fill back below 100.
    star->stopAllActions();
    star->runAction(cocos2d::ProgressTo::create(1.0f, 100.0f));
    showLitLook(star, true, true);
}

void GameScreen::flyCoinsToScore(Vec2 from, Vec2 to) {
    // The burst fades in over 2/15 s and only then follows a 0.4 s Bezier curve to the target,
    // bowing up and right from the start and arriving from the right.
    cocos2d::ParticleSystemQuad* particles = burst("particles/item_collected.plist");
    if (particles == nullptr) {
        return;
    }
    particles->setPosition(from);
    addChild(particles);
    cocos2d::ccBezierConfig path;
    path.endPosition = to;
    path.controlPoint_1 = from + Vec2(100.0f, 100.0f);
    path.controlPoint_2 = to + Vec2(150.0f, 10.0f);
    particles->runAction(cocos2d::Sequence::create(cocos2d::FadeIn::create(2.0f / 15.0f),
                                                   cocos2d::BezierTo::create(0.4f, path), nullptr));
}

// --- the level's end -------------------------------------------------------------------------------

void GameScreen::finishLevel(const std::string& endSound) {
    // Win, loss, the finish button and the debug key all come through here; only the first call
    // ends the level, and later calls do nothing.
    if (_finished) {
        return;
    }
    _finished = true;
    // An empty sound name plays nothing.
    if (!endSound.empty()) {
        GameSound::getInstance().playEffect(endSound, false);
    }
    if (_toolBar != nullptr) {
        _toolBar->hideTools();
    }
    if (_flask != nullptr) {
        _flask->playEmptyAnimation();
    }
    // The board stops play and saves the restored items before the HUD locks and _paused stops the
    // updates.
    _board->endPlay();
    _board->saveRestoredItems();
    lockHud(true, true);
    // The result popup opens kResultDelay seconds later, through this layer's own action.
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kResultDelay),
                                        cocos2d::CallFunc::create([this] { showLevelResult(); }), nullptr));
    hideFlyNode(true);
    if (_tutorials != nullptr) {
        _tutorials->onLevelFinished();
    }
}

void GameScreen::showLevelResult() {
    // The intro has no result panel and goes straight to the map.
    if (storyLevel() < 0) {
        finishIntroLevel();
        return;
    }
    const std::string picture = Settings::getInstance().getCurrentUser().currentPicture.picture;
    NodeFromJson description("ui/LevelStatistic");
    // The reward is settled before the popup is built, so it is kept even when the popup is
    // missing.
    const int32_t reward = computeReward();
    auto* popup = dynamic_cast<LevelStatistic*>(description.createNode("LevelStatistic"));
    if (popup == nullptr) {
        // Without its result panel the level could never be left: the reward is kept and saved.
        cocos2d::log("level result: no LevelStatistic in ui/LevelStatistic");
        returnToGallery();
        return;
    }
    // A global Z of 2 draws the popup above nodes with a lower global Z, whatever their place in
    // the tree.
    popup->setGlobalZOrder(2.0f);
    popup->show(picture, reward);
    // The popup starts transparent and fades in 0.31 s later.
    popup->setOpacity(0);

    PopupScreenBase* container = openPopupLayer(true);
    container->addChild(popup);
    if (auto* ok = dynamic_cast<cocos2d::ui::Widget*>(popup->getChildByName("ok_btn"))) {
        ok->addClickEventListener([this](cocos2d::Ref*) { returnToGallery(); });
    }

    // Lit stars move from the HUD into the popup, from slot 3 down. Each keeps its screen spot and
    // takes its slot number as its tag, and its lit look, being a child, moves with it.
    for (int i = 3; i >= 1; --i) {
        cocos2d::ProgressTimer* star = getHudStar(i);
        if (star == nullptr || userNumber(star) != 1) {
            continue;
        }
        // Holds a reference while the star has no parent, so removing it from its slot does not
        // free it.
        cocos2d::RefPtr<Node> keep(star);
        const Vec2 world = star->getParent()->convertToWorldSpace(star->getPosition());
        // Removed without cleanup, so its running fill and particle actions go on.
        star->removeFromParentAndCleanup(false);
        star->setPosition(popup->convertToNodeSpace(world));
        star->setTag(i);
        popup->addChild(star);
        cocos2d::log(" star %d moved to statistics", i);
    }
    if (Node* label = getScoreLabel()) {
        label->runAction(cocos2d::FadeOut::create(0.5f));
    }
    // After the fade, the popup's moveStars takes over the moved stars.
    popup->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.31f), cocos2d::FadeIn::create(0.3f),
                                               cocos2d::CallFunc::create([popup] { popup->moveStars(); }),
                                               nullptr));
    hideFlyNode(true);
}

void GameScreen::releaseLevelTexture() {
    // If the level node's last child is a sprite, it is taken as the picture, and its texture is
    // removed from the cache as the level is left.
    NodeLevel* nodeLevel = _board->getNodeLevel();
    if (nodeLevel == nullptr || nodeLevel->getChildren().empty()) {
        return;
    }
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(nodeLevel->getChildren().back())) {
        cocos2d::Director::getInstance()->getTextureCache()->removeTexture(sprite->getTexture());
    }
}

namespace {

// The level is left for a screen of its own scene, faded in over 1.0 s.
void fadeToScreen(cocos2d::Layer* next) {
    // If the next screen could not be made, the level stays on screen.
    if (next == nullptr) {
        return;
    }
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(next);
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(1.0f, scene));
}

}  // namespace

void GameScreen::returnToGallery() {
    // The result's OK and the exit confirmation may both be answered: the save and the way out once.
    if (_left) {
        return;
    }
    _left = true;
    // The order is: next music track, save, cursor, texture release, then the fade to a new
    // gallery.
    GameSound::getInstance().nextTrack();
    Settings::getInstance().save();
    Settings::getInstance().applyUserCursor();
    releaseLevelTexture();
    fadeToScreen(GalleryScreen::create());
}

void GameScreen::finishIntroLevel() {
    // Shares _left with returnToGallery, so only one way out is ever taken.
    if (_left) {
        return;
    }
    _left = true;
    // Leaving the intro unlocks "USA" and makes it the current country before saving, then opens
    // the map instead of the gallery.
    unlockCountry("USA");
    Settings::getInstance().getCurrentUser().currentPicture.country = "USA";
    Settings::getInstance().save();
    Settings::getInstance().applyUserCursor();
    releaseLevelTexture();
    fadeToScreen(MapScreen::create());
}

PopupScreenBase* GameScreen::openPopupLayer(bool fadeIn) {
    // Each popup gets a fresh container at Z 1, above the board and HUD. Opening one selects tool
    // 0, applies the profile's cursor setting and pauses the level; closing it calls
    // onPopupClosed.
    PopupScreenBase* container = PopupScreenBase::create();
    container->setOnClose([this] { onPopupClosed(); });
    addChild(container, 1);
    if (_toolBar != nullptr) {
        _toolBar->selectTool(0);
    }
    Settings::getInstance().setCustomCursorEnabled(Settings::getInstance().getCurrentUser().customCursor);
    // A fading container cascades its opacity, so its children fade in with it over 0.3 s.
    if (fadeIn) {
        container->setCascadeOpacityEnabled(true);
        container->setOpacity(0);
        container->runAction(cocos2d::FadeIn::create(0.3f));
    }
    _paused = true;
    return container;
}

void GameScreen::onPopupClosed() {
    // Any popup's close refreshes the tool bar's cursor and resumes the updates.
    if (_toolBar != nullptr) {
        _toolBar->updateCursor();
    }
    _paused = false;
}

void GameScreen::hideFlyNode(bool fade) {
    // Board input from the fly is paused either way. With fade, the fly waits 0.7 s and fades out
    // over 0.5 s; otherwise it vanishes at once but stays in the tree.
    Node* fly = getChildByName("flyNode");
    if (fly == nullptr) {
        return;
    }
    _board->setInputPaused(fly, true);
    if (fade) {
        fly->setCascadeOpacityEnabled(true);
        fly->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.7f), cocos2d::FadeOut::create(0.5f),
                                                 nullptr));
    } else {
        fly->setVisible(false);
    }
}

// --- the picture's border --------------------------------------------------------------------------

void addPictureBorder(NodeFromJson& description, Node* target) {
    // Four stretched sides and four corners are laid along the target's edges, one pixel in from
    // each. For example, an 801x601 content gives width 800 and height 600.
    if (target == nullptr) {
        return;
    }
    const float width = static_cast<float>(static_cast<int>(target->getContentSize().width) - 1);
    const float height = static_cast<float>(static_cast<int>(target->getContentSize().height) - 1);

    // Each piece has an anchor, a rotation, whether it runs along the height, and a position in
    // the target's space.
    struct Piece {
        Vec2 anchor;
        float rotation;
        bool vertical;
        Vec2 position;
    };
    const Piece sides[] = {
        {Vec2(0.0f, 0.0f), -90.0f, true, Vec2(1.0f, 1.0f)},
        {Vec2(1.0f, 0.0f), 90.0f, true, Vec2(width, 1.0f)},
        {Vec2(0.0f, 0.0f), 0.0f, false, Vec2(1.0f, height)},
        {Vec2(1.0f, 0.0f), 180.0f, false, Vec2(1.0f, 1.0f)},
    };
    // All sides stretch from the first side's unrotated width: a 40-wide piece on an 800 width
    // gets a scale of 20.
    float length = 0.0f;
    for (const Piece& piece : sides) {
        Node* side = description.createNode("border_side");
        if (side == nullptr) {
            cocos2d::log("picture border: no border_side");
            // A missing piece stops the border, leaving the pieces already added in place.
            return;
        }
        if (length <= 0.0f) {
            length = side->getContentSize().width;
        }
        side->setAnchorPoint(piece.anchor);
        side->setRotation(piece.rotation);
        // A zero-width piece is left unscaled rather than divided by zero.
        if (length > 0.0f) {
            side->setScaleX((piece.vertical ? height : width) / length);
        }
        side->setPosition(piece.position);
        target->addChild(side);
    }
    // Corners keep their size. Going clockwise from bottom-left, each corner is turned a further
    // 90 degrees.
    const Piece corners[] = {
        {Vec2(1.0f, 0.0f), -90.0f, false, Vec2(1.0f, 1.0f)},
        {Vec2(1.0f, 0.0f), 0.0f, false, Vec2(1.0f, height)},
        {Vec2(1.0f, 0.0f), 90.0f, false, Vec2(width, height)},
        {Vec2(1.0f, 0.0f), 180.0f, false, Vec2(width, 1.0f)},
    };
    for (const Piece& piece : corners) {
        Node* corner = description.createNode("border_corner");
        if (corner == nullptr) {
            cocos2d::log("picture border: no border_corner");
            return;
        }
        corner->setAnchorPoint(piece.anchor);
        corner->setRotation(piece.rotation);
        corner->setPosition(piece.position);
        target->addChild(corner);
    }
}
