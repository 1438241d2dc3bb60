/*
 * Runs the belt-sorting minigame. Items ride a looping belt from the left, and the player swipes
 * the front item away in its sort direction before it passes the window's right edge. `init`
 * builds the UI, a belt of repeated segments and the first item, then either shows a one-time
 * demonstration or starts play at once. `update` moves the belt and items each frame, counts
 * escaped items as mistakes, spawns items while time remains and checks for the end. Reaching
 * `kMistakesToLose` loses; time running out with an empty belt wins. Both results wait
 * `kResultDelay` and stop the looping belt sound.
 */
#include "minigames/ConveyorPuzzle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/2d/Label.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include "GameSound.h"
#include "MinigameKind.h"
#include "Profile.h"
#include "Settings.h"
#include "minigames/ConveyorPuzzleRules.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/MinigameLevels.h"
#include "minigames/MinigameResources.h"
#include "ui/NodeFromJson.h"

namespace {

constexpr const char* kBeltSound = "Minigames/CP_conveyor";
constexpr const char* kCorrectSound = "Minigames/CP_correct";
constexpr const char* kWrongSound = "Minigames/CP_wrong";
constexpr const char* kCoinSound = "Minigames/CP_coint";

// The number of extra segments added beside the described one, so the belt still fills its stretch
// as it scrolls.
constexpr int kBeltCopies = 21;
constexpr float kBeltShift = 70.0f;
// A thrown item flies 500 points along the swipe direction in 0.3 s while it fades.
constexpr float kFlyAway = 500.0f;
constexpr float kFlyTime = 0.3f;
constexpr float kResultDelay = 0.5f;

std::string folder() {
    return minigameFolder(static_cast<int32_t>(MinigameKind::ConveyorPuzzle));
}

// A pulse of the demonstration: up to 1.2 and back, three times.
cocos2d::Action* pulse() {
    // Each beat is two 0.2 s halves, 1.2 s in all, which matches the 1.2 s that `runDemonstration`
    // waits after each pulse.
    return cocos2d::Repeat::create(
        cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.2f, 1.2f), cocos2d::ScaleTo::create(0.2f, 1.0f)),
        3);
}

float halfWidth(const cocos2d::Node* node) {
    // The item's anchor is at its left edge, so adding this width aims the finger at the item's
    // middle.
    return node->getBoundingBox().size.width * 0.5f;
}

}  // namespace

ConveyorPuzzle* ConveyorPuzzle::create() {
    auto* game = new (std::nothrow) ConveyorPuzzle();
    if (game != nullptr && game->init()) {
        game->autorelease();
        return game;
    }
    delete game;
    return nullptr;
}

ConveyorPuzzle::~ConveyorPuzzle() {
    cocos2d::log("~ConveyorPuzzle");
    // The belt's loop would play on into the next game, restart or not.
    stopBeltSound();
    _items.clear();
    // The sheets and images are released only when the game is not restarting.
    if (!isRestart()) {
        releaseMinigameResources(MinigameResources{folder(),
                                                   {},
                                                   {"/Items_atlas.xml", "/UI_atlas.xml"},
                                                   {"/background.jpg", "/UI_atlas.png", "/Items_atlas.png"},
                                                   {}});
    }
}

// Only the wrong and correct effects are preloaded and uncached here; the belt and coin effects
// are not.
void ConveyorPuzzle::preloadSounds() {
    GameSound::getInstance().preloadEffect(kWrongSound);
    GameSound::getInstance().preloadEffect(kCorrectSound);
}

void ConveyorPuzzle::unloadSounds() {
    GameSound::getInstance().uncacheEffect(kWrongSound);
    GameSound::getInstance().uncacheEffect(kCorrectSound);
}

