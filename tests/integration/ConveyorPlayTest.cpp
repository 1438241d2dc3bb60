// The conveyor sorter played on the real engine with a real GL view and the real mixer (SDL's dummy
// audio driver where there is no device): the game runs in a test scene under a stand-in for its host
// that does what the host does (update every frame, the first touch of a gesture forwarded in world
// coordinates), and the player's swipes are injected where real touches enter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Driver.h"
#include "MinigamePlayHost.h"
#include "MinigameLevel.h"
#include "Profile.h"
#include "Settings.h"
#include "engine/2d/Label.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "minigames/ConveyorPuzzle.h"
#include "minigames/ConveyorPuzzleRules.h"
#include "minigames/CurrentMinigame.h"
#include "ui/NodeFromJson.h"

namespace {

using cocos2d::Vec2;
using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::AudioState;

using minigametest::Host;

double meanDifference(const cocos2d::Image* a, const cocos2d::Image* b) {
    if (a == nullptr || b == nullptr || a->getDataLen() != b->getDataLen() || a->getDataLen() == 0) {
        ADD_FAILURE() << "frame grabs differ in size";
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a->getDataLen(); ++i) {
        sum += std::abs(static_cast<int>(a->getData()[i]) - static_cast<int>(b->getData()[i]));
    }
    return sum / static_cast<double>(a->getDataLen());
}

class ConveyorPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setResourceRoot(std::string(KESTROVA_RESOURCE_DIR) + "/");
        files->setSearchPaths({"src", "res"});
        const std::filesystem::path home(testing::Driver::scratchPath("xdg-conveyor"));
        std::filesystem::create_directories(home);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    }

    void SetUp() override {
        Settings::destroyInstance();
        Settings::getInstance().getCurrentUser() = Profile();
        currentMinigameKind = 3;
        _scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->replaceScene(_scene);
        _host = Host::create();
        _scene->addChild(_host);
        driver().stepFrames(1);
    }

    void TearDown() override {
        if (HasFailure()) {
            screenshot("failed");
        }
        _scene->removeAllChildren();
        driver().stepFrames(1);
        Settings::destroyInstance();
    }

    static testing::Driver& driver() { return testing::Driver::get(); }

    ConveyorPuzzle* start(int32_t level, unsigned seed, bool restart = false) {
        std::srand(seed);
        currentMinigameLevel = level;
        ConveyorPuzzle* game = ConveyorPuzzle::create();
        EXPECT_NE(game, nullptr);
        if (game != nullptr) {
            game->setPosition(visibleCenter());
            _host->setGame(game, restart);
            _game = game;
        }
        driver().stepFrames(1);
        return game;
    }

    void screenshot(const std::string& what) {
        driver().saveScreenshot(testing::Driver::outputPath(
            std::string("Conveyor_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            what + ".png"));
    }

    // A swipe over the middle of the belt, as a finger makes it: down, a move, up three frames later.
    void swipe(float dy) {
        const Vec2 from = visibleCenter() + Vec2(-100.0f, 0.0f);
        driver().touchBegan(from);
        driver().stepFrames(1);
        driver().touchMoved(from + Vec2(10.0f, dy * 0.5f));
        driver().stepFrames(1);
        driver().touchEnded(from + Vec2(20.0f, dy));
        driver().stepFrames(1);
    }

    // The oldest item once it is well into the screen's right half, else null.
    cocos2d::Node* oldestInView() const {
        if (_game->getItems().empty()) {
            return nullptr;
        }
        cocos2d::Node* item = _game->getItems().front();
        return item->getPositionX() > 100.0f ? item : nullptr;
    }

    static bool playing(int32_t audioId) {
        return audioId != AudioEngine::INVALID_AUDIO_ID &&
               AudioEngine::getState(audioId) == AudioState::PLAYING;
    }

    cocos2d::Scene* _scene = nullptr;
    Host* _host = nullptr;
    ConveyorPuzzle* _game = nullptr;
};

TEST_F(ConveyorPlayTest, AFirstGameShowsTheDemonstrationThenAPlayerSortsEveryItemAndWins) {
    ASSERT_NE(start(0, 424242), nullptr);  // 40 s at 220 px/s, with the coin
    const int32_t belt = _game->getBeltSound();
    EXPECT_TRUE(playing(belt));
    ASSERT_EQ(_game->getState(), MinigameState::Waiting) << "the demonstration runs";
    driver().stepFrames(60 * 3);
    screenshot("demonstration");
    // A swipe during the demonstration sorts nothing.
    swipe(-200.0f);
    EXPECT_EQ(_game->getItems().size(), 1u);
    driver().stepFrames(60 * 3);
    ASSERT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_TRUE(Settings::getInstance().isTutorialShown(ConveyorPuzzle::kDemonstrationTutorial));

    // The belt's pattern scrolls.
    const cocos2d::Rect beltStrip(200, 405 + 40, 200, 16);
    cocos2d::RefPtr<cocos2d::Image> before = driver().readPixels(beltStrip);
    driver().stepFrames(7);
    EXPECT_GT(meanDifference(before.get(), driver().readPixels(beltStrip).get()), 2.0);

    int sorted = 0;
    bool coinSeen = false;
    bool midShot = false;
    for (int frame = 0; frame < 60 * 60 && _game->getState() == MinigameState::Playing; ++frame) {
        if (cocos2d::Node* item = oldestInView()) {
            coinSeen = coinSeen || item->getTag() == ConveyorPuzzleRules::kCoinTag;
            const cocos2d::RefPtr<cocos2d::Node> held(item);
            swipe(item->getTag() == ConveyorPuzzleRules::kIllicitTag ? 160.0f : -160.0f);
            const auto& items = _game->getItems();
            ASSERT_EQ(std::find(items.begin(), items.end(), held.get()), items.end())
                << "the swipe sorted the oldest item";
            ++sorted;
            if (!midShot && sorted == 12) {
                driver().stepFrames(8);
                screenshot("play");
                midShot = true;
            }
            continue;
        }
        driver().stepFrames(1);
    }
    EXPECT_EQ(_game->getMistakes(), 0);
    EXPECT_TRUE(coinSeen) << "the coin comes 30 s in";
    EXPECT_GT(sorted, 30);
    ASSERT_EQ(_game->getState(), MinigameState::Finishing);
    EXPECT_TRUE(_game->getItems().empty());
    EXPECT_EQ(_game->getCounter()->getString(), "0");
    driver().stepFrames(32);
    EXPECT_EQ(_game->getState(), MinigameState::Won);
    EXPECT_FALSE(playing(belt)) << "the belt is quiet once the level is won";
    EXPECT_EQ(Settings::getInstance().getCurrentUser().world.minigameWins,
              (std::vector<MinigameLevel>{{3, 0}}));
    screenshot("won");
}

// Where the finger's picture has its tip, in the sprite's own space (y up): the middle of the topmost
// row it covers, found by drawing the picture alone over black on top of the running scene.
Vec2 fingertipOf(cocos2d::Scene* scene, const std::string& frame) {
    cocos2d::Sprite* finger = cocos2d::Sprite::createWithSpriteFrameName(frame);
    if (finger == nullptr) {
        ADD_FAILURE() << "no " << frame;
        return Vec2::ZERO;
    }
    cocos2d::LayerColor* black = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255), 1280, 810);
    scene->addChild(black, 100);
    finger->setAnchorPoint(Vec2::ZERO);
    finger->setPosition(Vec2(200.0f, 200.0f));
    black->addChild(finger);
    testing::Driver::get().stepFrames(2);
    const cocos2d::Size size = finger->getContentSize();
    const cocos2d::RefPtr<cocos2d::Image> drawn = testing::Driver::get().readPixels(
        cocos2d::Rect(200.0f, 810.0f - 200.0f - size.height, size.width, size.height));
    black->removeFromParent();
    for (int y = 0; y < drawn->getHeight(); ++y) {
        int count = 0;
        float sum = 0.0f;
        for (int x = 0; x < drawn->getWidth(); ++x) {
            const cocos2d::Color4B p = drawn->getPixel(x, y);
            if (p.r + p.g + p.b > 90) {
                ++count;
                sum += static_cast<float>(x) + 0.5f;
            }
        }
        if (count > 0) {
            return Vec2(sum / static_cast<float>(count), size.height - static_cast<float>(y) - 0.5f);
        }
    }
    ADD_FAILURE() << frame << " draws nothing";
    return Vec2::ZERO;
}

