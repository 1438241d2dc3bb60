/*
 * Launches the game in-process once for the whole suite, with a saved player "Ann" whose music and
 * sound volumes are set, then checks the top layer that the launch installs as the director's
 * notification node. It covers the cursor, the pause overlay on focus loss, and the exit
 * confirmation opened by Esc and by the window's close request. The game and the launch result
 * live in statics, so each case starts from the state the previous one left. The last case answers
 * Yes, which ends the director, and then reloads user data from disk to check that the profile was
 * saved on exit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "InProcessGame.h"
#include "ScreenTestSupport.h"
#include "TopLayerWindow.h"
#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/scene/Scene.h"

#include "GameSound.h"
#include "Profile.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "ui/SplashScreen.h"
#include "ui/TopLayer.h"

namespace {

using cocos2d::Director;
using cocos2d::Vec2;
using Key = cocos2d::EventKeyboard::KeyCode;

// The real delegate launched on the staged tree with a saved windowed player, in a temporary XDG data
// folder. The cases run in order: the last one ends the game.
class TopLayerLaunchTest : public ::testing::Test {
protected:
    // The player is saved before the launch so that the launch loads it. Two frames are stepped so
    // the first scene and the notification node are running before any case inspects them. If
    // savePlayer fails, `launched` stays false.
    static void SetUpTestSuite() {
        game = std::make_unique<testing::InProcessGame>("toplayer-launch", KESTROVA_RESOURCE_DIR);
        ASSERT_TRUE(game->savePlayer(u"Ann", [](Profile& ann) {
            ann.musicVolume = 0.25f;
            ann.soundVolume = 0.75f;
        }));
        launched = game->launch();
        testing::Driver::get().stepFrames(2);
    }

    static void TearDownTestSuite() { game.reset(); }

    // Each case stops at once when the launch failed, before it touches a layer that may not
    // exist.
    void SetUp() override { ASSERT_TRUE(launched); }

    testing::Driver& driver() { return testing::Driver::get(); }
    // Null when the notification node is missing or is not a TopLayer, which is why cases assert
    // on it before use.
    TopLayer* topLayer() { return dynamic_cast<TopLayer*>(Director::getInstance()->getNotificationNode()); }
    // The splash is taken as the first child of the running scene. The result is null when no
    // scene runs, when the scene has no children, or when that child is not a SplashScreen.
    SplashScreen* splash() {
        cocos2d::Scene* running = Director::getInstance()->getRunningScene();
        if (running == nullptr || running->getChildrenCount() == 0) {
            return nullptr;
        }
        return dynamic_cast<SplashScreen*>(running->getChildren().at(0));
    }
    Vec2 buttonCentre(const std::string& name) { return testing::windowButtonCentre(topLayer(), name); }
    std::string confirmationText() { return testing::windowText(topLayer(), "exit_confirmation"); }

    static std::unique_ptr<testing::InProcessGame> game;
    static bool launched;
};

std::unique_ptr<testing::InProcessGame> TopLayerLaunchTest::game;
bool TopLayerLaunchTest::launched = false;

TEST_F(TopLayerLaunchTest, TheLayerIsTheEnteredNotificationNodeOverTheSplashWithTheProfilesCursor) {
    // The saved player's volumes reach the sound service at launch, with the cursor.
    EXPECT_FLOAT_EQ(GameSound::getInstance().getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(GameSound::getInstance().getSoundVolume(), 0.75f);
    ASSERT_NE(topLayer(), nullptr);
    EXPECT_TRUE(topLayer()->isRunning());
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(splash()->getEntries().size(), 2u);
    // A new player's profile has the custom cursor on.
    EXPECT_FALSE(driver().view()->isCursorVisible());
    ASSERT_NE(topLayer()->getCursorNode(), nullptr);
    // A pointer at (400, 300) must carry the cursor layer there within one frame, to a tolerance
    // of one unit on each axis.
    driver().mouseMove(Vec2(400, 300));
    driver().stepFrames(1);
    EXPECT_NEAR(topLayer()->getCursorLayer()->getPositionX(), 400.0f, 1.0f);
    EXPECT_NEAR(topLayer()->getCursorLayer()->getPositionY(), 300.0f, 1.0f);
}

TEST_F(TopLayerLaunchTest, LosingFocusShowsThePauseOverlayAndTheFirstTapAfterItIsSwallowed) {
    // Losing focus pauses the director, shows the overlay and fades the cursor to opacity 0.
    // Regaining focus restores all three, with the cursor back at 255.
    driver().focusLost();
    driver().stepFrames(1);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    ASSERT_NE(topLayer()->getPauseNode(), nullptr);
    EXPECT_TRUE(topLayer()->getPauseNode()->isVisible());
    EXPECT_EQ(topLayer()->getCursorLayer()->getOpacity(), 0);
    driver().saveScreenshot(testing::Driver::outputPath("toplayer-launch-pause.png"));
    driver().focusGained();
    driver().stepFrames(1);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(topLayer()->getPauseNode()->isVisible());
    EXPECT_EQ(topLayer()->getCursorLayer()->getOpacity(), 255);

    // The splash leaves on a tap: the first one after the overlay does not reach it.
    ASSERT_NE(splash(), nullptr);
    // This is the first tap after the overlay, so it is swallowed: the splash is still there and
    // not leaving.
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    ASSERT_NE(splash(), nullptr);
    EXPECT_FALSE(splash()->isLeaving());
}

TEST_F(TopLayerLaunchTest, EscAsksToExitAndNoReturnsToTheGame) {
    // Esc acts on release: the press alone opens nothing.
    driver().key(Key::KEY_ESCAPE, true);
    driver().stepFrames(1);
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    driver().key(Key::KEY_ESCAPE, false);
    driver().stepFrames(1);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_EQ(confirmationText(), "Close the museum for today?");
    driver().saveScreenshot(testing::Driver::outputPath("toplayer-launch-confirmation.png"));
    // Under the window nothing hears a tap: the splash stays.
    driver().tap(Vec2(640, 700));
    driver().stepFrames(1);
    ASSERT_NE(splash(), nullptr);
    EXPECT_FALSE(splash()->isLeaving());
    driver().tap(buttonCentre("No"));
    driver().stepFrames(2);
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
}

TEST_F(TopLayerLaunchTest, TheCloseButtonAsksToExitAndYesSavesAndEnds) {
    // The money is set to 777 before Yes, so the reload below can only find it if the exit saved
    // the profile.
    Settings::getInstance().getCurrentUser().money = 777;
    driver().closeRequest();
    driver().stepFrames(1);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_FALSE(driver().view()->isClosePending());
    // A second request while the window is open changes nothing.
    driver().closeRequest();
    driver().stepFrames(1);
    // The layer is kept here because after the end topLayer() may return null or another node.
    TopLayer* layer = topLayer();
    driver().tap(buttonCentre("Yes"));
    driver().stepFrames(1);
    // Either outcome passes, since one frame may only request the end or may already finish it.
    EXPECT_TRUE(Director::getInstance()->isEndRequested() || Director::getInstance()->hasEnded());
    EXPECT_FALSE(layer == topLayer() && layer->isRunning());

    // The in-memory data is reset to a default first, so 777 can only come from the saved file.
    UserData::getInstance() = UserData{};
    UserDataIO::loadUserData();
    EXPECT_EQ(UserData::getInstance().profiles.at(u"Ann").money, 777);
}

}  // namespace