bool ConveyorPuzzle::init() {
    if (!MinigameBase::init()) {
        return false;
    }
    const float visibleWidth = cocos2d::Director::getInstance()->getVisibleSize().width;
    // Items leave at half the visible width to the right of the centre.
    _exitX = 0.5f * visibleWidth;

    _loader = std::make_unique<NodeFromJson>(folder());
    _background = _loader->createNode("background");
    _ui = _loader->createNode("UI");
    _belt = _ui != nullptr ? _ui->getChildByName("belt") : nullptr;
    // Without the belt there is nothing to move, so `init` fails and `create` returns null.
    if (_ui == nullptr || _belt == nullptr) {
        cocos2d::log("ConveyorPuzzle: no \"UI\" with a \"belt\" in %s", folder().c_str());
        return false;
    }
    if (_background != nullptr) {
        addChild(_background);
    }
    addChild(_ui);
    // Item pictures and the demonstration's sprites come from these sheets' frames.
    _loader->loadSheet("UI");
    _loader->loadSheet("Items");

    // The belt starts `kBeltShift` left of its described place. Copies are then added at whole
    // multiples of `_segmentSpacing` to its right.
    _belt->setPositionX(_belt->getPositionX() - kBeltShift);
    for (int i = 1; i <= kBeltCopies; ++i) {
        cocos2d::Node* segment = _loader->createNode("belt");
        if (segment == nullptr) {
            break;
        }
        segment->setAnchorPoint(cocos2d::Vec2::ZERO);
        segment->setPosition(cocos2d::Vec2(_segmentSpacing * static_cast<float>(i), 0.0f));
        _belt->addChild(segment);
    }
    // This is the reference point that `update` wraps the belt back towards.
    _beltStartX = _belt->getPositionX();
    // The sound loops, so its id is kept so that `stopBeltSound` can end it.
    _beltSound = GameSound::getInstance().playEffect(kBeltSound, true);

    // `dynamic_cast` gives null when the node is not a `Label`, and `showTimeLeft` then does
    // nothing.
    _counter = dynamic_cast<cocos2d::Label*>(_ui->getChildByName("counter"));

    _level = ConveyorPuzzleLevel::load(currentMinigameLevel);
    _timeLeft = _level.gameTime;
    _mistakes = 0;
    _lastAccepted = -1;
    _lastIllicit = -1;
    _pickedItem = nullptr;
    _spawnX = -0.5f * visibleWidth;
    _coinPending = false;
    // The coin comes only after `kCoinDelay`. The timer just sets a flag, and the next spawn turns
    // that flag into the coin.
    if (_level.coin) {
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kCoinDelay),
                                            cocos2d::CallFunc::create([this] { _coinPending = true; })));
    }
    // The first item is built from the description; later ones come from sheet frames first.
    spawnItem(true);
    showTimeLeft();

    // Play stays locked until the demonstration ends, or is unlocked at once when there is no
    // demonstration.
    setState(MinigameState::Waiting);
    setInputLocked(true);
    if (!startConveyorTutorial()) {
        setState(MinigameState::Playing);
        setInputLocked(false);
    }
    return true;
}

void ConveyorPuzzle::showTimeLeft() {
    if (_counter == nullptr) {
        return;
    }
    // The level reader bounds the time, so the whole seconds always fit an int.
    char text[16];
    // The seconds are truncated, so 4.7 s shows as 4.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(_timeLeft));
    _counter->setString(text);
}

void ConveyorPuzzle::update(float dt) {
    // Nothing moves while Waiting, Finishing or locked, so the demonstration runs over a still
    // belt and a full clock.
    if (getState() != MinigameState::Playing || isInputLocked()) {
        return;
    }
    if (_timeLeft > 0.0f) {
        // Clamped at 0, so the counter ends on 0 and never shows a negative number.
        _timeLeft = std::max(0.0f, _timeLeft - dt);
        showTimeLeft();
    }

    const float travel = _level.speed * dt;
    float beltX = _belt->getPositionX() + travel;
    // The belt steps back by whole segment spacings. Since the copies stand that far apart, the
    // picture looks continuous. For example, with start S, a belt at S + 130 and a spacing of 100
    // goes to S + 30.
    while (beltX > _beltStartX + _segmentSpacing) {
        beltX -= _segmentSpacing;
    }
    _belt->setPositionX(beltX);

    // The loop runs backwards so that erasing the item at `i` never skips the next one.
    for (size_t i = _items.size(); i-- > 0;) {
        cocos2d::Node* item = _items[i];
        const float x = item->getPositionX() + travel;
        if (x < _exitX) {
            item->setPositionX(x);
            continue;
        }
        // An item that escapes while picked is no longer the picked item.
        if (item == _pickedItem) {
            _pickedItem = nullptr;
        }
        // A coin that escapes is not a mistake.
        const bool sortable = item->getTag() != ConveyorPuzzleRules::kCoinTag;
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
        item->removeFromParentAndCleanup(true);
        if (sortable) {
            addMistake();
        }
    }

    // A new item comes when the belt is empty or when the newest item, at the back, has reached
    // `_spawnX`, so items never overlap.
    if (_timeLeft > 0.0f && (_items.empty() || _items.back()->getPositionX() >= _spawnX)) {
        spawnItem(false);
    }
    // A third mistake in this very frame has decided the level already: an emptied belt after the
    // time is up must not turn that loss into a win.
    if (getState() == MinigameState::Playing) {
        checkTimeUp();
    }
}