TEST_F(ConveyorPlayTest, TheDemonstrationsFingerPressesEachItemAndCarriesItAlongItsPath) {
    ASSERT_NE(start(0, 424242), nullptr);
    cocos2d::Node* finger = _game->getFinger();
    ASSERT_NE(finger, nullptr) << "the first game shows the demonstration";
    const cocos2d::Node* items[] = {_game->getDemoIllicit(), _game->getDemoAccepted()};
    ASSERT_TRUE(items[0] != nullptr && items[1] != nullptr);
    // Each frame of the demonstration: where the finger's picture lies (its origin and axes in world
    // space), how far it is pressed down, and where each item stands and how much of it shows.
    struct Frame {
        Vec2 origin, xAxis, yAxis;
        float scale;
        cocos2d::Rect item[2];
        uint8_t opacity[2];
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 60 * 7 && _game->getState() == MinigameState::Waiting; ++i) {
        Frame f;
        f.origin = finger->convertToWorldSpace(Vec2::ZERO);
        f.xAxis = finger->convertToWorldSpace(Vec2(1.0f, 0.0f)) - f.origin;
        f.yAxis = finger->convertToWorldSpace(Vec2(0.0f, 1.0f)) - f.origin;
        f.scale = finger->getScale();
        for (int k = 0; k < 2; ++k) {
            f.item[k] = items[k]->getBoundingBox();
            f.item[k].origin = items[k]->getParent()->convertToWorldSpace(f.item[k].origin);
            f.opacity[k] = items[k]->getDisplayedOpacity();
        }
        frames.push_back(f);
        // A look at each press, as the item starts to fly.
        if (f.scale < 0.81f && (frames.size() < 2 || frames[frames.size() - 2].scale >= 0.81f)) {
            screenshot(f.opacity[0] > 0 ? "pressing_illicit" : "pressing_accepted");
        }
        driver().stepFrames(1);
    }
    ASSERT_EQ(_game->getState(), MinigameState::Playing) << "the demonstration ends";
    const Vec2 tip = fingertipOf(_scene, "finger.png");

    // The finger presses twice, the illicit item first: while it is pressed down it is on the item it
    // sorts, on its body and not beside it, and it stays there while the item flies off the belt.
    int press = -1;
    bool wasPressed = false;
    int pressedOnItem[2] = {0, 0};
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const bool pressed = f.scale < 0.999f;
        press += pressed && !wasPressed ? 1 : 0;
        wasPressed = pressed;
        if (!pressed) {
            continue;
        }
        ASSERT_LT(press, 2) << "the finger presses twice";
        const int k = press;
        if (f.opacity[k] <= 40) {
            continue;  // gone from sight
        }
        const Vec2 at = f.origin + f.xAxis * tip.x + f.yAxis * tip.y;
        const cocos2d::Rect& box = f.item[k];
        ++pressedOnItem[k];
        EXPECT_LE(std::abs(at.x - box.getMidX()), box.size.width / 4.0f)
            << "frame " << i << ": the fingertip at " << at.x << ", " << at.y << " is off item " << k << " ("
            << box.getMidX() << ", " << box.getMidY() << ")";
        EXPECT_LE(std::abs(at.y - box.getMidY()), box.size.height / 4.0f)
            << "frame " << i << ": the fingertip at " << at.x << ", " << at.y << " is off item " << k << " ("
            << box.getMidX() << ", " << box.getMidY() << ")";
    }
    // Pressed for 0.2 s before the item flies and for its 0.3 s flight.
    EXPECT_GE(pressedOnItem[0], 20) << "the finger never pressed the illicit item";
    EXPECT_GE(pressedOnItem[1], 20) << "the finger never pressed the accepted item";
}

