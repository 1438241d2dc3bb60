// The conveyor sorter on the real engine over a windowless view, with the staged resource tree: the
// game is driven as its host drives it, update once a frame and touches in world coordinates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include "GameSound.h"
#include "MinigameLevel.h"
#include "Profile.h"
#include "Settings.h"
#include "minigames/ConveyorPuzzle.h"
#include "minigames/ConveyorPuzzleRules.h"
#include "minigames/CurrentMinigame.h"
#include "ui/JsonDocumentCache.h"
#include "ui/NodeFromJson.h"
#include "../../engine/HeadlessEngine.h"
#include "../SaveTestSupport.h"

namespace {

using cocos2d::Vec2;
// The tests set these tags on items directly, so they decide how a swipe on a given item is judged
// instead of waiting for the random mix.
constexpr int32_t kAccepted = ConveyorPuzzleRules::kAcceptedTag;
constexpr int32_t kIllicit = ConveyorPuzzleRules::kIllicitTag;
constexpr int32_t kCoin = ConveyorPuzzleRules::kCoinTag;

// Each test runs a fresh scene on the headless engine, with level files written into a temporary
// folder that is searched ahead of the staged resources.
class ConveyorPuzzleTest : public enginetest::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // Clearing the caches here and again in TearDown keeps the sprite sheets, parsed JSON and
        // file lookups of one test from reaching the next.
        resetCaches();
        savetest::resetGameState();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setResourceRoot(std::string(KESTROVA_RESOURCE_DIR) + "/");
        files->setSearchPaths({"src", "res"});
        // The `true` puts the temporary folder at the front of the search path, so a level written
        // there shadows any shipped level of the same name.
        files->addSearchPath(_levels.path(), true);
        std::filesystem::create_directories(_levels.file("minigamelevels"));
        // The kind set here is the first member of a recorded win, which is why the win test
        // expects {3, 4} for level 4.
        currentMinigameKind = 3;
        currentMinigameLevel = 0;
        _scene = cocos2d::Scene::create();
        director()->runWithScene(_scene);
        // One frame lets the director install the scene before any game is added to it.
        step(1);
        // The sequence under test starts at the seed: the sound device opens first (its drivers may
        // draw from rand() while they look for a server), then the game alone draws.
        GameSound::getInstance().preloadEffect("Minigames/CP_conveyor");
        // Every test starts from the same draws, so item tags and gaps repeat from run to run.
        std::srand(5);
    }

    void TearDown() override {
        // The pointer is dropped before the director ends, so nothing later reaches a game the
        // scene is about to release.
        _game = nullptr;
        director()->end();
        // The director carries out end() on its next frame, so this step is needed before the
        // engine is torn down.
        step(1);
        HeadlessEngine::TearDown();
        resetCaches();
        savetest::resetGameState();
    }

    static void resetCaches() {
        cocos2d::SpriteFrameCache::destroyInstance();
        JsonDocumentCache::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
    }

    // Tutorials seen and minigame wins are read from and written to this profile, which
    // resetGameState resets around each test.
    static Profile& profile() { return Settings::getInstance().getCurrentUser(); }
    // With the demonstration marked as seen, start() goes straight to Playing rather than to the
    // six-second Waiting demonstration.
    static void demonstrationSeen() {
        profile().shownTutorials.push_back(ConveyorPuzzle::kDemonstrationTutorial);
    }

    // For example, level 2 becomes minigamelevels/ConveyorPuzzle_2.xml holding `<Level
    // gametime="12.5" .../>`. Purging the cached lookups makes a rewritten file with the same name
    // be read again.
    void writeLevel(int32_t level, const std::string& attributes) {
        std::ofstream(_levels.file("minigamelevels/ConveyorPuzzle_" + std::to_string(level) + ".xml"))
            << "<Level " << attributes << "/>";
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    // The level is set before create() so the game reads the level wanted. EXPECT_NE does not stop
    // the test, so callers assert on the returned pointer.
    ConveyorPuzzle* start(int32_t level) {
        currentMinigameLevel = level;
        _game = ConveyorPuzzle::create();
        EXPECT_NE(_game, nullptr);
        if (_game != nullptr) {
            _game->setPosition(visibleCenter());
            _scene->addChild(_game);
        }
        return _game;
    }

    // Frames as the host runs them: the game's update, then the engine's frame.
    void frames(int n) {
        // Does nothing once no game is held, so a loop that removed its game can call it safely.
        for (int i = 0; i < n && _game != nullptr; ++i) {
            _game->update(enginetest::kFrame);
            step(1);
        }
    }
    // Assumes 60 frames a second and rounds to the nearest frame: 0.45 s gives 27 frames, 1.05 s
    // gives 63 and 4.8 s gives 288.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Runs until the oldest item is on the screen.
    void untilAnItemIsInView() {
        // Gives up after 600 frames, or ten seconds. With the spawn X at -640, it stops once the
        // oldest item has passed -630.
        for (int i = 0; i < 600 && (_game->getItems().empty() || frontX() < _game->getSpawnX() + 10.0f);
             ++i) {
            frames(1);
        }
    }
    // The front of the list is the oldest item, the one furthest to the right.
    float frontX() const { return _game->getItems().front()->getPositionX(); }

    // A vertical swipe of dy design points over the belt.
    void swipe(float dy, float startY = 0.0f) {
        // startY is a position in the game's UI node, and the game takes touches in world
        // coordinates, so the point is converted first.
        const Vec2 start = _game->getUi()->convertToWorldSpace(Vec2(0.0f, startY));
        _game->touchBegan(start);
        _game->touchEnded(start + Vec2(30.0f, dy));
    }

    // Returns a reference, so a test can compare the list after the game has ended.
    static std::vector<MinigameLevel>& wins() { return profile().world.minigameWins; }

    savetest::TempFolder _levels;
    cocos2d::Scene* _scene = nullptr;
    ConveyorPuzzle* _game = nullptr;
};

