// The minigame screen on the real engine: pushed over a stand-in level scene as the selection popup
// pushes it, driven frame by frame, with touches, fingers and keys injected where real ones enter, and
// the profile saved into a scratch XDG folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "Driver.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include "MinigameLevel.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserDataIO.h"
#include "minigames/ColorMatch.h"
#include "minigames/ConveyorPuzzle.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/DropsPuzzle.h"
#include "minigames/JigsawPuzzle.h"
#include "minigames/MinigameBase.h"
#include "minigames/MinigameScreen.h"
#include "ui/GalleryScreen.h"
#include "minigames/TwoMatch.h"
#include "minigames/TwoMatchGrid.h"
#include "ui/ChatScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/TutorialScreen.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Director;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;

// Frames a lost game is given before the screen starts the level again; waits add a margin of 2
// past it, and the loss test splits it as 1 + 44 frames and then 90 - 45 + 2 = 47.
constexpr int kRestartFrames = 90;   // 1.5 s
// Frames a won screen waits before leaving by itself; the timeout test steps 590 and then 20
// frames, bracketing this value from both sides.
constexpr int kLeaveFrames = 600;    // 10 s

// The centre of a node in world space, where a tap hits it.
Vec2 centreOf(const cocos2d::Node* node) {
    // The midpoint is taken in the node's own content space, so the node's anchor point does not
    // shift it; the driver then injects taps at the world point.
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Rows top to bottom; a digit is a tile of that kind, '.' a gap.
TwoMatchGrid doorOf(const std::vector<std::string>& rows) {
    TwoMatchGrid kinds;
    for (size_t line = 0; line < rows.size(); ++line) {
        for (size_t column = 0; column < rows[line].size(); ++column) {
            if (rows[line][column] != '.') {
                kinds.set(static_cast<int32_t>(column), static_cast<int32_t>(rows.size() - 1 - line),
                          rows[line][column] - '0');
            }
        }
    }
    return kinds;
}

// The gallery the screen was left for, once the fade into it has ended.
GalleryScreen* runningGallery() {
    // A running transition is treated as not yet arrived, so a caller sees nullptr until the fade
    // has finished.
    cocos2d::Scene* running = Director::getInstance()->getRunningScene();
    if (running == nullptr || running->isTransition()) {
        return nullptr;
    }
    // Only the direct children of the running scene are searched, and the first one that is a
    // GalleryScreen is returned.
    for (cocos2d::Node* child : running->getChildren()) {
        if (auto* gallery = dynamic_cast<GalleryScreen*>(child)) {
            return gallery;
        }
    }
    return nullptr;
}

class MinigameScreenTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. XDG_DATA_HOME is set before any test saves a profile, so
    // every save in this suite goes under the scratch folder.
    static void SetUpTestSuite() {
        screentest::useStagedResources();
        screentest::loadEnglishTexts();
        const fs::path home(testing::Driver::scratchPath("xdg-minigame-screen"));
        fs::create_directories(home);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    }

    // The Settings singleton is destroyed so each test starts from a new instance. The profile is
    // then replaced by a default one with one level slot for each of kinds 0 to 4. The country
    // "France" is the one whose small avatar the layout test looks for. Marking the door tutorial
    // as shown keeps it from covering the door, except in the test that clears it.
    void SetUp() override {
        Settings::destroyInstance();
        Profile& profile = Settings::getInstance().getCurrentUser();
        profile = Profile();
        profile.minigameLevels = {0, 0, 0, 0, 0};
        profile.currentPicture.country = "France";
        profile.shownTutorials = {MinigameScreen::kTwoMatchTutorial};
        // The level scene is opened first so it sits at the root of the stack. Tests compare the
        // running scene with level.scene to tell that the minigame screen has been left.
        level.open();
    }

    // On failure the screenshot is taken before the stack is unwound, so it shows the state that
    // failed. After that the pushed scenes are popped and the root is replaced with an empty
    // scene. The Settings instance is destroyed last, once no screen can touch it.
    void TearDown() override {
        if (HasFailure()) {
            driver().saveScreenshot(testing::Driver::outputPath(
                std::string("MinigameScreen_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "_failed.png"));
        }
        driver().stopCapturingLog();
        Director::getInstance()->popToRootScene();
        // The pop only takes effect on the next frame, so a frame is stepped before the replace.
        driver().stepFrames(1);
        Director::getInstance()->replaceScene(cocos2d::Scene::create());
        driver().stepFrames(2);
        Settings::destroyInstance();
    }

    static testing::Driver& driver() { return testing::Driver::get(); }

    // As the selection popup launches a game: the globals first, then the screen pushed over the level.
    MinigameScreen* open(int32_t kind, int32_t gameLevel, bool withLauncher = true) {
        // The kind and level globals are set before create is called, which is the order in which
        // the selection popup launches a game.
        currentMinigameKind = kind;
        currentMinigameLevel = gameLevel;
        MinigameScreen* screen = MinigameScreen::create();
        // A null screen counts as a non-fatal failure and is returned to the caller, so each
        // caller follows with ASSERT_NE.
        if (screen == nullptr) {
            ADD_FAILURE() << "no screen";
            return nullptr;
        }
        // Without a launcher no onFinished callback is set, which is the path the gallery-fade
        // test checks. With one, each report appends its won flag to results, so the size of
        // results counts the reports.
        if (withLauncher) {
            screen->setOnFinished([this](bool won) { results.push_back(won); });
        }
        cocos2d::Scene* scene = cocos2d::Scene::create();
        scene->addChild(screen);
        Director::getInstance()->pushScene(scene);
        // Two frames let the push finish, so the returned screen is running when the test starts
        // to act on it.
        driver().stepFrames(2);
        return screen;
    }

    static cocos2d::Node* part(MinigameScreen* screen, const char* name) {
        // Looks up a direct child of the screen's UI node by name. It gives nullptr for an unknown
        // name.
        return screen->getUi()->getChildByName(name);
    }

    static std::string savePath() {
        // Tests remove this file before acting, so its existence afterwards shows that the action
        // saved the profile.
        return cocos2d::FileUtils::getInstance()->getWritablePath() + "UserData.bin";
    }

    // What the save file holds for the current profile, read back from the disk.
    static Profile savedProfile() {
        // Loading replaces the in-memory current user with the contents of the file, so after this
        // call Settings reflects the disk and no longer holds the test's own edits.
        UserDataIO::loadUserData();
        return Settings::getInstance().getCurrentUser();
    }

    // A world point on a cell of the running door.
    static Vec2 cellOf(TwoMatch* door, int32_t column, int32_t row) {
        // cellCentre is given in the coordinates of slots_place, so it is converted through that
        // node into the world space that taps use.
        return door->getChildByName("UI")->getChildByName("slots_place")->convertToWorldSpace(
            door->cellCentre(column, row));
    }

    // Waits for the door to take touches again.
    static void settle(TwoMatch* door) {
        // Waits at most 120 frames and stops early once input is unlocked or the game has left
        // Playing. It never fails by itself, so callers check the state afterwards.
        for (int i = 0; i < 120 && door->isInputLocked() && door->getState() == MinigameState::Playing; ++i) {
            driver().stepFrames(1);
        }
    }

    screentest::WhiteScene level;
    // Filled only by the onFinished callback that open installs.
    std::vector<bool> results;
};

TEST_F(MinigameScreenTest, ADoorThePlayerOpensIsReportedWonAndItsLevelAdvanced) {
    // Level 0 of kind 0 is set explicitly, so the level the screen advances from is known here and
    // not left to SetUp.
    Settings::getInstance().getCurrentUser().minigameLevels[0] = 0;
    MinigameScreen* screen = open(0, 0);  // level 0 locks the bottom row
    ASSERT_NE(screen, nullptr);
    auto* door = dynamic_cast<TwoMatch*>(screen->getGame());
    ASSERT_NE(door, nullptr);
    // The bottom row holds nothing but the order's pair: taking it trips the one locked tumbler.
    door->layOut(doorOf({"2.2.2.2", ".2.2.2.", "2.2.2.2", ".2.2.2.", "01....."}), 0, 1);
    settle(door);
    ASSERT_EQ(door->getState(), MinigameState::Playing);
    // A tile is selected first and then the second is tapped a frame later, so the two taps form a
    // pair selection and not a single gesture.
    driver().tap(cellOf(door, 0, 0));
    driver().stepFrames(1);
    driver().tap(cellOf(door, 1, 0));
    // The door's opening animation can take many frames, so the loop allows up to 600 frames for
    // the screen to report an end.
    for (int i = 0; i < 600 && !screen->isEnded(); ++i) {
        driver().stepFrames(1);
    }
    ASSERT_TRUE(screen->isEnded());
    EXPECT_EQ(door->getState(), MinigameState::Won);
    EXPECT_FALSE(screen->isSkipped());
    EXPECT_EQ(Settings::getInstance().getCurrentUser().minigameLevels[0], 1);
    driver().stepFrames(30);
    driver().saveScreenshot(testing::Driver::outputPath("MinigameScreen_door_open.png"));
    // A tap at this point closes the win chat. The closing-chat test shows that this also leaves
    // the screen and reports the result.
    driver().tap(Vec2(640, 600));
    driver().stepFrames(2);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(MinigameScreenTest, ADoorThePlayerLosesStartsAgainAtTheSameLevel) {
    MinigameScreen* screen = open(0, 2);  // level 2 locks row 1
    ASSERT_NE(screen, nullptr);
    auto* door = dynamic_cast<TwoMatch*>(screen->getGame());
    ASSERT_NE(door, nullptr);
    // One pair of the order's kinds; every other tile a lone kind 2, so the next order finds no pair.
    door->layOut(doorOf({"2.2.2.2", ".2.2.2.", "2.2.2.2", ".2.2.2.", "01..2.2"}), 0, 1);
    settle(door);
    driver().tap(cellOf(door, 0, 0));
    driver().stepFrames(1);
    driver().tap(cellOf(door, 1, 0));
    for (int i = 0; i < 120 && !screen->isEnded(); ++i) {
        driver().stepFrames(1);
    }
    ASSERT_TRUE(screen->isEnded());
    EXPECT_EQ(door->getState(), MinigameState::Lost);
    EXPECT_TRUE(part(screen, "LooseAnim")->isVisible());
    // Waiting past the restart delay gives a new game of the same level, with the screen no longer
    // ended and the level unchanged.
    driver().stepFrames(kRestartFrames + 2);
    EXPECT_FALSE(screen->isEnded());
    ASSERT_NE(screen->getGame(), nullptr);
    EXPECT_EQ(screen->getGame()->getState(), MinigameState::Playing);
    EXPECT_EQ(screen->getLevel(), 2);
    auto* again = dynamic_cast<TwoMatch*>(screen->getGame());
    ASSERT_NE(again, nullptr);
    // Tumbler 1 reads 1 again, which matches the row that level 2 locks, so the new door was built
    // for level 2.
    EXPECT_EQ(again->getTumbler(1), 1) << "the new door is level 2's again";
    // A loss neither reports to the launcher nor records a win.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().world.minigameWins.empty());
}

TEST_F(MinigameScreenTest, EachKindRunsItsGameUnderTheFrameWithTheCuratorInTheCorner) {
    struct Case {
        int32_t kind;
        // Held by reference because type_info cannot be copied; typeid yields an lvalue that lives
        // for the whole program.
        const std::type_info& game;
    };
    const Case cases[] = {
        {0, typeid(TwoMatch)}, {1, typeid(ColorMatch)}, {2, typeid(DropsPuzzle)},
        {3, typeid(ConveyorPuzzle)}, {4, typeid(JigsawPuzzle)},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags each failure with the kind that produced it.
        SCOPED_TRACE(c.kind);
        MinigameScreen* screen = open(c.kind, 2);
        ASSERT_NE(screen, nullptr);
        const MinigameBase* game = screen->getGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(typeid(*game), c.game);
        EXPECT_EQ(screen->getGame()->getParent(), screen);
        EXPECT_EQ(screen->getGame()->getLocalZOrder(), MinigameScreen::kGameZOrder);
        EXPECT_EQ(screen->getUi()->getLocalZOrder(), MinigameScreen::kUiZOrder);
        EXPECT_EQ(screen->getKind(), c.kind);
        EXPECT_EQ(screen->getLevel(), 2);
        EXPECT_EQ(currentMinigameLevel, 2);
        EXPECT_FALSE(screen->isEnded());
        EXPECT_FALSE(screen->getGame()->isDecided());
        EXPECT_FALSE(part(screen, "WinAnim")->isVisible());
        EXPECT_FALSE(part(screen, "LooseAnim")->isVisible());
        EXPECT_EQ(screen->getResultTextPosition(), part(screen, "WinAnim")->getPosition());

        // The small avatar of the picture's country, its lower-left corner on the place's and its
        // top no higher than the bar it sits in.
        cocos2d::Node* place = part(screen, "avatarPlace");
        cocos2d::Node* avatar = part(screen, "avatar_France_small");
        ASSERT_NE(avatar, nullptr);
        // Subtracting the scaled anchor from each position gives the node's lower-left corner. The
        // place's anchor is not scaled, so the place is taken to be unscaled.
        EXPECT_EQ(avatar->getPosition() - avatar->getAnchorPointInPoints() * avatar->getScale(),
                  place->getPosition() - place->getAnchorPointInPoints());
        // The 0.01 tolerance absorbs float rounding when the avatar's top lines up exactly with
        // the bar's top.
        EXPECT_LE(avatar->getBoundingBox().getMaxY(), part(screen, "bar")->getBoundingBox().getMaxY() + 0.01f);

        driver().stepFrames(30);
        driver().saveScreenshot(
            testing::Driver::outputPath("MinigameScreen_kind" + std::to_string(c.kind) + ".png"));
        // Each case pops back to the level before the next iteration, so every open pushes over
        // the same root. The assertion after it checks that this happened.
        Director::getInstance()->popToRootScene();
        driver().stepFrames(2);
        ASSERT_EQ(Director::getInstance()->getRunningScene(), level.scene);
    }
}

TEST_F(MinigameScreenTest, AWinAdvancesAndSavesTheKindsLevelWrappingAtItsLast) {
    struct Case {
        int32_t kind, level, next;
    };
    // Each case is {kind, starting level, expected next}. Kind 0 goes from 7 back to 0. Kind 1
    // goes from 3 to 4. Kind 4 goes from 89 to 0 but from 7 to 8, so a wrap happens only at a
    // kind's own top level.
    const Case cases[] = {{0, 7, 0}, {1, 3, 4}, {4, 89, 0}, {4, 7, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.level));
        // Every case resets all the levels, clears the wins and deletes the save file. Without
        // this, an earlier case's save or win would satisfy the checks for the current one.
        Settings::getInstance().getCurrentUser().minigameLevels = {0, 0, 0, 0, 0};
        Settings::getInstance().getCurrentUser().minigameLevels[c.kind] = c.level;
        Settings::getInstance().getCurrentUser().world.minigameWins.clear();
        fs::remove(savePath());
        MinigameScreen* screen = open(c.kind, c.level);
        ASSERT_NE(screen, nullptr);

        // The win is called directly on the game, so this covers only the screen's handling of a
        // win and not any game's rules.
        screen->getGame()->win();  // as the game does when its level is solved
        driver().stepFrames(1);
        EXPECT_TRUE(screen->isEnded());
        EXPECT_EQ(screen->getLevel(), c.next);
        EXPECT_EQ(Settings::getInstance().getCurrentUser().minigameLevels[c.kind], c.next);
        ASSERT_TRUE(fs::exists(savePath())) << "a win is a save point";
        // Reading the save file back overwrites the in-memory profile as well. The next iteration
        // resets it, so the cases stay independent.
        const Profile saved = savedProfile();
        ASSERT_EQ(saved.minigameLevels.size(), 5u);
        EXPECT_EQ(saved.minigameLevels[c.kind], c.next);
        ASSERT_EQ(saved.world.minigameWins.size(), 1u);
        EXPECT_EQ(saved.world.minigameWins[0].kind, c.kind);
        // The win record keeps the level that was played, c.level, while the profile moves on to
        // c.next.
        EXPECT_EQ(saved.world.minigameWins[0].level, c.level);

        // The curator congratulates, in the corner layout, without dimming the game.
        cocos2d::Node* chatPlace = part(screen, "chat_place");
        // Exactly one child is expected, the congratulation chat.
        ASSERT_EQ(chatPlace->getChildrenCount(), 1u);
        auto* chat = dynamic_cast<ChatScreen*>(chatPlace->getChildren().at(0));
        ASSERT_NE(chat, nullptr);
        EXPECT_TRUE(chat->isClosable());
        EXPECT_EQ(chat->getDimBackground(), nullptr);
        auto* text = dynamic_cast<cocos2d::Label*>(
            chat->getMessageNode()->getChildByName("message")->getChildByName("Text"));
        ASSERT_NE(text, nullptr);
        // The key's own words, whatever they are (a missing text would show the key).
        EXPECT_EQ(text->getString(), TextTable::getInstance().lookup("minigames.win_congratulation"));
        EXPECT_NE(text->getString(), "minigames.win_congratulation");
        // Popping straight to the root skips the chat's close, which is why no result may reach
        // the launcher.
        Director::getInstance()->popToRootScene();
        driver().stepFrames(2);
        EXPECT_TRUE(results.empty()) << "left without the screen's own exit";
    }
}

TEST_F(MinigameScreenTest, ClosingTheWinChatLeavesAtOnceAndReportsAWinOnce) {
    MinigameScreen* screen = open(2, 0);
    ASSERT_NE(screen, nullptr);
    // Log capture starts before the win, so both the screen's destructor line and the cache
    // release are counted.
    std::vector<std::string>& log = driver().captureLog();
    screen->getGame()->win();
    // Thirty frames let the chat finish appearing before the screenshot is taken and the close tap
    // is made.
    driver().stepFrames(30);
    driver().saveScreenshot(testing::Driver::outputPath("MinigameScreen_win_chat.png"));
    EXPECT_TRUE(results.empty());

    driver().tap(Vec2(640, 600));
    driver().stepFrames(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), level.scene);
    // The destructor line appears exactly once, so leaving destroys the screen a single time.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "=== MinigameScreen::~MinigameScreen ==="), 1);
    EXPECT_EQ(screentest::countLinesStartingWith(log, "after clear"), 1) << "leaving releases the game";

    // The 10 s timer died with the chat's close: nothing more reaches the launcher.
    driver().stepFrames(kLeaveFrames + 30);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(MinigameScreenTest, WithoutTouchingTheChatTheScreenIsLeftAfterTenSeconds) {
    // No tap follows the win. The leave timer is the only thing that can end this screen.
    MinigameScreen* screen = open(1, 0);
    ASSERT_NE(screen, nullptr);
    screen->getGame()->win();
    // Ten frames before the timeout nothing has been reported; twenty frames later, past it,
    // exactly one win has been.
    driver().stepFrames(kLeaveFrames - 10);
    EXPECT_TRUE(results.empty());
    driver().stepFrames(20);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), level.scene);
}

TEST_F(MinigameScreenTest, SkipAdvancesAndSavesTheLevelButReportsNoWin) {
    // The profile's level for kind 3 is set to match the level opened, so the skip is seen to
    // advance it from 5 to 6.
    Settings::getInstance().getCurrentUser().minigameLevels[3] = 5;
    fs::remove(savePath());
    MinigameScreen* screen = open(3, 5);
    ASSERT_NE(screen, nullptr);

    driver().tap(centreOf(part(screen, "Skip")));
    driver().stepFrames(2);
    EXPECT_TRUE(screen->isSkipped());
    EXPECT_TRUE(screen->isEnded());
    EXPECT_EQ(screen->getGame()->getState(), MinigameState::Won);
    EXPECT_EQ(Settings::getInstance().getCurrentUser().minigameLevels[3], 6);
    const std::vector<MinigameLevel>& wins = Settings::getInstance().getCurrentUser().world.minigameWins;
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].kind, 3);
    EXPECT_EQ(wins[0].level, 5);
    EXPECT_TRUE(fs::exists(savePath()));
    EXPECT_EQ(part(screen, "chat_place")->getChildrenCount(), 1u);

    // Closing the chat after a skip reports false, so the launcher does not count the skip as a
    // win.
    driver().tap(Vec2(640, 600));
    driver().stepFrames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), level.scene);
}