TEST_F(ConveyorPlayTest, ThreeWrongSwipesLoseAndTheBeltStops) {
    Settings::getInstance().getCurrentUser().shownTutorials.push_back(ConveyorPuzzle::kDemonstrationTutorial);
    ASSERT_NE(start(7, 99), nullptr);  // the fastest level
    ASSERT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_FALSE(_game->getUi()->getChildByName("conveyor_gun")->isVisible());
    const int32_t belt = _game->getBeltSound();
    EXPECT_TRUE(playing(belt));
    int wrong = 0;
    for (int frame = 0; frame < 60 * 20 && wrong < 3; ++frame) {
        if (cocos2d::Node* item = oldestInView()) {
            const bool coin = item->getTag() == ConveyorPuzzleRules::kCoinTag;
            swipe(item->getTag() == ConveyorPuzzleRules::kIllicitTag ? -160.0f : 160.0f);
            wrong += coin ? 0 : 1;
            EXPECT_EQ(_game->getMistakes(), wrong);
            if (wrong == 2) {
                screenshot("two_mistakes");
            }
            continue;
        }
        driver().stepFrames(1);
    }
    ASSERT_EQ(_game->getMistakes(), 3);
    // The swipe's last frame already counts towards the half second.
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    EXPECT_TRUE(playing(belt)) << "the belt runs through the short delay";
    driver().stepFrames(30);
    EXPECT_EQ(_game->getState(), MinigameState::Lost);
    EXPECT_FALSE(playing(belt));
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().world.minigameWins.empty());
    screenshot("lost");
}

TEST_F(ConveyorPlayTest, ARestartStopsTheOldBeltBeforeTheNewGameStartsItsOwn) {
    Settings::getInstance().getCurrentUser().shownTutorials.push_back(ConveyorPuzzle::kDemonstrationTutorial);
    ASSERT_NE(start(2, 3), nullptr);
    driver().stepFrames(30);
    const int32_t oldBelt = _game->getBeltSound();
    ASSERT_TRUE(playing(oldBelt));
    ASSERT_NE(start(2, 3, true), nullptr);
    const int32_t newBelt = _game->getBeltSound();
    EXPECT_NE(newBelt, oldBelt);
    EXPECT_FALSE(playing(oldBelt));
    EXPECT_TRUE(playing(newBelt));
    // The restarted game still finds its sheets: its items have pictures.
    driver().stepFrames(90);
    ASSERT_FALSE(_game->getItems().empty());
    EXPECT_GT(_game->getItems().front()->getContentSize().width, 0.0f);
    // Leaving stops the belt too.
    _game->stop();
    EXPECT_FALSE(playing(newBelt));
}

}  // namespace