TEST_F(ConveyorPuzzleTest, TheBeltStartsWithOneItemOffTheLeftEdgeAndTheTimeOfTheLevel) {
    demonstrationSeen();
    // The 12.5 seconds of this level shows as "12", and speed 240 gives a known distance per
    // frame.
    writeLevel(2, "gametime=\"12.5\" speed=\"240\" wrongitemspercent=\"30\" coin=\"false\"");
    ASSERT_NE(start(2), nullptr);
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_FALSE(_game->isInputLocked());
    EXPECT_FLOAT_EQ(_game->getExitX(), 640.0f);
    EXPECT_FLOAT_EQ(_game->getSpawnX(), -640.0f);
    EXPECT_EQ(_game->getCounter()->getString(), "12");
    // Counts every child of the belt node as the level builds it.
    EXPECT_EQ(_game->getBelt()->getChildrenCount(), 21);
    EXPECT_FALSE(_game->getUi()->getChildByName("conveyor_gun")->isVisible());
    EXPECT_FALSE(_game->getUi()->getChildByName("conveyor_palette")->isVisible());
    ASSERT_EQ(_game->getItems().size(), 1u);
    cocos2d::Node* first = _game->getItems().front();
    EXPECT_NE(first->getTag(), kCoin);
    const float width = first->getBoundingBox().size.width;
    // The first item starts its own width plus 10 to 29 points left of the spawn X, the same gap
    // that later items keep.
    EXPECT_LE(first->getPositionX(), -640.0f - width - 10.0f);
    EXPECT_GE(first->getPositionX(), -640.0f - width - 29.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), _game->getBelt()->getPositionY());

    const float x = first->getPositionX();
    const float beltX = _game->getBelt()->getPositionX();
    // At 240 points a second, 30 frames move the item 120 points and take the clock from 12.5 to
    // 12.0, which still shows "12".
    frames(30);
    EXPECT_NEAR(first->getPositionX(), x + 120.0f, 0.01f);
    EXPECT_NEAR(_game->getTimeLeft(), 12.0f, 0.001f);
    EXPECT_EQ(_game->getCounter()->getString(), "12");
    // The 31st frame takes the clock just under 12, so it shows "11".
    frames(1);
    EXPECT_EQ(_game->getCounter()->getString(), "11") << "whole seconds, cut down";
    // The belt node scrolls but wraps, so its X stays within one segment spacing to the right of
    // where it began.
    EXPECT_GT(_game->getBelt()->getPositionX(), beltX - 0.01f);
    EXPECT_LE(_game->getBelt()->getPositionX(), beltX + ConveyorPuzzle::kSegmentSpacing);
    // Items follow one another at a gap of their width plus 10 to 29 points.
    seconds(3.0f);
    const auto& items = _game->getItems();
    ASSERT_GE(items.size(), 2u);
    for (size_t i = 1; i < items.size(); ++i) {
        const float gap = items[i - 1]->getPositionX() - items[i]->getPositionX();
        const float w = items[i]->getBoundingBox().size.width;
        EXPECT_GE(gap, w + 10.0f - 5.0f) << i;  // the newest spawns within a frame's travel of the edge
        EXPECT_LE(gap, w + 29.0f + 5.0f) << i;
    }
}