cocos2d::Node* ConveyorPuzzle::makeItem(const std::string& name, bool fromDescription) {
    cocos2d::Node* item = nullptr;
    if (!fromDescription) {
        item = cocos2d::Sprite::createWithSpriteFrameName(name + ".png");
    }
    if (item == nullptr) {
        item = _loader->createNode(name);
    }
    return item;
}

void ConveyorPuzzle::spawnItem(bool first) {
    ConveyorPuzzleRules::Item choice;
    if (_coinPending) {
        choice = ConveyorPuzzleRules::Item{"coin", ConveyorPuzzleRules::kCoinTag};
        _coinPending = false;
    } else {
        choice = ConveyorPuzzleRules::drawItem(_level.illicitPercent, _lastAccepted, _lastIllicit);
    }
    cocos2d::Node* item = makeItem(choice.name, first);
    if (item == nullptr) {
        // Without its picture the item could neither be seen nor sorted fairly.
        return;
    }
    item->setTag(choice.tag);
    item->setName(choice.name);
    // For example, a width of 80 and `rand % 20` = 7 give a gap of 97. The left-anchored item
    // starts at `_spawnX` - 97, so its right edge is 17 points short of `_spawnX`.
    const float gap = static_cast<float>(std::rand() % 20) + item->getBoundingBox().size.width + 10.0f;
    item->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    item->setPosition(cocos2d::Vec2(_spawnX - gap, _belt->getPositionY()));
    _ui->addChild(item);
    _items.push_back(item);
}

bool ConveyorPuzzle::touchBegan(const cocos2d::Vec2& location) {
    _lastTouch = location;
    _pressed = true;
    if (getState() != MinigameState::Playing || isInputLocked()) {
        return true;
    }
    _touchStart = location;
    const cocos2d::Vec2 inUi = _ui->convertToNodeSpace(location);
    // Only touches that begin within `kSortBand` of the UI's horizontal axis arm a sort.
    if (inUi.y >= -kSortBand && inUi.y <= kSortBand) {
        _sortArmed = true;
    }
    return true;
}

bool ConveyorPuzzle::touchEnded(const cocos2d::Vec2& location) {
    _lastTouch = location;
    _pressed = false;
    if (getState() != MinigameState::Playing || isInputLocked() || !_sortArmed) {
        return true;
    }
    _sortArmed = false;
    if (!_items.empty()) {
        // The front item is always the oldest one, the furthest along the belt.
        _pickedItem = _items.front();
        sortItem();
    }
    return true;
}