TEST_F(MinigameScreenTest, ALossShowsItsTextAndStartsTheSameLevelAgainKeepingTheCaches) {
    MinigameScreen* screen = open(0, 4);
    ASSERT_NE(screen, nullptr);
    // Log capture starts before the loss, so the TwoMatch destructor and the cache release can be
    // counted across the restart.
    std::vector<std::string>& log = driver().captureLog();
    screen->getGame()->lose();  // as the door does when no pair fits
    driver().stepFrames(1);
    EXPECT_TRUE(screen->isEnded());
    auto* text = dynamic_cast<cocos2d::Label*>(part(screen, "LooseAnim"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getString(), "Not this time!");
    // Right after the loss, the text is more than 400 points above where it comes to rest.
    EXPECT_GT(text->getPositionY(), screen->getResultTextPosition().y + 400.0f) << "it comes from above";

    // While the loss plays out, nothing of the player's reaches the screen.
    driver().tap(centreOf(part(screen, "Skip")));
    driver().tap(centreOf(part(screen, "Reset")));
    driver().tap(centreOf(part(screen, "Menu")));
    driver().key(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    driver().key(EventKeyboard::KeyCode::KEY_BACKSPACE, false);
    // With the 1 frame stepped earlier, 45 frames have now passed since the loss. That is still
    // short of kRestartFrames, so the old game must still be alive.
    driver().stepFrames(44);
    EXPECT_FALSE(screen->isSkipped());
    EXPECT_FALSE(screen->isLeaving());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(screen->getGame()->getState(), MinigameState::Lost);
    // No TwoMatch has been destroyed yet, so the lost door remains until the restart.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "~TwoMatch"), 0);
    // At rest where results come to rest, at its own size.
    EXPECT_LT(text->getPosition().distance(screen->getResultTextPosition()), 1.0f);
    EXPECT_NEAR(text->getScale(), 1.0f, 0.01f);
    driver().saveScreenshot(testing::Driver::outputPath("MinigameScreen_loss.png"));

    // 90 - 45 + 2 = 47 more frames carry the test just past the restart delay.
    driver().stepFrames(kRestartFrames - 45 + 2);
    EXPECT_FALSE(screen->isEnded());
    EXPECT_FALSE(text->isVisible());
    ASSERT_NE(screen->getGame(), nullptr);
    EXPECT_EQ(screen->getGame()->getState(), MinigameState::Playing);
    EXPECT_EQ(screen->getLevel(), 4);
    EXPECT_EQ(currentMinigameLevel, 4);
    // The restart destroys the lost door once and builds a new one, but leaves the caches in
    // place.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "~TwoMatch"), 1);
    EXPECT_EQ(screentest::countLinesStartingWith(log, "after clear"), 0) << "a restart keeps the caches";
    EXPECT_EQ(Settings::getInstance().getCurrentUser().minigameLevels[0], 0) << "a loss advances nothing";
    EXPECT_TRUE(results.empty());
}

TEST_F(MinigameScreenTest, ASkipInTheFrameAGameWasDecidedLeavesItsResultAlone) {
    // Lost, with Skip pressed before the screen saw the loss: the loss plays out, and the level's
    // next real win is reported as a win.
    MinigameScreen* screen = open(1, 0);
    ASSERT_NE(screen, nullptr);
    // The loss and the Skip tap are both made before any frame is stepped, so the screen sees both
    // in the same frame.
    screen->getGame()->lose();
    driver().tap(centreOf(part(screen, "Skip")));
    driver().stepFrames(1);
    EXPECT_FALSE(screen->isSkipped());
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().world.minigameWins.empty());
    driver().stepFrames(kRestartFrames + 2);
    ASSERT_FALSE(screen->isEnded());
    // The restarted game's win is reported as a real win because the earlier Skip was dropped.
    screen->getGame()->win();
    driver().stepFrames(1);
    driver().tap(Vec2(640, 600));
    driver().stepFrames(2);
    EXPECT_EQ(results, std::vector<bool>{true});

    // Won, with Skip in the same frame: still a real win.
    results.clear();
    // The first screen has already been left through its chat, so this open pushes a new screen
    // over the level.
    screen = open(1, 1);
    ASSERT_NE(screen, nullptr);
    screen->getGame()->win();
    driver().tap(centreOf(part(screen, "Skip")));
    driver().stepFrames(1);
    EXPECT_FALSE(screen->isSkipped());
    driver().tap(Vec2(640, 600));
    driver().stepFrames(2);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(MinigameScreenTest, ResetStartsANewGameOfTheSameLevel) {
    MinigameScreen* screen = open(2, 6);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string>& log = driver().captureLog();
    // Reset is tapped with the game still in progress, so it replaces a live game rather than a
    // decided one.
    driver().tap(centreOf(part(screen, "Reset")));
    driver().stepFrames(2);
    // The old DropsPuzzle is destroyed exactly once, and no cache release is logged.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "~DropsPuzzle"), 1);
    EXPECT_EQ(screentest::countLinesStartingWith(log, "after clear"), 0);
    const MinigameBase* game = screen->getGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(typeid(*game), typeid(DropsPuzzle));
    EXPECT_EQ(screen->getLevel(), 6);
    EXPECT_FALSE(screen->isEnded());
    EXPECT_TRUE(results.empty());
}

TEST_F(MinigameScreenTest, MenuAndBackspaceLeaveWithoutAWinAndReportOnceEvenTogether) {
    struct Case {
        const char* name;
        bool menu, backspace;
    };
    const Case cases[] = {{"menu", true, false}, {"backspace", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // results is cleared for each case, so the expected single false is counted per case.
        results.clear();
        MinigameScreen* screen = open(4, 0);
        ASSERT_NE(screen, nullptr);
        // Log capture is restarted for each case.
        std::vector<std::string>& log = driver().captureLog();
        if (c.menu) {
            driver().tap(centreOf(part(screen, "Menu")));
        }
        if (c.backspace) {
            // The A key is pressed and released before Backspace. Since the only report is the
            // single false, it does not leave the screen.
            driver().key(EventKeyboard::KeyCode::KEY_A, true);
            driver().key(EventKeyboard::KeyCode::KEY_A, false);
            driver().key(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
            driver().key(EventKeyboard::KeyCode::KEY_BACKSPACE, false);
        }
        // In the "both" case Menu and Backspace arrive within the same three frames, yet only one
        // report is made.
        driver().stepFrames(3);
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(Director::getInstance()->getRunningScene(), level.scene);
        // Leaving releases the game's caches once, unlike a reset or a restart.
        EXPECT_EQ(screentest::countLinesStartingWith(log, "after clear"), 1);
        // Leaving this way changes neither the level nor the wins.
        EXPECT_EQ(Settings::getInstance().getCurrentUser().minigameLevels[4], 0);
        EXPECT_TRUE(Settings::getInstance().getCurrentUser().world.minigameWins.empty());
    }
}

TEST_F(MinigameScreenTest, OnlyTheFirstFingerReachesTheGame) {
    MinigameScreen* screen = open(0, 1);
    ASSERT_NE(screen, nullptr);
    auto* door = dynamic_cast<TwoMatch*>(screen->getGame());
    ASSERT_NE(door, nullptr);
    // Thirty frames let the door finish laying out before its tiles are looked up.
    driver().stepFrames(30);
    auto cell = [door](int32_t column, int32_t row) {
        return door->getChildByName("UI")->getChildByName("slots_place")->convertToWorldSpace(
            door->cellCentre(column, row));
    };
    // These cells hold tiles in level 1's layout. The asserts make sure both cells are filled
    // before the fingers are aimed at them.
    TwoMatchPipe* first = door->getTile(0, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(door->getTile(4, 4), nullptr);

    driver().fingerDown(11, cell(0, 2));
    driver().stepFrames(1);
    ASSERT_TRUE(screen->isTouching());
    // The id of the first finger is kept so the test can check that the second finger never
    // replaces it.
    const int32_t tracked = screen->getTouchId();
    EXPECT_EQ(door->getSelectedTile(), first);

    // A second finger, on a tile far from the first, would take the selection if it reached the door.
    driver().fingerDown(12, cell(4, 4));
    driver().stepFrames(1);
    // The second finger is moved toward a neighbour to try a swipe. The selection staying on the
    // first tile shows the move never reached the door.
    driver().fingerMoved(12, cell(3, 4));
    driver().stepFrames(1);
    EXPECT_EQ(door->getSelectedTile(), first);
    driver().fingerUp(12, cell(3, 4));
    driver().stepFrames(1);
    EXPECT_TRUE(screen->isTouching()) << "lifting the second finger ends nothing";
    EXPECT_EQ(screen->getTouchId(), tracked);
    EXPECT_EQ(door->getSelectedTile(), first);

    driver().fingerUp(11, cell(0, 2));
    driver().stepFrames(1);
    EXPECT_FALSE(screen->isTouching());
    // kNoTouch is what the screen holds when it is tracking no finger.
    EXPECT_EQ(screen->getTouchId(), MinigameScreen::kNoTouch);

    // The next gesture is tracked again.
    driver().touchBegan(cell(4, 4));
    driver().stepFrames(1);
    EXPECT_TRUE(screen->isTouching());
    driver().touchEnded(cell(4, 4));
    driver().stepFrames(1);
    EXPECT_FALSE(screen->isTouching());
}

TEST_F(MinigameScreenTest, TheDoorsTutorialShowsOnceAndIsSaved) {
    // The tutorial list is cleared and the save file deleted, so the door's tutorial is due and
    // its save can be seen on disk.
    Settings::getInstance().getCurrentUser().shownTutorials.clear();
    fs::remove(savePath());
    MinigameScreen* screen = open(0, 0);
    ASSERT_NE(screen, nullptr);
    // The tutorial is expected as the screen's last child.
    auto* tutorial = dynamic_cast<TutorialScreen*>(screen->getChildren().back());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTutorialId(), MinigameScreen::kTwoMatchTutorial);
    EXPECT_EQ(tutorial->getLocalZOrder(), MinigameScreen::kTutorialZOrder);
    // The tutorial is marked as shown and saved as soon as it opens, not when it is closed.
    EXPECT_TRUE(Settings::getInstance().isTutorialShown(MinigameScreen::kTwoMatchTutorial));
    ASSERT_TRUE(fs::exists(savePath()));
    const Profile saved = savedProfile();
    EXPECT_NE(std::find(saved.shownTutorials.begin(), saved.shownTutorials.end(),
                        MinigameScreen::kTwoMatchTutorial),
              saved.shownTutorials.end());
    // The screen is looked up again as the first child of the running scene before the test goes
    // on using it.
    screen = dynamic_cast<MinigameScreen*>(Director::getInstance()->getRunningScene()->getChildren().at(0));
    ASSERT_NE(screen, nullptr);
    driver().stepFrames(20);
    driver().saveScreenshot(testing::Driver::outputPath("MinigameScreen_tutorial.png"));

    // Neither a restart nor a later start shows it again.
    auto tutorials = [](MinigameScreen* s) {
        int n = 0;
        for (cocos2d::Node* child : s->getChildren()) {
            n += dynamic_cast<TutorialScreen*>(child) != nullptr ? 1 : 0;
        }
        return n;
    };
    const int before = tutorials(screen);
    // Starting level 0 again on the same screen adds no tutorial.
    screen->startMinigame(0, 0);
    EXPECT_EQ(tutorials(screen), before);
    Director::getInstance()->popToRootScene();
    driver().stepFrames(2);
    // A new screen at another level shows none, because the profile already lists the tutorial as
    // shown.
    MinigameScreen* again = open(0, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tutorials(again), 0);
}

TEST_F(MinigameScreenTest, WithoutALauncherTheScreenFadesToTheGallery) {
    // Opening without a launcher means no callback is installed, so leaving has to take the screen
    // somewhere else itself.
    MinigameScreen* screen = open(1, 0, false);
    ASSERT_NE(screen, nullptr);
    driver().tap(centreOf(part(screen, "Menu")));
    driver().stepFrames(2);
    EXPECT_TRUE(Director::getInstance()->isSceneTransitionRunning());
    driver().stepFrames(50);
    // After 52 frames the transition is still running. By 72 frames the gallery has arrived.
    EXPECT_EQ(runningGallery(), nullptr) << "the fade takes 1.0 s";
    driver().stepFrames(20);
    EXPECT_NE(runningGallery(), nullptr);
    // No callback exists in this case, so results must stay empty.
    EXPECT_TRUE(results.empty());
}

TEST_F(MinigameScreenTest, AMissingCuratorIsLoggedAndAMissingFrameGivesNoScreen) {
    // No avatar is named for this country, so building the screen looks up an image that is
    // missing.
    Settings::getInstance().getCurrentUser().currentPicture.country = "Atlantis";
    std::vector<std::string>& log = driver().captureLog();
    MinigameScreen* screen = open(2, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screentest::hasLine(log, "courator image not found: 'avatar_Atlantis_small'"));
    EXPECT_NE(screen->getGame(), nullptr) << "the screen works without its avatar";
    Director::getInstance()->popToRootScene();
    driver().stepFrames(2);

    // The override layout holds only a node named "Frame" and no "UI" node, which create needs.
    const std::string overrides = testing::Driver::scratchPath("minigame-screen-overrides");
    fs::create_directories(fs::path(overrides) / "ui" / "Minigames");
    {
        std::FILE* f = std::fopen((fs::path(overrides) / "ui" / "Minigames" / "ccnode.json").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("{\"nodes\": [{\"name\": \"Frame\", \"x\": 0, \"y\": 0, \"w\": 10, \"h\": 10}]}", f);
        std::fclose(f);
    }
    // Resources are read from the override folder first, so ui/Minigames resolves to the file
    // written above.
    screentest::useStagedResources(overrides);
    currentMinigameKind = 2;
    currentMinigameLevel = 0;
    log.clear();
    // create gives nullptr rather than a screen without its UI.
    EXPECT_EQ(MinigameScreen::create(), nullptr);
    EXPECT_TRUE(screentest::hasLine(log, "MinigameScreen: ui/Minigames has no \"UI\""));
    // The normal resources are restored so later tests load the staged layout again.
    screentest::useStagedResources();
}

}  // namespace