// An accepted item should go down and an illicit one up, and a coin may go either way. A swipe in
// the wrong direction still sorts the item but counts a mistake. A swipe of 99 points is too
// short, and a swipe begun above 270 or below the band misses the belt.
TEST_F(ConveyorPuzzleTest, EachSwipeSortsTheOldestItemAsItsTagAsks) {
    demonstrationSeen();
    writeLevel(1, "gametime=\"60\" speed=\"100\" coin=\"false\"");
    struct Case {
        const char* what;
        int32_t tag;
        float dy;
        float startY;
        bool sorted;
        int32_t mistakes;
    };
    const std::vector<Case> cases = {
        {"accepted down", kAccepted, -100, 0, true, 0},
        {"accepted up", kAccepted, 100, 0, true, 1},
        {"illicit up", kIllicit, 120, 0, true, 0},
        {"illicit down", kIllicit, -120, 0, true, 1},
        {"coin down", kCoin, -100, 0, true, 0},
        {"coin up", kCoin, 100, 0, true, 0},
        {"99 points down", kAccepted, -99, 0, false, 0},
        {"99 points up", kIllicit, 99, 0, false, 0},
        {"begun above the band", kIllicit, 200, 271, false, 0},
        {"begun at the band's top", kIllicit, 200, 270, true, 0},
        {"begun below the band", kAccepted, -200, -300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh game, so the count of mistakes starts at zero.
        ASSERT_NE(start(1), nullptr);
        untilAnItemIsInView();
        // The RefPtr keeps the node alive after the game drops it, so its parent can still be
        // checked once it has flown off.
        cocos2d::RefPtr<cocos2d::Node> oldest(_game->getItems().front());
        oldest->setTag(c.tag);
        const size_t before = _game->getItems().size();
        swipe(c.dy, c.startY);
        EXPECT_EQ(_game->getMistakes(), c.mistakes);
        EXPECT_EQ(_game->getItems().size(), c.sorted ? before - 1 : before);
        EXPECT_EQ(std::find(_game->getItems().begin(), _game->getItems().end(), oldest.get()) ==
                      _game->getItems().end(),
                  c.sorted);
        if (c.sorted) {
            EXPECT_EQ(_game->getPickedItem(), nullptr);
            // Twenty frames are enough for the sorted item's flight to end and for it to be
            // removed.
            frames(20);
            EXPECT_EQ(oldest->getParent(), nullptr) << "flown off and removed";
        } else if (c.startY == 0) {
            EXPECT_EQ(_game->getPickedItem(), oldest.get()) << "stays on the belt, picked";
        }
        // Removing the game and stepping one frame lets the scene release it before the next case
        // starts.
        _game->removeFromParent();
        _game = nullptr;
        step(1);
    }
}

TEST_F(ConveyorPuzzleTest, ASortableItemLeavingUnsortedIsAMistakeAndTheThirdLosesHalfASecondLater) {
    demonstrationSeen();
    // At speed 600 the items cross the screen fast while nothing is swiped, so every one of them
    // leaves unsorted.
    writeLevel(3, "gametime=\"60\" speed=\"600\" coin=\"false\"");
    ASSERT_NE(start(3), nullptr);
    // The belt sound's id is kept, to show that the same sound plays on through the delay before
    // the loss.
    const int32_t belt = _game->getBeltSound();
    // Every item rides off the right edge: a coin among them costs nothing.
    int coins = 0;
    // Runs for up to 20 seconds of frames and stops as soon as the state leaves Playing. The
    // second item is made a coin once, to show that a coin leaving unsorted adds no mistake.
    for (int i = 0; i < 60 * 20 && _game->getState() == MinigameState::Playing; ++i) {
        if (coins == 0 && _game->getItems().size() >= 2) {
            _game->getItems()[1]->setTag(kCoin);
            coins = 1;
        }
        frames(1);
    }
    EXPECT_EQ(_game->getMistakes(), 3);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    EXPECT_EQ(_game->getBeltSound(), belt) << "the belt runs on through the short delay";
    // Half a second, give or take the frame in which the mistake was made.
    frames(27);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    frames(4);
    EXPECT_EQ(_game->getState(), MinigameState::Lost);
    // The loss stops the belt sound and records no win.
    EXPECT_EQ(_game->getBeltSound(), GameSound::getInvalidAudioId());
    EXPECT_TRUE(wins().empty());
}

TEST_F(ConveyorPuzzleTest, WhenTheTimeIsOverTheBeltMustEmptyBeforeTheWin) {
    demonstrationSeen();
    writeLevel(4, "gametime=\"1\" speed=\"300\" coin=\"true\"");
    ASSERT_NE(start(4), nullptr);
    // 1.05 s is 63 frames. The clock stops at 0 and does not go negative.
    seconds(1.05f);
    EXPECT_FLOAT_EQ(_game->getTimeLeft(), 0.0f);
    EXPECT_EQ(_game->getCounter()->getString(), "0");
    ASSERT_FALSE(_game->getItems().empty());
    const size_t left = _game->getItems().size();
    frames(10);
    EXPECT_EQ(_game->getItems().size(), left) << "no item spawns after the time";
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    // Sort what is left, correctly, as it comes into view.
    for (int i = 0; i < 600 && !_game->getItems().empty(); ++i) {
        if (frontX() > _game->getSpawnX() + 10.0f) {
            swipe(_game->getItems().front()->getTag() == kIllicit ? 150.0f : -150.0f);
        }
        frames(1);
    }
    EXPECT_EQ(_game->getMistakes(), 0);
    // With the belt empty and no mistakes the game is Finishing. After the same half-second delay
    // it is Won, and the win is recorded as kind 3, level 4.
    EXPECT_EQ(_game->getState(), MinigameState::Finishing);
    frames(27);
    EXPECT_EQ(_game->getState(), MinigameState::Finishing);
    frames(4);
    EXPECT_EQ(_game->getState(), MinigameState::Won);
    EXPECT_EQ(wins(), (std::vector<MinigameLevel>{{3, 4}}));
    EXPECT_EQ(_game->getBeltSound(), GameSound::getInvalidAudioId());
}

TEST_F(ConveyorPuzzleTest, AThirdMistakeAsTheLastItemLeavesAfterTheTimeIsALossNotAWin) {
    demonstrationSeen();
    // At speed 900, a 0.4 s level still leaves at least three items on the belt once its time has
    // run out.
    writeLevel(5, "gametime=\"0.4\" speed=\"900\" coin=\"false\"");
    ASSERT_NE(start(5), nullptr);
    seconds(0.45f);
    ASSERT_FLOAT_EQ(_game->getTimeLeft(), 0.0f);
    ASSERT_GE(_game->getItems().size(), 3u);
    // Two wrong swipes and any others right, then the last item rides off unsorted: the third mistake
    // empties the belt.
    while (_game->getItems().size() > 1) {
        untilAnItemIsInView();
        _game->getItems().front()->setTag(kAccepted);
        // The first two swipes send accepted items up, which makes two mistakes. Any later swipes
        // send them down.
        swipe(_game->getMistakes() < 2 ? 150.0f : -150.0f);
    }
    ASSERT_EQ(_game->getMistakes(), 2);
    // Tagged illicit, the last item counts as the third mistake when it rides off unsorted.
    _game->getItems().front()->setTag(kIllicit);
    for (int i = 0; i < 600 && _game->getState() == MinigameState::Playing; ++i) {
        frames(1);
    }
    EXPECT_TRUE(_game->getItems().empty());
    // The belt is empty and the time is over, yet the game heads for Lost, so the third mistake
    // wins over the empty belt.
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    frames(40);
    EXPECT_EQ(_game->getState(), MinigameState::Lost);
    EXPECT_TRUE(wins().empty());
}

TEST_F(ConveyorPuzzleTest, TheCoinIsTheFirstItemSpawnedThirtySecondsIn) {
    demonstrationSeen();
    writeLevel(0, "gametime=\"40\" speed=\"300\" coin=\"true\"");
    ASSERT_NE(start(0), nullptr);
    // Held, so that no later item can take a sorted one's address.
    std::vector<cocos2d::RefPtr<cocos2d::Node>> seen(_game->getItems().begin(), _game->getItems().end());
    int coinsBefore30 = 0;
    cocos2d::Node* firstAfter30 = nullptr;
    // Runs 36 seconds of frames and swipes the oldest item the right way once it passes the
    // centre, so no mistake is made.
    for (int frame = 0; frame < 60 * 36; ++frame) {
        frames(1);
        // Keep the belt clear of mistakes: sort whatever is in view.
        if (!_game->getItems().empty() && frontX() > 0.0f) {
            cocos2d::Node* item = _game->getItems().front();
            swipe(item->getTag() == kIllicit ? 150.0f : -150.0f);
        }
        for (cocos2d::Node* item : _game->getItems()) {
            if (std::any_of(seen.begin(), seen.end(), [item](const auto& s) { return s.get() == item; })) {
                continue;
            }
            seen.emplace_back(item);
            // After the body of loop pass 1799 has run, 1800 frames or 30 seconds have passed, so
            // only items first seen from that pass on count as after thirty seconds.
            if (frame < 60 * 30 - 1) {
                coinsBefore30 += item->getTag() == kCoin ? 1 : 0;
            } else if (firstAfter30 == nullptr) {
                firstAfter30 = item;
            }
        }
    }
    EXPECT_EQ(coinsBefore30, 0);
    ASSERT_NE(firstAfter30, nullptr);
    // The first item spawned after thirty seconds is the coin, and it is named "coin".
    EXPECT_EQ(firstAfter30->getTag(), kCoin);
    EXPECT_EQ(firstAfter30->getName(), "coin");
    EXPECT_EQ(_game->getMistakes(), 0);
}

TEST_F(ConveyorPuzzleTest, TheDemonstrationRunsOnceAProfileAndHoldsTheGameForSixSeconds) {
    // Without demonstrationSeen this is the profile's first game, so it starts in Waiting with
    // input locked, and the tutorial is marked as shown at once.
    writeLevel(6, "gametime=\"40\" speed=\"300\" coin=\"false\"");
    ASSERT_NE(start(6), nullptr);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    EXPECT_TRUE(_game->isInputLocked());
    EXPECT_TRUE(Settings::getInstance().isTutorialShown(ConveyorPuzzle::kDemonstrationTutorial));
    EXPECT_EQ(profile().shownTutorials.size(), 1u);
    cocos2d::Node* gun = _game->getUi()->getChildByName("conveyor_gun");
    const float x = _game->getItems().front()->getPositionX();
    // 1.1 s is 66 frames, far enough into the demonstration for the gun to be scaled up.
    seconds(1.1f);
    EXPECT_GT(gun->getScale(), 1.0f) << "the gun pulses";
    swipe(-150.0f);
    // 66 plus 288 frames is 5.9 s, still inside the demonstration. The 12 frames after that reach
    // 6.1 s and Playing.
    seconds(4.8f);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    EXPECT_FLOAT_EQ(_game->getTimeLeft(), 40.0f) << "no time runs while waiting";
    EXPECT_FLOAT_EQ(_game->getItems().front()->getPositionX(), x) << "nothing moves";
    EXPECT_EQ(_game->getMistakes(), 0);
    seconds(0.2f);
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_FALSE(_game->isInputLocked());
    EXPECT_TRUE(gun->isVisible());
    EXPECT_TRUE(_game->getUi()->getChildByName("conveyor_palette")->isVisible());
    EXPECT_EQ(_game->getItems().size(), 1u) << "the swipe during the demonstration sorted nothing";

    _game->removeFromParent();
    step(1);
    // A second start in the same profile skips the demonstration and keeps the gun hidden, and it
    // does not add the tutorial again.
    ASSERT_NE(start(6), nullptr);
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_FALSE(_game->getUi()->getChildByName("conveyor_gun")->isVisible());
    EXPECT_EQ(profile().shownTutorials.size(), 1u);
}

TEST_F(ConveyorPuzzleTest, StopQuietsTheBeltAndLeavingReleasesTheSheetsUnlessRestarting) {
    demonstrationSeen();
    ASSERT_NE(start(0), nullptr);
    // Stopping silences the belt, locks input and freezes the items for the ten frames that
    // follow.
    _game->stop();
    EXPECT_EQ(_game->getBeltSound(), GameSound::getInvalidAudioId());
    EXPECT_TRUE(_game->isInputLocked());
    const float x = _game->getItems().front()->getPositionX();
    frames(10);
    EXPECT_FLOAT_EQ(_game->getItems().front()->getPositionX(), x);

    // When restarting, the sheets stay cached. When leaving, the destructor logs an "after clear"
    // line and accepted_1.png is no longer found.
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "leave");
        _game->removeFromParent();
        _game = nullptr;
        step(1);
        // Starting again loads the sheet each round, so each round begins with it cached.
        ASSERT_NE(start(0), nullptr);
        ASSERT_NE(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("accepted_1.png"), nullptr);
        _game->setRestart(restart);
        // The capture begins just before the removal, so only lines written during teardown are
        // counted.
        savetest::LogCapture log;
        _game->removeFromParent();
        _game = nullptr;
        step(1);
        EXPECT_TRUE(log.contains("~ConveyorPuzzle"));
        const auto afterClear =
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& line) { return line.rfind("after clear\n", 0) == 0; });
        EXPECT_EQ(afterClear, restart ? 0 : 1);
        EXPECT_EQ(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("accepted_1.png") != nullptr,
                  restart);
        // The round ends with a game running, for the next round or for TearDown.
        ASSERT_NE(start(0), nullptr);
    }
}