void ConveyorPuzzle::sortItem() {
    cocos2d::Node* item = _pickedItem;
    if (item == nullptr) {
        return;
    }
    const ConveyorPuzzleRules::SwipeResult result =
        ConveyorPuzzleRules::judgeSwipe(item->getTag(), _touchStart, _lastTouch);
    // A swipe that is too short leaves the item riding and picked. `_sortArmed` is already
    // cleared, so a fresh touch must begin in the band.
    if (result == ConveyorPuzzleRules::SwipeResult::TooShort) {
        return;
    }
    // The item leaves `_items` before it flies, so `update` no longer moves it or counts it as
    // escaped.
    _items.erase(std::find(_items.begin(), _items.end(), item));
    const cocos2d::Vec2 direction = (_lastTouch - _touchStart).getNormalized();
    switch (result) {
        case ConveyorPuzzleRules::SwipeResult::Coin:
            GameSound::getInstance().playEffect(kCoinSound, false);
            break;
        case ConveyorPuzzleRules::SwipeResult::Correct:
            GameSound::getInstance().playEffect(kCorrectSound, false);
            break;
        // Any other result is a mistake, and the item is thrown all the same.
        default:
            addMistake();
            break;
    }
    _pickedItem = nullptr;
    item->runAction(cocos2d::FadeOut::create(kFlyTime));
    item->runAction(cocos2d::Sequence::create(
        cocos2d::MoveTo::create(kFlyTime, item->getPosition() + direction * kFlyAway),
        cocos2d::RemoveSelf::create(true)));
}

void ConveyorPuzzle::addMistake() {
    GameSound::getInstance().playEffect(kWrongSound, false);
    ++_mistakes;
    // Only an exact match starts the loss, so further mistakes during the delay do not schedule it
    // again.
    if (_mistakes != kMistakesToLose) {
        return;
    }
    setState(MinigameState::Waiting);
    // Also cancels the coin timer, so no coin flag is set after the level is decided.
    stopAllActions();
    runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(kResultDelay), cocos2d::CallFunc::create([this] {
                                      stopBeltSound();
                                      lose();
                                  })));
}

void ConveyorPuzzle::checkTimeUp() {
    // Items still riding after the clock reaches 0 must be sorted or escape before the level is
    // won.
    if (_timeLeft > 0.0f || !_items.empty()) {
        return;
    }
    // Any state other than Playing makes `update` return at once, which freezes the belt and
    // items.
    setState(MinigameState::Finishing);
    // A coin still waiting to come is cancelled with the rest.
    stopAllActions();
    runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(kResultDelay), cocos2d::CallFunc::create([this] {
                                      stopBeltSound();
                                      win();
                                  })));
}

void ConveyorPuzzle::stopBeltSound() {
    // The invalid id marks that the sound is already stopped, so the destructor, `stop` and both
    // result callbacks can each call this.
    if (_beltSound != GameSound::getInvalidAudioId()) {
        GameSound::getInstance().stopEffect(_beltSound, false);
        _beltSound = GameSound::getInvalidAudioId();
    }
}

void ConveyorPuzzle::stop() {
    // The belt is silenced before the base class stops the game.
    stopBeltSound();
    MinigameBase::stop();
}

bool ConveyorPuzzle::startConveyorTutorial() {
    _gun = _ui->getChildByName("conveyor_gun");
    _palette = _ui->getChildByName("conveyor_palette");
    Settings& settings = Settings::getInstance();
    // Once the demonstration has been shown, its gun and palette markers are hidden and play
    // starts at once.
    if (settings.isTutorialShown(kDemonstrationTutorial)) {
        for (cocos2d::Node* node : {_gun, _palette}) {
            if (node != nullptr) {
                node->setVisible(false);
            }
        }
        return false;
    }
    _demoIllicit = cocos2d::Sprite::createWithSpriteFrameName("illicit_10.png");
    _demoAccepted = cocos2d::Sprite::createWithSpriteFrameName("accepted_3.png");
    _finger = cocos2d::Sprite::createWithSpriteFrameName("finger.png");
    if (_demoIllicit == nullptr || _demoAccepted == nullptr || _finger == nullptr || _gun == nullptr ||
        _palette == nullptr) {
        // Not recorded as shown: a later game with its pictures in place shows it.
        cocos2d::log("ConveyorPuzzle: the demonstration's pictures are missing; playing without it");
        for (cocos2d::Node* node : {_demoIllicit, _demoAccepted, _finger}) {
            if (node != nullptr && node->getParent() != nullptr) {
                node->removeFromParent();
            }
        }
        _demoIllicit = _demoAccepted = _finger = nullptr;
        return false;
    }
    // The demonstration is recorded as shown before it plays, so leaving during it does not bring
    // it back.
    settings.getCurrentUser().shownTutorials.push_back(kDemonstrationTutorial);
    for (cocos2d::Node* item : {_demoIllicit, _demoAccepted}) {
        item->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        // The demonstration items start just left of `_spawnX`, as spawned items do.
        item->setPosition(cocos2d::Vec2(_spawnX - item->getBoundingBox().size.width, _belt->getPositionY()));
        _ui->addChild(item);
    }
    _finger->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    _finger->setPosition(cocos2d::Vec2(-200.0f, 0.0f));
    _ui->addChild(_finger);
    runDemonstration();
    return true;
}