TEST_F(ConveyorPuzzleTest, AnyLevelFileGivesAGameThatStartsAndRunsItsBeltToTheRight) {
    demonstrationSeen();
    // The files are empty, cut short, negative, huge, not numbers, very slow, and nested. Each
    // must still give a level whose time and speed are above zero and no more than their limits.
    const std::vector<std::string> files = {
        "",
        "<Level",
        "<Level gametime=\"-40\" speed=\"-300\" wrongitemspercent=\"-1e30\"/>",
        "<Level gametime=\"1e38\" speed=\"1e38\" wrongitemspercent=\"1e38\" coin=\"true\"/>",
        "<Level gametime=\"nan\" speed=\"inf\"/>",
        "<Level speed=\"2\"/>",
        "<Level><Level gametime=\"1\"/></Level>",
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        // Every round rewrites the same file, so the cached lookup is purged before the game reads
        // it.
        std::ofstream(_levels.file("minigamelevels/ConveyorPuzzle_6.xml")) << files[i];
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        ASSERT_NE(start(6), nullptr);
        const ConveyorPuzzleLevel& level = _game->getLevel();
        EXPECT_GT(level.gameTime, 0.0f);
        EXPECT_LE(level.gameTime, ConveyorPuzzleLevel::kMaxGameTime);
        EXPECT_GT(level.speed, 0.0f);
        EXPECT_LE(level.speed, ConveyorPuzzleLevel::kMaxSpeed);
        const float x = _game->getItems().front()->getPositionX();
        const float time = _game->getTimeLeft();
        seconds(0.5f);
        EXPECT_EQ(_game->getState(), MinigameState::Playing);
        // After half a second the oldest item has moved right and the clock has fallen, so the
        // belt and the timer both run.
        EXPECT_GT(_game->getItems().front()->getPositionX(), x);
        EXPECT_LT(_game->getTimeLeft(), time);
        _game->removeFromParent();
        _game = nullptr;
        step(1);
    }
}

}  // namespace