void ConveyorPuzzle::runDemonstration() {
    using cocos2d::CallFunc;
    using cocos2d::DelayTime;
    using cocos2d::FadeOut;
    using cocos2d::MoveBy;
    using cocos2d::MoveTo;
    using cocos2d::ScaleTo;
    using cocos2d::Sequence;
    using cocos2d::Vec2;

    _demoIllicit->runAction(MoveTo::create(1.0f, _demoIllicit->getPosition() + Vec2(270.0f, 0.0f)));

    // The finger presses a demonstration item in its middle and swipes it away in its sort direction,
    // carrying it along the very path the item is thrown on.
    const Vec2 throwUp(250.0f, 250.0f);
    // Both throws run at 45 degrees: up and to the right for the first item, down and to the right
    // for the second.
    const Vec2 throwDown(250.0f, -250.0f);
    auto swipe = [this](cocos2d::Node* item, const Vec2& by, bool fadeAfter) {
        cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
        steps.pushBack(
            MoveTo::create(0.3f, Vec2(item->getPositionX() + halfWidth(item), item->getPositionY())));
        steps.pushBack(ScaleTo::create(0.2f, 0.8f));
        steps.pushBack(MoveBy::create(0.3f, by));
        steps.pushBack(ScaleTo::create(0.2f, 1.0f));
        if (fadeAfter) {
            steps.pushBack(DelayTime::create(0.1f));
            steps.pushBack(FadeOut::create(0.5f));
        }
        _finger->runAction(Sequence::create(steps));
    };
    auto throwAway = [](cocos2d::Node* item, const Vec2& by) {
        item->runAction(FadeOut::create(0.3f));
        item->runAction(MoveTo::create(0.3f, item->getPosition() + by));
    };

    // Timeline from the start: the gun pulses at 1.0 s and the finger sets off at 2.2 s. The throw
    // starts at 2.7 s, just as the press ends, so the item and the finger travel the same vector
    // in the same 0.3 s. At 3.0 s the second item starts sliding 320 points.
    auto* first = Sequence::create(
        DelayTime::create(1.0f), CallFunc::create([this] { _gun->runAction(pulse()); }),
        DelayTime::create(1.2f),
        CallFunc::create([this, swipe, throwUp] { swipe(_demoIllicit, throwUp, false); }),
        DelayTime::create(0.5f),
        CallFunc::create([this, throwAway, throwUp] { throwAway(_demoIllicit, throwUp); }),
        DelayTime::create(0.3f), CallFunc::create([this] {
            _demoAccepted->runAction(MoveTo::create(1.0f, _demoAccepted->getPosition() + Vec2(320.0f, 0.0f)));
        }));
    // This runs with the same timing, 3.0 s after the first part. Here the finger fades after its
    // swipe, and the last callback unlocks play at 6.0 s.
    auto* second = Sequence::create(
        DelayTime::create(1.0f), CallFunc::create([this] { _palette->runAction(pulse()); }),
        DelayTime::create(1.2f),
        CallFunc::create([this, swipe, throwDown] { swipe(_demoAccepted, throwDown, true); }),
        DelayTime::create(0.5f),
        CallFunc::create([this, throwAway, throwDown] { throwAway(_demoAccepted, throwDown); }),
        DelayTime::create(0.3f), CallFunc::create([this] {
            setState(MinigameState::Playing);
            setInputLocked(false);
        }));
    runAction(Sequence::create(first, second));
}
