/*
 * Integration tests that play a GameScreen level through a frame-stepping test driver, then check
 * its HUD, flask, board, saved profile records and the scene it leaves for. Each test first builds
 * a player profile with the fixture's helpers, then calls open(), which shows the level and steps
 * two frames. Touch helpers only work after passOpening(), because input stays locked through the
 * opening. Time moves only through stepFrames, at 60 frames a second, and taps are given in world
 * coordinates. Popups are found by type among the screen's direct children, and two pixel helpers
 * compare grabbed frame regions by colour distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestStage.h"
#include "DefectTools.h"
#include "ItemPoints.h"
#include "LevelScreenFixture.h"
#include "LookContrast.h"
#include "RunningScreen.h"
#include "NodeBoxes.h"
#include "ScreenTestSupport.h"
#include "DebugKeySequence.h"
#include "GameSound.h"
#include "PictureProgress.h"
#include "ProgressQueries.h"
#include "Settings.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "gameBoard/FlaskLiquid.h"
#include "gameBoard/GameBoard.h"
#include "gameBoard/GameTutorialsLayer.h"
#include "gameBoard/HiddenObject.h"
#include "nodes/LevelNode.h"
#include "minigames/MinigamesSelectionScreen.h"
#include "nodes/FlyNode.h"
#include "nodes/LevelStatistic.h"
#include "nodes/OptionsScreen.h"
#include "nodes/RestoreToolSelector.h"
#include "ui/FactoryClasses.h"
#include "ui/GalleryScreen.h"
#include "ui/GameScreen.h"
#include "ui/MapScreen.h"
#include "ui/PopupScreenBase.h"
#include "ui/TopLayer.h"
#include "ui/TutorialScreen.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Node;
using cocos2d::Vec2;

using testing::maskPoint;
using testing::runningScreen;
using testing::toolFor;

// Fixture on top of LevelScreenFixture, whose screen, top and level() the helpers use. A test must
// set its profile before open(), and must pass the opening before any input helper can reach the
// board.
class GameScreenTest : public screentest::LevelScreenFixture {
protected:
    // Google Test runs this once before the suite's first test, so the "game-screen" setup is
    // shared by every test here. GameTutorialsTest inherits it, so its suite gets the same setup.
    static void SetUpTestSuite() { setUpSuite("game-screen"); }

    // The screenshot is taken before the base fixture's own teardown runs, and only for a test
    // that has already recorded a failure.
    void TearDown() override {
        if (HasFailure()) {
            saveShot("failed");
        }
        LevelScreenFixture::TearDown();
    }

    // Every helper goes through this one driver instance, so frames, taps and log capture all act
    // on the same running scene.
    static testing::Driver& driver() { return testing::Driver::get(); }

    // The file name joins the prefix, the running test's name and `what`: a shot called "playing"
    // in ALevelOpensLockedFramedAndCountedThenPlays becomes
    // GameScreen_ALevelOpensLockedFramedAndCountedThenPlays_playing.png, under the driver's output
    // path.
    void saveShot(const std::string& what) {
        driver().saveScreenshot(testing::Driver::outputPath(
            std::string("GameScreen_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            what + ".png"));
    }

    // A player with the content packs read, at a story level, on a picture.
    Profile& player(int storyLevel, const std::string& country, const std::string& picture) {
        // The base fixture builds the profile; this helper only adds to it.
        Profile& profile = playerOn(storyLevel, country, picture);
        // Lesson 9 is marked as shown. The knife-miss lesson test clears this list and expects
        // lesson 9 to open on a knife miss, so without this push a knife miss in an ordinary test
        // would open that lesson as well.
        profile.shownTutorials.push_back(9);
        return profile;
    }

    // HarborDawn priced at 1,000 coins, of which earlier plays earned `earnedPart` without ending it.
    Profile& harborDawnEarned(int earnedPart) {
        // Story level 5 is the same setup that player() gives the ordinary tests.
        Profile& profile = player(5, "USA", "HarborDawn");
        // With the pack price fixed at 1,000, `earnedPart` reads as tenths of a per cent. For
        // example, 700 is 70 % of the price and 664 is 66.4 %, and the star tests rely on this.
        PackPicture* pack = findPackPicture(profile.currentPicture);
        // EXPECT rather than ASSERT: a missing pack is reported, but the picture record below is
        // still written.
        EXPECT_NE(pack, nullptr);
        if (pack != nullptr) {
            pack->coins = 1000;
        }
        // operator[] creates the record when the profile has none yet. The path is set so the
        // record names its picture.
        PictureProgress& record = profile.world.pictures["HarborDawn"];
        record.path = "HarborDawn";
        record.earnedPart = earnedPart;
        return profile;
    }

    // The result of showLevel is only expected to be non-null, so the screen is returned even on
    // failure. Every caller wraps this in ASSERT_NE. The two frames let the new screen run its
    // first updates before the test looks at it.
    GameScreen* open() {
        EXPECT_NE(showLevel(), nullptr);
        driver().stepFrames(2);
        return screen;
    }

    // Converts seconds to 60 fps frames, truncates, then adds one frame. For example, 1.5 s gives
    // 90 + 1 = 91 frames and 1.0 s gives 61. The extra frame lets a timer due at exactly `seconds`
    // fire, and wait(0) still steps one frame.
    void wait(float seconds) { driver().stepFrames(static_cast<int>(seconds * 60.0f) + 1); }

    // The opening: panels slide in, input opens at 1.4 s.
    void passOpening() { wait(1.5f); }

    // Panels are found by tag under the HUD root and their parts by name. The result is null when
    // either the panel or the named child is missing.
    Node* hud(int panel, const std::string& name) const {
        Node* p = screen->getHudRoot()->getChildByTag(panel);
        return p != nullptr ? p->getChildByName(name) : nullptr;
    }

    // Null when the node is missing or is not a widget, so a failed lookup and a wrong node type
    // look the same to the caller.
    cocos2d::ui::Widget* button(int panel, const std::string& name) const {
        return dynamic_cast<cocos2d::ui::Widget*>(hud(panel, name));
    }

    // Takes the middle of the node's content size in its own space and converts it to world space.
    // For example, a 100 x 40 node is tapped at its local point (50, 20).
    static Vec2 centre(const Node* node) {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
    }

    // The two frames after the tap let the button's callback and its first effects run before the
    // next check.
    void click(const Node* node) {
        driver().tap(centre(node));
        driver().stepFrames(2);
    }

    // Looks the name up in the level's item map and returns null when the picture has no item of
    // that name.
    HiddenObject* item(const std::string& name) const {
        auto& items = level()->getItems();
        auto found = items.find(name);
        return found == items.end() ? nullptr : found->second;
    }

    // The tool bar's own button for a tool, as the player clicks it.
    void chooseTool(int tool) {
        // The tool bar's button is clicked only when another tool is current, so asking for the
        // current tool presses nothing.
        if (screen->getToolBar()->getCurrent() != tool) {
            click(screen->getToolBar()->getButton(tool));
        }
        // A fatal assertion inside a void helper ends only this helper. The failure is still
        // recorded, so the test fails even though it goes on.
        ASSERT_EQ(screen->getToolBar()->getCurrent(), tool);
    }

    // Rubs the node with a zigzag over its bounding box, kept 2 units inside the edges. Rows are
    // `spacing` apart and each row has seven touch points, one frame apiece. For example, a box
    // 100 high at spacing 8 gets rows at +2, +10 up to +98: 13 rows and 91 moves. The box is
    // mapped through the level's world transform, so the points are in the level's space.
    void rub(const Node* node, float spacing) {
        const cocos2d::Rect box = node->getBoundingBox();
        auto world = [this](Vec2 p) { return level()->convertToWorldSpace(p); };
        driver().touchBegan(world(Vec2(box.getMinX() + 2, box.getMinY() + 2)));
        driver().stepFrames(1);
        // The direction flips after every row, so the finger never lifts and the rows join into
        // one continuous stroke.
        bool right = true;
        for (float y = box.getMinY() + 2; y < box.getMaxY(); y += spacing) {
            const float x0 = right ? box.getMinX() + 2 : box.getMaxX() - 2;
            const float x1 = right ? box.getMaxX() - 2 : box.getMinX() + 2;
            for (int i = 0; i <= 6; ++i) {
                driver().touchMoved(world(Vec2(x0 + (x1 - x0) * i / 6.0f, y)));
                driver().stepFrames(1);
            }
            right = !right;
        }
        // The stroke ends at the top middle of the box, and one frame lets the board handle the
        // release.
        driver().touchEnded(world(Vec2(box.getMidX(), box.getMaxY() - 2)));
        driver().stepFrames(1);
    }

    // A drop on the item, then its own tool over it until it is restored.
    void restore(HiddenObject* it) {
        // Tool 1 is the spray, the drop that reveals the item. The 0.3 s wait lets its state
        // change before the check.
        chooseTool(1);
        driver().tap(maskPoint(it));
        wait(0.3f);
        ASSERT_EQ(it->getState(), HiddenObjectState::Revealed) << it->getName();
        // The second tool depends on the item's kind, as toolFor maps it.
        chooseTool(toolFor(it->getKind()));
        // At most four passes, alternating coarse (8) and dense (5) rows so the second pass covers
        // the gaps of the first. The loop stops as soon as the item leaves the Revealed state.
        for (int pass = 0; pass < 4 && it->getState() == HiddenObjectState::Revealed; ++pass) {
            rub(it, pass % 2 == 0 ? 8.0f : 5.0f);
        }
        ASSERT_EQ(it->getState(), HiddenObjectState::Restored) << it->getName();
    }

    // Every item of the picture but `keep` restored in earlier plays.
    void restoredBefore(Profile& profile, const std::vector<std::string>& keep) {
        // The record is keyed by the current picture, and operator[] creates it when it is
        // missing.
        PictureProgress& record = profile.world.pictures[profile.currentPicture.picture];
        record.path = profile.currentPicture.picture;
        // State 1 is what a picture's first ended play leaves, as the finish-button test shows. A
        // win after this setup therefore counts as a later play and leaves storyLevel where it
        // was.
        record.state = 1;
        // These 25 names match the 25 items that the first test expects HarborDawn to hold.
        const std::vector<std::string> all{"lanternpost", "barrels", "crates", "anchor", "bollard", "dog",
                                           "basket", "ropecoil", "bucket", "rowboat", "buoy", "canoe",
                                           "sailboat", "duck", "swan", "floatbarrel", "steamship", "yawl",
                                           "lighthouse", "gull", "gulltwo", "gullthree", "balloon", "moon",
                                           "lifering"};
        // Every name not in `keep` goes into the history set, so only the kept items are left to
        // play and inserting a name twice has no effect.
        for (const std::string& name : all) {
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                record.restoredHistory.insert(name);
            }
        }
    }

    // Counts whole-line matches, so a line that only contains `line` is not counted.
    static int countLines(const std::vector<std::string>& log, const std::string& line) {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    // A knife stroke on bare canvas: a miss that leaves a cut.
    void knifeMiss() {
        chooseTool(4);
        const Vec2 canvas = bareCanvas();
        driver().touchBegan(canvas);
        driver().stepFrames(1);
        driver().touchMoved(canvas + Vec2(40, 0));
        driver().stepFrames(1);
        driver().touchEnded(canvas + Vec2(40, 0));
        driver().stepFrames(2);
    }

    // Returns the first OptionsScreen among the popup container's direct children, or null when no
    // popup or no options panel is open.
    OptionsScreen* optionsPanel() const {
        PopupScreenBase* container = popupContainer();
        if (container == nullptr) {
            return nullptr;
        }
        for (Node* child : container->getChildren()) {
            if (auto* options = dynamic_cast<OptionsScreen*>(child)) {
                return options;
            }
        }
        return nullptr;
    }

    // Returns the first PopupScreenBase among the screen's direct children. Tests read null as "no
    // popup open", including after a popup has closed.
    PopupScreenBase* popupContainer() const {
        for (Node* child : screen->getChildren()) {
            if (auto* popup = dynamic_cast<PopupScreenBase*>(child)) {
                return popup;
            }
        }
        return nullptr;
    }

    // Same search as optionsPanel, for the result panel. It is null before the result's delay has
    // passed.
    LevelStatistic* resultPopup() const {
        PopupScreenBase* container = popupContainer();
        if (container == nullptr) {
            return nullptr;
        }
        for (Node* child : container->getChildren()) {
            if (auto* stat = dynamic_cast<LevelStatistic*>(child)) {
                return stat;
            }
        }
        return nullptr;
    }

    // The save is the UserData.bin file in the writable path. Tests delete it before an action and
    // check for it after, so a file left by an earlier test cannot satisfy the check.
    static bool saveExists() {
        return fs::exists(fs::path(Settings::getInstance().getWritablePath()) / "UserData.bin");
    }
    // std::filesystem::remove returns false without throwing when the file does not exist, so
    // calling this with no save present is harmless.
    static void removeSave() {
        fs::remove(fs::path(Settings::getInstance().getWritablePath()) / "UserData.bin");
    }

    // Steps frames until a T runs (the result's delay and the 1.0 s fade out of the level take
    // less than 3 s) and reports whether one does.
    template <typename T>
    bool leftFor() {
        return testing::stepUntilRunning<T>(3.0f) != nullptr;
    }
};

TEST_F(GameScreenTest, ALevelOpensLockedFramedAndCountedThenPlays) {
    // player() also marks lesson 9 as shown.
    player(5, "USA", "HarborDawn");
    // The returned reference is held and read after later frames, so every line logged while
    // open() builds the level lands in it until stopCapturingLog.
    const std::vector<std::string>& log = driver().captureLog();
    ASSERT_NE(open(), nullptr);
    GameBoard* board = screen->getBoard();
    ASSERT_NE(screen->getFlask(), nullptr);
    ASSERT_NE(screen->getToolBar(), nullptr);
    EXPECT_EQ(screen->getLevelPath(), "USA/HarborDawn");
    EXPECT_EQ(screen->getTutorials(), nullptr) << "story level 5 with the needle's tutorial shown";

    // Scale 1 from story level 4: every one of the 25 items plays.
    const int total = board->getTotalItems();
    EXPECT_EQ(total, 25);
    EXPECT_EQ(board->getItemsOnLevel(), 25);
    // 27 drops is the 25 items plus 2, so at scale 1 the flask starts full.
    EXPECT_EQ(screen->getFlask()->getMaxDrops(), 27);
    EXPECT_TRUE(screentest::hasLine(log, "drops 27 / 27, items 25 / 25, time 150.00, timeScale 1.00"));
    driver().stopCapturingLog();

    // Locked through the opening: no clock, no buttons, no tools.
    EXPECT_TRUE(screen->isPaused());
    EXPECT_FALSE(button(4, "Options")->isEnabled());
    EXPECT_FALSE(button(3, "paletteBtn")->isEnabled());
    EXPECT_TRUE(screen->getToolBar()->isLocked());
    // One second into the opening the level is still paused and the clock reads zero, so the
    // opening time is never counted as play.
    wait(1.0f);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_FLOAT_EQ(screen->getElapsedTime(), 0.0f);
    // This takes the total to 1.5 s, past the point where input opens, and every lock lifts
    // together.
    wait(0.5f);
    EXPECT_FALSE(screen->isPaused());
    EXPECT_TRUE(button(4, "Options")->isEnabled());
    EXPECT_TRUE(button(3, "paletteBtn")->isEnabled());
    EXPECT_TRUE(button(2, "HintBtn")->isEnabled() && button(2, "HintBtn")->isVisible());
    // The minigames button stays hidden while hints remain; the hint test shows it appearing once
    // they run out.
    EXPECT_FALSE(button(2, "minigamesBtn")->isVisible());
    EXPECT_FALSE(screen->getToolBar()->isLocked());

    auto* counter = dynamic_cast<cocos2d::Label*>(hud(2, "hint_label"));
    ASSERT_NE(counter, nullptr);
    // The counter starts at 3, which the hint test then counts down.
    EXPECT_EQ(counter->getString(), "3");
    auto* score = dynamic_cast<cocos2d::Label*>(screen->getScoreLabel());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "$0");
    // With nothing earned, every HUD star's fill is at zero.
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_NE(screen->getHudStar(slot), nullptr);
        EXPECT_FLOAT_EQ(screen->getHudStar(slot)->getPercentage(), 0.0f);
    }
    // At story level 5 the fly node is present; at story level 0 it exists but is hidden.
    EXPECT_NE(screen->getChildByName("flyNode"), nullptr);
    // The level's progress node is kept in the score panel but shows nothing: no bar that never fills.
    Node* progress = hud(1, "levelProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(static_cast<int>(progress->getDisplayedOpacity()), 0);

    // The picture is framed by four sides and four corners.
    int borderPieces = 0;
    // Only sprites that are not game objects and carry a non-zero rotation are counted. Unrotated
    // frame pieces fall outside the count, so the check is a lower bound and not the full eight.
    for (Node* child : level()->getChildren()) {
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(child);
        borderPieces += sprite != nullptr && dynamic_cast<GameObjectBase*>(child) == nullptr &&
                                child->getRotation() != 0.0f
                            ? 1
                            : 0;
    }
    EXPECT_GE(borderPieces, 5);

    // The clock and the flask run while playing and stand still under a popup.
    const float opened = screen->getElapsedTime();
    wait(1.0f);
    // wait(1.0f) steps 61 frames, about 1.017 s, which is inside the 0.05 s tolerance.
    EXPECT_NEAR(screen->getElapsedTime() - opened, 1.0f, 0.05f);
    const float before = screen->getFlask()->getAvailable();
    wait(1.0f);
    // The flask drains with time alone; no tool was used here.
    EXPECT_LT(screen->getFlask()->getAvailable(), before);
    // Opening a popup pauses both the clock and the flask, and the values are sampled right after
    // it opens.
    PopupScreenBase* popup = screen->openPopupLayer(false);
    ASSERT_NE(popup, nullptr);
    const float frozen = screen->getElapsedTime();
    const float frozenDrops = screen->getFlask()->getAvailable();
    wait(1.0f);
    EXPECT_FLOAT_EQ(screen->getElapsedTime(), frozen);
    EXPECT_FLOAT_EQ(screen->getFlask()->getAvailable(), frozenDrops);
    popup->close();
    // Two frames after the popup closes the level is running again, and the clock then moves past
    // the frozen value.
    driver().stepFrames(2);
    EXPECT_FALSE(screen->isPaused());
    wait(0.5f);
    EXPECT_GT(screen->getElapsedTime(), frozen);
    saveShot("playing");
}

TEST_F(GameScreenTest, RestoringTheLastItemWinsAndTheResultPaysAndSavesOnOk) {
    Profile& profile = player(5, "USA", "HarborDawn");
    // Only the steamship is left to play. Money is set to 100 so the gain can be read back from
    // the total.
    restoredBefore(profile, {"steamship"});
    profile.money = 100;
    // The save is removed so that the later check can show that the OK button wrote it.
    removeSave();
    ASSERT_NE(open(), nullptr);
    passOpening();
    GameBoard* board = screen->getBoard();
    // The 24 items already in the history are not played again, so the board holds one.
    ASSERT_EQ(board->getItemsOnLevel(), 1);
    HiddenObject* ship = item("steamship");
    ASSERT_NE(ship, nullptr);

    // This level is sampled before the hit. A drop spent on the hit and returned with the restored
    // item keeps the flask above one drop less than this.
    const float dropsBefore = screen->getFlask()->getAvailable();
    const std::vector<std::string>& log = driver().captureLog();
    restore(ship);
    EXPECT_EQ(board->getItemsRestored(), 1);
    EXPECT_TRUE(screen->isFinished()) << "no damage left and every item of the play restored";
    EXPECT_FALSE(screen->getFlask()->isEmpty());
    // The drop spent on the hit came back with the item; only time drained the flask.
    EXPECT_GT(screen->getFlask()->getAvailable(), dropsBefore - 1.0f);
    // Winning pauses the level and locks the tool bar before the result appears.
    EXPECT_TRUE(screen->isPaused());
    EXPECT_TRUE(screen->getToolBar()->isLocked());

    // The board's running reward is taken before the result adds anything to it.
    const int32_t running = board->getReward();
    EXPECT_GT(running, 0);
    // The lit count is read now, because the result moves lit stars out of the HUD.
    const int litInHud = screen->countLitStars();
    // The result appears 0.9 s after the end, as the finish-button test shows, so 1.0 s is enough.
    wait(1.0f);
    LevelStatistic* result = resultPopup();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getPictureName(), "HarborDawn");
    // The result holds a child tagged with each lit star's number and no other: two lit stars give
    // tags 1 and 2, and no tag 3.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(result->getChildByTag(i) != nullptr, i <= litInHud) << "star " << i;
    }

    const PictureProgress& record = profile.world.pictures["HarborDawn"];
    EXPECT_EQ(record.restoredCount, 1);
    EXPECT_EQ(record.state, 2);
    EXPECT_TRUE(record.finished) << "every item of the picture is in its history now";
    EXPECT_EQ(record.restoredHistory.count("steamship"), 1u);
    EXPECT_GE(record.earnedTotal, running) << "the unused reagent adds its bonus";
    // The profile gains exactly the record's last gain on top of the 100 set above.
    EXPECT_EQ(profile.money, 100 + record.lastGain);
    EXPECT_EQ(profile.storyLevel, 5) << "not the picture's first ended play";
    EXPECT_TRUE(screentest::hasLine(log, "total reward: " + std::to_string(record.earnedTotal)));
    driver().stopCapturingLog();

    // The badge is read only after a further 4.5 s, and by then its label shows the whole
    // earnedTotal.
    wait(4.5f);
    saveShot("result");
    auto* badge = result->getChildByName("reward");
    ASSERT_NE(badge, nullptr);
    auto* reward = dynamic_cast<cocos2d::Label*>(badge->getChildByName("lbl"));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getString(), "$" + std::to_string(record.earnedTotal));

    // The result alone does not save; only the OK press does.
    EXPECT_FALSE(saveExists());
    click(result->getChildByName("ok_btn"));
    EXPECT_TRUE(saveExists());
    // A second OK neither saves again nor leaves twice.
    removeSave();
    click(result->getChildByName("ok_btn"));
    EXPECT_FALSE(saveExists());
    // The second press must still leave exactly once: the gallery runs within 3 s.
    EXPECT_TRUE(leftFor<GalleryScreen>());
    cocos2d::Scene* gallery = cocos2d::Director::getInstance()->getRunningScene();
    // Another 1.1 s is longer than the level's 1.0 s fade, so a second transition would have
    // replaced the scene by now.
    wait(1.1f);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), gallery) << "no second fade";
}

TEST_F(GameScreenTest, NeedleMissesDrainTheFlaskUntilTheLevelIsLost) {
    Profile& profile = player(5, "USA", "HarborDawn");
    // Two items are left in play, so the flask holds their share of drops.
    restoredBefore(profile, {"steamship", "lighthouse"});
    ASSERT_NE(open(), nullptr);
    passOpening();
    FlaskLiquid* flask = screen->getFlask();
    // Two items in play: 2 + 2 drops of the whole picture's 25 + 2.
    EXPECT_EQ(flask->getMaxDrops(), 27);
    EXPECT_NEAR(flask->getAvailable(), 4.0f, 0.1f);
    // Tool 5 is the needle, whose strokes on bare canvas are misses.
    chooseTool(5);
    const Vec2 canvas = bareCanvas();
    int strokes = 0;
    // The ten-stroke cap keeps the loop finite if the level never ends. Each stroke is a 20 x 5
    // drag on bare canvas.
    while (!screen->isFinished() && strokes < 10) {
        driver().touchBegan(canvas);
        driver().stepFrames(1);
        driver().touchMoved(canvas + Vec2(20, 5));
        driver().stepFrames(1);
        driver().touchEnded(canvas + Vec2(20, 5));
        driver().stepFrames(2);
        ++strokes;
        EXPECT_EQ(level()->getDamageList().size(), 0u) << "the needle leaves nothing";
        EXPECT_EQ(screen->getToolBar()->getHighlighted(), -1) << "and nudges no tool";
    }
    EXPECT_TRUE(screen->isFinished());
    // Four drops, each needle miss spending one while time drains the rest, so the fourth miss at
    // the latest empties the flask.
    EXPECT_LE(strokes, 4);
    // Every stroke counted as one mistake, and the record below stores the same number.
    EXPECT_EQ(screen->getBoard()->getMistakes(), strokes);
    wait(1.0f);
    ASSERT_NE(resultPopup(), nullptr);
    const PictureProgress& record = profile.world.pictures["HarborDawn"];
    EXPECT_EQ(record.mistakes, strokes);
    EXPECT_FALSE(record.finished);
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.earnedTotal, 0) << "a play that restored nothing pays nothing";
}

TEST_F(GameScreenTest, TheCoinsOfAnErasedItemFlyIntoTheMoneyCounter) {
    // earnedPart 0 leaves every star empty and the counter at $0, so the coins are the only thing
    // flying.
    harborDawnEarned(0);
    ASSERT_NE(open(), nullptr);
    passOpening();
    // The score panel stands over the counter's amount, where the coins fly; what it holds stands where
    // it always stood on the screen (world points, y up, on the 1280 x 810 screen).
    Node* score = screen->getHudRoot()->getChildByTag(1);
    ASSERT_NE(score, nullptr);
    // The counter's screen box is 190 x 48 at (206, 744), and the coins must land inside it.
    const cocos2d::Rect counter = testing::screenBox(screen->getScoreLabel());
    EXPECT_TRUE(counter.equals(cocos2d::Rect(206, 744, 190, 48)))
        << counter.getMinX() << ", " << counter.getMinY() << " " << counter.size.width << " x "
        << counter.size.height;
    // Each part of the score panel is checked at its world position after conversion through the
    // panel, within 0.01.
    const std::pair<const char*, Vec2> places[] = {{"panel_img", {206, 760}},
                                                   {"levelProgress", {122, 728}},
                                                   {"avatarPlace", {80, 440}},
                                                   {"chat_place", {470, 560}}};
    for (const auto& [name, where] : places) {
        Node* part = score->getChildByName(name);
        ASSERT_NE(part, nullptr) << name;
        const Vec2 at = score->convertToWorldSpace(part->getPosition());
        EXPECT_NEAR(at.x, where.x, 0.01) << name;
        EXPECT_NEAR(at.y, where.y, 0.01) << name;
    }
    // The HUD stars sit 60 apart from x = 24, which gives left edges at 24, 84 and 144, with their
    // tops 15 below the screen's 810 top.
    for (int slot = 1; slot <= 3; ++slot) {
        const cocos2d::Rect star = testing::screenBox(screen->getHudStar(slot));
        EXPECT_NEAR(star.getMinX(), 24 + 60 * (slot - 1), 0.01);
        EXPECT_NEAR(star.getMaxY(), 810 - 15, 0.01);
    }

    HiddenObject* it = item("rowboat");
    ASSERT_NE(it, nullptr);
    restore(it);
    // A positive reward is what starts the coin flight.
    ASSERT_GT(screen->getBoard()->getReward(), 0);
    saveShot("coins");
    // Flown in 0.53 s, the coins glitter a while where they came down.
    wait(0.6f);
    // Each ParticleSystemQuad among the screen's direct children counts as one coin flight.
    // Exactly one must exist, and it must have come down inside the counter box.
    int flights = 0;
    for (Node* child : screen->getChildren()) {
        if (dynamic_cast<cocos2d::ParticleSystemQuad*>(child) == nullptr) {
            continue;
        }
        ++flights;
        const Vec2 end = screen->convertToWorldSpace(child->getPosition());
        EXPECT_TRUE(counter.containsPoint(end)) << "the coins came down at " << end.x << ", " << end.y;
    }
    EXPECT_EQ(flights, 1);
}

TEST_F(GameScreenTest, TheFinishButtonEndsTheLevelOnceAndTheFirstEndStepsTheStory) {
    Profile& profile = player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    passOpening();
    // paletteBtn is the finish button; one click ends the level at once.
    click(button(3, "paletteBtn"));
    ASSERT_TRUE(screen->isFinished());
    // Ending again, directly and through the button, must not start a second result: the screen
    // holds a single popup container.
    screen->finishLevel();
    screen->onFinishButton();
    // At 0.8 s the result has not appeared yet; 0.2 s more passes its 0.9 s delay.
    wait(0.8f);
    EXPECT_EQ(resultPopup(), nullptr) << "the result waits 0.9 s";
    wait(0.2f);
    ASSERT_NE(resultPopup(), nullptr);
    int containers = 0;
    for (Node* child : screen->getChildren()) {
        containers += dynamic_cast<PopupScreenBase*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(containers, 1);
    const PictureProgress& record = profile.world.pictures["HarborDawn"];
    // A first ended play leaves state 1 and moves the story on from 5 to 6.
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.bestStars, 0);
    EXPECT_EQ(profile.storyLevel, 6) << "a picture's first ended play";
    EXPECT_EQ(screen->countLitStars(), 0);
    // With no star lit, the result holds none of the star tags 1 to 3.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(resultPopup()->getChildByTag(i), nullptr);
    }
}

TEST_F(GameScreenTest, LitHudStarsMoveIntoTheResultAndAreRecorded) {
    // Earlier plays earned 70 % of the price but the picture never ended: two stars from the start.
    Profile& profile = harborDawnEarned(700);
    // at() is used here because harborDawnEarned has already created the record.
    const PictureProgress& record = profile.world.pictures.at("HarborDawn");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(screen->countLitStars(), 2);
    EXPECT_FLOAT_EQ(screen->getHudStar(1)->getPercentage(), 100.0f);
    EXPECT_FLOAT_EQ(screen->getHudStar(2)->getPercentage(), 100.0f);
    // 70 - 66.6 = 3.4 per cent into the third star's step, three times over.
    EXPECT_FLOAT_EQ(screen->getHudStar(3)->getPercentage(), 10.0f);
    // The score label starts from the earlier plays' 700, not from zero.
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(screen->getScoreLabel())->getString(), "$700");
    passOpening();

    const std::vector<std::string>& log = driver().captureLog();
    click(button(3, "paletteBtn"));
    wait(1.0f);
    LevelStatistic* result = resultPopup();
    ASSERT_NE(result, nullptr);
    // Each lit star logs its own move into the result, and a summary line counts the saved stars.
    EXPECT_TRUE(screentest::hasLine(log, " star 2 moved to statistics"));
    EXPECT_TRUE(screentest::hasLine(log, " star 1 moved to statistics"));
    EXPECT_TRUE(screentest::hasLine(log, "2 stars saved to statistics"));
    driver().stopCapturingLog();
    EXPECT_NE(result->getChildByTag(1), nullptr);
    EXPECT_NE(result->getChildByTag(2), nullptr);
    EXPECT_EQ(result->getChildByTag(3), nullptr);
    // A moved star is gone from its HUD slot, while the unlit third star stays in the HUD.
    EXPECT_EQ(screen->getHudStar(1), nullptr) << "the star left the HUD";
    EXPECT_NE(screen->getHudStar(3), nullptr);
    EXPECT_EQ(record.firstStars, 2);
    EXPECT_EQ(record.bestStars, 2);
    EXPECT_EQ(record.earnedPart, 0) << "no damage: nothing withheld";
    EXPECT_GE(record.earnedTotal, 700);
    EXPECT_EQ(profile.money, record.lastGain);
    wait(1.5f);
    saveShot("stars");
}

TEST_F(GameScreenTest, HintsRunOutIntoTheMinigamesButtonWhileAMinigameIsLeft) {
    Profile& profile = player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    passOpening();
    GameBoard* board = screen->getBoard();
    auto* counter = dynamic_cast<cocos2d::Label*>(hud(2, "hint_label"));
    // Three rounds, one for each hint. The 2 s wait lets the hint show, the tap puts it away, and
    // the counter drops by one each round: 2, 1, 0.
    for (int hint = 3; hint >= 1; --hint) {
        click(button(2, "HintBtn"));
        wait(2.0f);
        EXPECT_TRUE(board->isHintShowing());
        // The next touch on the picture puts the hint away.
        driver().tap(bareCanvas());
        driver().stepFrames(2);
        ASSERT_FALSE(board->isHintShowing());
        EXPECT_EQ(counter->getString(), std::to_string(hint - 1));
    }
    // With no hints left and a minigame still available, the minigames button takes the hint
    // button's place.
    EXPECT_FALSE(button(2, "HintBtn")->isVisible());
    EXPECT_TRUE(button(2, "minigamesBtn")->isVisible());
    EXPECT_TRUE(button(2, "minigamesBtn")->isEnabled());

    // The selection opens over the level and holds it; closing it lets the level go on.
    click(button(2, "minigamesBtn"));
    PopupScreenBase* container = popupContainer();
    ASSERT_NE(container, nullptr);
    MinigamesSelectionScreen* selection = nullptr;
    // The first MinigamesSelectionScreen found is kept and later children are skipped.
    for (Node* child : container->getChildren()) {
        selection = selection != nullptr ? selection : dynamic_cast<MinigamesSelectionScreen*>(child);
    }
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(screen->isPaused());
    saveShot("minigames");
    selection->onCloseButton();
    // 0.2 s lets the selection close; the container is then gone and the level runs again.
    wait(0.2f);
    EXPECT_EQ(popupContainer(), nullptr);
    EXPECT_FALSE(screen->isPaused());

    // A won minigame gives a hint back.
    screen->onMinigameResult(true);
    EXPECT_EQ(board->getHintsLeft(), 1);
    EXPECT_TRUE(button(2, "HintBtn")->isVisible());

    // No hints and every minigame played: the hint button stays, and pressing it does nothing.
    board->setHintsLeft(0);
    for (auto& [kind, available] : profile.minigameAvailability) {
        available = false;
    }
    screen->updateHintCounter();
    EXPECT_TRUE(button(2, "HintBtn")->isVisible());
    EXPECT_FALSE(button(2, "minigamesBtn")->isVisible());
    // With no hints left, the press shows nothing and the count stays at 0 rather than going below
    // it.
    click(button(2, "HintBtn"));
    driver().stepFrames(5);
    EXPECT_FALSE(board->isHintShowing());
    EXPECT_EQ(board->getHintsLeft(), 0);
}

TEST_F(GameScreenTest, StoryLevelZeroTriplesTheFlaskHidesTheFlyAndQueuesTheThemes) {
    // Story level 0 is the first play of the story, with fewer items and a longer clock.
    Profile& profile = player(0, "USA", "HarborDawn");
    PictureProgress& record = profile.world.pictures["HarborDawn"];
    record.path = "HarborDawn";
    // One damage record from an earlier play is added. open() rebuilds it, so the level's damage
    // list holds exactly one entry.
    record.damage.push_back(DamageRecord{1, 600, 300, 3, 1});
    // The loading screen queued one of the themes already.
    GameSound::getInstance().addToPlaylist("Music/theme_3");
    const std::vector<std::string>& log = driver().captureLog();
    ASSERT_NE(open(), nullptr);
    GameBoard* board = screen->getBoard();
    // At story level 0, ten of the picture's items play.
    EXPECT_EQ(board->getItemsOnLevel(), 10);
    EXPECT_EQ(level()->getDamageList().size(), 1u);
    // The first play prices ten items: 10 x 3 + 2 = 32 at most, the smaller of 10 x 3 + 1 + 2 = 33
    // and 32 at the start, 10 x 6 x 3 s.
    EXPECT_TRUE(screentest::hasLine(log, "drops 32 / 32, items 10 / 10, time 180.00, timeScale 3.00"));
    driver().stopCapturingLog();
    // The fly node stays in the scene but is hidden at this level.
    EXPECT_FALSE(screen->getChildByName("flyNode")->isVisible());
    // Each theme is queued once, also when the level is played again.
    const std::vector<std::string> themes{"Music/theme_2", "Music/theme_3", "Music/theme_4", "Music/theme_5"};
    // The second pass reopens the level. The playlist must still hold four entries, with each
    // theme exactly once.
    for (int play = 1; play <= 2; ++play) {
        if (play == 2) {
            ASSERT_NE(open(), nullptr);
        }
        const std::vector<std::string>& playlist = GameSound::getInstance().getPlaylist();
        EXPECT_EQ(playlist.size(), themes.size()) << "play " << play;
        for (const std::string& theme : themes) {
            EXPECT_EQ(std::count(playlist.begin(), playlist.end(), theme), 1) << theme << ", play " << play;
        }
    }
}

TEST_F(GameScreenTest, TheIntroLevelHasNoFlaskNorCounterAndEndsOnTheMap) {
    // Story level -1 with the demo country and no picture opens the intro.
    Profile& profile = player(-1, "demo", "");
    // The intro clears this list, so these lessons show again.
    profile.shownTutorials = {1, 2, 3};
    removeSave();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(screen->getLevelPath(), "demo/Vesquino");
    EXPECT_TRUE(profile.shownTutorials.empty()) << "the intro's tutorials show again";
    // The intro builds no flask and no drops or level progress, and it hides the hint counter.
    EXPECT_EQ(screen->getFlask(), nullptr);
    EXPECT_EQ(screen->getHudRoot()->getChildByName("dropsProgres"), nullptr);
    EXPECT_EQ(screen->getHudRoot()->getChildByTag(1)->getChildByName("levelProgress"), nullptr);
    EXPECT_FALSE(hud(2, "hint_label")->isVisible());
    // Here the board reports -1 hints, unlike the 3 of a story level.
    EXPECT_EQ(screen->getBoard()->getHintsLeft(), -1);
    passOpening();
    EXPECT_FALSE(screen->isPaused());
    EXPECT_FALSE(button(3, "paletteBtn")->isEnabled()) << "its tutorials enable it";
    EXPECT_FALSE(button(2, "HintBtn")->isEnabled());
    EXPECT_TRUE(button(4, "Options")->isEnabled());

    // The curator sits in the score panel.
    bool avatar = false;
    for (Node* child : screen->getHudRoot()->getChildByTag(1)->getChildren()) {
        avatar = avatar || child->getName() == "avatar_demo_small";
    }
    EXPECT_TRUE(avatar);

    // No win or loss test: a drop and misses change nothing.
    screen->onMiss(Vec2(100, 100), ToolState::Needle);
    EXPECT_FALSE(screen->isFinished());

    const int32_t moneyBefore = profile.money;
    // Finishing the intro opens no result and goes to the map with the player on USA. USA is
    // unlocked and the save is written.
    screen->finishLevel();
    EXPECT_EQ(popupContainer(), nullptr) << "no result popup";
    EXPECT_TRUE(leftFor<MapScreen>());
    EXPECT_EQ(profile.currentPicture.country, "USA");
    EXPECT_FALSE(isCountryLocked("USA"));
    EXPECT_TRUE(saveExists());
    EXPECT_EQ(profile.money, moneyBefore) << "the intro computes no reward";
    // The story moves from -1 to 0 and no money is paid.
    EXPECT_EQ(profile.storyLevel, 0) << "the map's first visit starts the story";
}

TEST_F(GameScreenTest, ANewPlayerWithoutACurrentPictureIsOnTheDemoPicture) {
    // The profile chooser opens the level for a player below the intro's end, whose profile names no
    // picture yet.
    Profile& profile = player(-1, "", "");
    ASSERT_NE(open(), nullptr);
    // The level falls back to the demo picture and writes that choice into the profile's current
    // picture.
    EXPECT_EQ(screen->getLevelPath(), "demo/Vesquino");
    EXPECT_EQ(profile.currentPicture.country, "demo");
    EXPECT_EQ(profile.currentPicture.picture, "Vesquino");
    // The board's record is the demo picture's own, so nothing is filed under the empty name.
    EXPECT_EQ(screen->getBoard()->pictureRecord().path, "Vesquino");
    EXPECT_EQ(profile.world.pictures.count(""), 0u) << "nothing is recorded under an empty name";
    bool avatar = false;
    for (Node* child : screen->getHudRoot()->getChildByTag(1)->getChildren()) {
        avatar = avatar || child->getName() == "avatar_demo_small";
    }
    EXPECT_TRUE(avatar) << "the curator is found under the demo country";
}

TEST_F(GameScreenTest, StarsThatAreNotLitNeverShowFull) {
    // 1000 per mille is the whole price, so all three stars start lit.
    harborDawnEarned(1000);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(screen->countLitStars(), 3);
    passOpening();
    // Each cut withholds more of the reward: 80 % with one, 60 % with two.
    struct Step {
        int lit;
        float shown[3];
    };
    // One cut withholds 20 %, leaving 800 of 1,000: two stars lit and the third at (80 - 66.7) x 3
    // = 40 %. Two cuts leave 60 %: one star lit, the second at (60 - 33.3) x 3 = 80 % and the
    // third empty.
    const Step steps[] = {{2, {100.0f, 100.0f, 40.0f}}, {1, {100.0f, 80.0f, 0.0f}}};
    for (const Step& step : steps) {
        knifeMiss();
        // 1.2 s lets the cut be recorded and the stars follow it.
        wait(1.2f);
        const size_t cuts = level()->getDamageList().size();
        SCOPED_TRACE(std::to_string(cuts) + " cuts");
        // The step's index plus one is the number of cuts expected so far: 1 for the first step, 2
        // for the second.
        ASSERT_EQ(cuts, static_cast<size_t>(&step - steps + 1));
        EXPECT_EQ(screen->countLitStars(), step.lit);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(screen->getHudStar(i)->getPercentage(), step.shown[i - 1]) << "star " << i;
            // Only a lit star wears the lit look, also after it was lost again.
            const Node* look = screen->getHudStar(i)->getChildByName("lit");
            ASSERT_NE(look, nullptr) << "star " << i;
            EXPECT_EQ(look->isVisible(), i <= step.lit) << "star " << i;
        }
    }
}

// The pixels of a HUD star's slot as drawn in the last frame, with a margin around it for what a lit
// star shows beyond its points; rows from the top.
cocos2d::RefPtr<cocos2d::Image> slotPixels(const cocos2d::ProgressTimer* star, float margin) {
    // The screen box is in world points with y up, but the pixel read takes rows from the top. For
    // example, a star with its top at 795 and a margin of 3 starts at row 810 - 795 - 3 = 12. The
    // margin is added on every side.
    const cocos2d::Rect box = testing::screenBox(star);
    return testing::Driver::get().readPixels(
        cocos2d::Rect(box.getMinX() - margin, 810.0f - box.getMaxY() - margin, box.size.width + 2.0f * margin,
                      box.size.height + 2.0f * margin));
}

// The rows (from the top) where two grabs of the same place differ visibly: [first, last], or
// {-1, -1} when none does.
std::pair<int, int> rowsThatDiffer(const cocos2d::Image& a, const cocos2d::Image& b) {
    // Both grabs must be the same size, since only `a`'s dimensions are walked.
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            const cocos2d::Color4B p = a.getPixel(x, y);
            const cocos2d::Color4B q = b.getPixel(x, y);
            const unsigned char pc[3] = {p.r, p.g, p.b};
            const unsigned char qc[3] = {q.r, q.g, q.b};
            // Pixels are compared by CIE colour distance in Lab space, and only a distance above
            // 10 counts as a visible change.
            if (testing::deltaE(testing::toLab(pc), testing::toLab(qc)) > 10.0) {
                // The first differing row sets both ends and every later one moves the last. The
                // break goes on to the next row once one pixel has marked this row.
                rows.first = rows.first < 0 ? y : rows.first;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

TEST_F(GameScreenTest, AStarFillsItsVisibleRowsInProportion) {
    harborDawnEarned(0);
    ASSERT_NE(open(), nullptr);
    passOpening();
    // The third star is empty with nothing earned, so every fill is drawn from a blank slot.
    cocos2d::ProgressTimer* star = screen->getHudStar(3);
    ASSERT_NE(star, nullptr);
    // Each grab sets the fill, draws two frames so the change reaches the screen, and reads the
    // slot without a margin.
    auto grab = [&](float percent) {
        star->setPercentage(percent);
        driver().stepFrames(2);
        return slotPixels(star, 0.0f);
    };
    const cocos2d::RefPtr<cocos2d::Image> empty = grab(0.0f);
    // The rows where a full star differs from an empty one mark the star's visible height, the
    // base for every share below.
    const std::pair<int, int> whole = rowsThatDiffer(*grab(100.0f), *empty);
    ASSERT_GE(whole.first, 0) << "a full star shows nothing";
    const int visible = whole.second - whole.first + 1;
    // The fill rises from the star's lowest point: a share of the fill is that share of what the player
    // sees of the star, not of a picture with empty rows above and below it.
    for (const float percent : {25.0f, 50.0f, 75.0f}) {
        const std::pair<int, int> filled = rowsThatDiffer(*grab(percent), *empty);
        ASSERT_GE(filled.first, 0) << percent;
        // The lowest changed row must match the full star's, so the fill grows up from the bottom.
        EXPECT_EQ(filled.second, whole.second) << percent << " %: the fill starts at the star's foot";
        // The filled height may be 1.5 rows off its share. For example, a star 40 rows high must
        // change 20 ± 1.5 rows at 50 %.
        EXPECT_NEAR(filled.second - filled.first + 1, percent / 100.0f * static_cast<float>(visible), 1.5f)
            << percent << " % of a star " << visible << " rows high";
    }
}

TEST_F(GameScreenTest, ALitStarLooksLitAndAnUnlitOneNeverDoes) {
    // 66.4 % of the price: the first star is lit, the second filled to int(33.1 x 3) = 99 per cent.
    harborDawnEarned(664);
    ASSERT_NE(open(), nullptr);
    passOpening();
    ASSERT_EQ(screen->countLitStars(), 1);
    ASSERT_FLOAT_EQ(screen->getHudStar(2)->getPercentage(), 99.0f);
    saveShot("lit_and_99");
    // The two slots side by side, the same slot art under each: what differs is the star.
    const cocos2d::RefPtr<cocos2d::Image> lit = slotPixels(screen->getHudStar(1), 3.0f);
    const cocos2d::RefPtr<cocos2d::Image> nearlyFull = slotPixels(screen->getHudStar(2), 3.0f);
    ASSERT_TRUE(lit && nearlyFull);
    int differ = 0;
    const int total = lit->getWidth() * lit->getHeight();
    for (int y = 0; y < lit->getHeight(); ++y) {
        for (int x = 0; x < lit->getWidth(); ++x) {
            const cocos2d::Color4B p = lit->getPixel(x, y);
            const cocos2d::Color4B q = nearlyFull->getPixel(x, y);
            const unsigned char pc[3] = {p.r, p.g, p.b};
            const unsigned char qc[3] = {q.r, q.g, q.b};
            // Only a colour distance of 20 or more counts here, twice the threshold used for the
            // fill rows.
            differ += testing::deltaE(testing::toLab(pc), testing::toLab(qc)) >= 20.0 ? 1 : 0;
        }
    }
    // At a glance: a fifth of the slot reads otherwise.
    EXPECT_GE(differ * 5, total) << differ << " of " << total
                                 << " pixels tell the lit star from the one filled to 99 per cent";
}

TEST_F(GameScreenTest, EveryEndPlaysOneEndSound) {
    // Three ways a level ends. Only the finish button counts as a win; the two flask endings count
    // as losses.
    enum class End { MissEmptiesTheFlask, LastItemOnAnEmptyFlask, FinishThenEmptyFlask };
    struct Case {
        const char* what;
        End end;
        int wins;
        int losses;
    };
    const Case cases[] = {{"a miss empties the flask", End::MissEmptiesTheFlask, 0, 1},
                          {"the last item erased on an empty flask", End::LastItemOnAnEmptyFlask, 0, 1},
                          {"the finish button, then the flask runs dry", End::FinishThenEmptyFlask, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh profile and opens the level again, so the cases share only the
        // fixture.
        Profile& profile = player(5, "USA", "HarborDawn");
        restoredBefore(profile, {"steamship"});
        ASSERT_NE(open(), nullptr);
        passOpening();
        FlaskLiquid* flask = screen->getFlask();
        ASSERT_NE(flask, nullptr);
        const std::vector<std::string>& log = driver().captureLog();
        switch (c.end) {
            case End::MissEmptiesTheFlask: {
                // One drop left; a needle miss spends it.
                flask->setup(1, flask->getMaxDrops(), 1000.0f);
                chooseTool(5);
                const Vec2 canvas = bareCanvas();
                driver().touchBegan(canvas);
                driver().stepFrames(1);
                driver().touchMoved(canvas + Vec2(20, 5));
                driver().stepFrames(1);
                driver().touchEnded(canvas + Vec2(20, 5));
                driver().stepFrames(2);
                break;
            }
            case End::LastItemOnAnEmptyFlask: {
                // The item's drop still leaves the flask empty, although every item is restored.
                screen->getBoard()->solveAll();
                flask->setup(-1, flask->getMaxDrops(), 1000.0f);
                HiddenObject* last = level()->getItems().begin()->second;
                screen->onItemErased(last, centre(last));
                break;
            }
            case End::FinishThenEmptyFlask:
                // The level ends on the finish click. The flask emptying and the second finish
                // press that follow must not add a sound.
                click(button(3, "paletteBtn"));
                screen->onFlaskEmpty();
                screen->onFinishButton();
                break;
        }
        // 0.3 s lets the end sound play, and its log line is then counted exactly, not as a
        // substring.
        wait(0.3f);
        EXPECT_TRUE(screen->isFinished());
        EXPECT_EQ(countLines(log, "playEffect HO_Win"), c.wins);
        EXPECT_EQ(countLines(log, "playEffect Minigames/MG_LooseSound"), c.losses);
        driver().stopCapturingLog();
        // One more second lets this ending's result come up before the next case opens a new
        // level.
        wait(1.0f);
    }
}

TEST_F(GameScreenTest, TheMinigamesButtonOpensNothingOnceTheLevelHasEnded) {
    Profile& profile = player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    passOpening();
    // With the hints gone, the minigames button shows, because a minigame is still available.
    screen->getBoard()->setHintsLeft(0);
    screen->updateHintCounter();
    ASSERT_TRUE(button(2, "minigamesBtn")->isVisible());
    // The level ends, and the checks below run in the 0.9 s pause before the result.
    click(button(3, "paletteBtn"));
    ASSERT_TRUE(screen->isFinished());
    // In the pause before the result.
    click(button(2, "minigamesBtn"));
    EXPECT_EQ(popupContainer(), nullptr) << "no selection over the finished level";
    EXPECT_TRUE(screen->isPaused());
    // A minigame win arriving after the end must not unpause the level.
    screen->onMinigameResult(true);
    EXPECT_TRUE(screen->isPaused()) << "a late minigame result does not let the level run";
    wait(1.0f);
    EXPECT_NE(resultPopup(), nullptr);
    // State 1 shows this counted as the picture's first ended play.
    EXPECT_EQ(profile.world.pictures["HarborDawn"].state, 1);
}

TEST_F(GameScreenTest, LeavingThroughTheExitConfirmationSavesTheDamageButNoReward) {
    Profile& profile = player(5, "USA", "HarborDawn");
    removeSave();
    ASSERT_NE(open(), nullptr);
    passOpening();
    // A brush stroke on bare canvas leaves a blot, which the board records at once.
    chooseTool(3);
    const Vec2 canvas = bareCanvas();
    driver().touchBegan(canvas);
    driver().stepFrames(1);
    driver().touchMoved(canvas + Vec2(30, 10));
    driver().stepFrames(1);
    driver().touchEnded(canvas + Vec2(30, 10));
    driver().stepFrames(2);
    ASSERT_EQ(level()->getDamageList().size(), 1u);
    EXPECT_EQ(screen->getToolBar()->getHighlighted(), RestoreToolSelector::toolForDefect(static_cast<int>(DefectKind::Blot)))
        << "the miss nudges the knife";

    const int32_t moneyBefore = profile.money;
    // Options pauses the level and records the game as the screen to return to.
    click(button(4, "Options"));
    OptionsScreen* options = optionsPanel();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_EQ(Settings::getInstance().getReturnScreen(), "game");
    // The exit button opens a confirmation in the top layer instead of leaving at once.
    click(options->getChildByName("exit"));
    ASSERT_TRUE(top->isConfirmationOpen());
    Node* yes = nullptr;
    // The Yes button sits one level below the confirmation layer's children, and the first one
    // found is taken.
    for (Node* child : top->getConfirmationLayer()->getChildren()) {
        yes = yes != nullptr ? yes : child->getChildByName("Yes");
    }
    ASSERT_NE(yes, nullptr);
    click(yes);
    // Leaving through the confirmation goes to the gallery and saves the recorded blot.
    EXPECT_TRUE(leftFor<GalleryScreen>());
    EXPECT_TRUE(saveExists());
    const PictureProgress& record = profile.world.pictures["HarborDawn"];
    EXPECT_EQ(record.damage.size(), 1u);
    // State stays 0 and money and story level are unchanged, because the play was neither ended
    // nor paid.
    EXPECT_EQ(record.state, 0);
    EXPECT_EQ(profile.money, moneyBefore);
    EXPECT_EQ(profile.storyLevel, 5);
}

}  // namespace

namespace {

// Debug mode is a global singleton, so every test that turns it on turns it off at its end. The
// sequence is fed only when the mode differs from `on`, so a call that already matches feeds
// nothing.
void setDebugMode(bool on) {
    if (DebugKeySequence::getInstance().isDebugMode() != on) {
        for (char c : std::string("klomber")) {
            DebugKeySequence::getInstance().feedDebugKey(c);
        }
    }
}

}  // namespace

TEST_F(GameScreenTest, TheOptionsPanelHoldsTheLevelUntilItIsClosed) {
    player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    passOpening();
    // A tool is chosen first so the check below can show that the options panel clears it.
    chooseTool(1);
    click(button(4, "Options"));
    OptionsScreen* options = optionsPanel();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_EQ(screen->getToolBar()->getCurrent(), 0) << "no tool under a popup";
    // The level's options layout has no profile section.
    EXPECT_EQ(options->getChildByName("profiles"), nullptr) << "the level's layout";
    // The clock is sampled after the panel opens; half a second later it has not moved.
    const float clock = screen->getElapsedTime();
    wait(0.5f);
    EXPECT_FLOAT_EQ(screen->getElapsedTime(), clock);
    saveShot("options");
    // The close button needs 0.2 s to take the panel away. After 0.3 s more the clock runs again.
    click(options->getChildByName("CloseButton"));
    wait(0.2f);
    EXPECT_FALSE(screen->isPaused());
    EXPECT_EQ(popupContainer(), nullptr);
    wait(0.3f);
    EXPECT_GT(screen->getElapsedTime(), clock);
}

TEST_F(GameScreenTest, DebugKeysSolveThePictureAndEraseAHintedItem) {
    // Debug mode must be on before the level opens, since the picture's name label is added then.
    setDebugMode(true);
    Profile& profile = player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    // The picture's name is shown at the bottom.
    auto* name = dynamic_cast<cocos2d::Label*>(screen->getChildren().back());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "HarborDawn");
    passOpening();

    // A: one item erased at once, for one drop.
    const float drops = screen->getFlask()->getAvailable();
    // Pressing and releasing A erases one item at once and pays for it.
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_A, true);
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_A, false);
    driver().stepFrames(2);
    EXPECT_EQ(screen->getBoard()->getItemsRestored(), 1);
    // The drop spent, and the erased item's drop back.
    EXPECT_NEAR(screen->getFlask()->getAvailable(), drops, 0.2f);
    EXPECT_GT(screen->getBoard()->getEarned(), 0.0f);

    // End: solved, won and ended.
    driver().stepFrames(8);
    // End solves the whole picture, wins with all three stars and ends the level.
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_END, true);
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_END, false);
    driver().stepFrames(2);
    EXPECT_TRUE(screen->isFinished());
    EXPECT_EQ(screen->countLitStars(), 3);
    wait(1.0f);
    ASSERT_NE(resultPopup(), nullptr);
    const PictureProgress& record = profile.world.pictures["HarborDawn"];
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.bestStars, 3);
    setDebugMode(false);
}

TEST_F(GameScreenTest, ALevelSolvedDuringItsOpeningStaysLocked) {
    // Debug mode is on before open() so End works during the opening.
    setDebugMode(true);
    player(5, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    // End is pressed during the opening, before input opens at 1.4 s.
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_END, true);
    driver().key(cocos2d::EventKeyboard::KeyCode::KEY_END, false);
    driver().stepFrames(2);
    ASSERT_TRUE(screen->isFinished());
    // Once the opening is over, the ended level stays paused and locked, and its result has come
    // up.
    passOpening();
    EXPECT_TRUE(screen->isPaused()) << "the opening does not unlock an ended level";
    EXPECT_TRUE(screen->getToolBar()->isLocked());
    EXPECT_NE(resultPopup(), nullptr);
    setDebugMode(false);
}

TEST_F(GameScreenTest, WithoutItsResultPanelTheLevelStillPaysSavesAndLeaves) {
    // A scratch folder holds the staged files that replace the game's own resources for this test.
    const fs::path overrides = fs::path(testing::Driver::scratchPath("no-result-panel"));
    fs::create_directories(overrides / "ui" / "LevelStatistic");
    {
        // The result panel's layout is replaced by one that holds only a node called "other". The
        // inner block closes the stream so the file is complete before the resources are staged.
        std::ofstream empty(overrides / "ui" / "LevelStatistic" / "ccnode.json");
        empty << R"({"nodes": [{"name": "other", "x": 0, "y": 0, "w": 10, "h": 10}]})";
    }
    screentest::useStagedResources(overrides.string());
    Profile& profile = player(5, "USA", "HarborDawn");
    removeSave();
    ASSERT_NE(open(), nullptr);
    passOpening();
    click(button(3, "paletteBtn"));
    // Without its panel the result opens no popup, but the level still saves and leaves for the
    // gallery.
    EXPECT_EQ(popupContainer(), nullptr);
    EXPECT_TRUE(leftFor<GalleryScreen>()) << "not stuck on a locked screen";
    EXPECT_TRUE(saveExists());
    EXPECT_EQ(profile.world.pictures["HarborDawn"].state, 1);
    // The test's resources are restored so later tests load the real result panel.
    boardtest::useResources();
}

TEST_F(GameScreenTest, AnIdlePlayerPastHalfwayIsPointedAtTheFinish) {
    Profile& profile = player(5, "USA", "HarborDawn");
    // Two items are left. Restoring one of them brings the player to the halfway point that the
    // idle hint waits for.
    restoredBefore(profile, {"steamship", "lighthouse"});
    ASSERT_NE(open(), nullptr);
    passOpening();
    // Panel 3 holds the finish button, so this panel is the one the pointer tints and pulses.
    Node* finish = screen->getHudRoot()->getChildByTag(3);
    // Reagent enough for a long wait.
    screen->getFlask()->addDrops(20.0f);
    const std::vector<std::string>& log = driver().captureLog();
    // 16 s idle with nothing restored logs no idle line.
    wait(16.0f);
    EXPECT_FALSE(screentest::hasLine(log, "Do nothing")) << "nothing restored yet";
    restore(item("steamship"));
    EXPECT_FALSE(screen->isFinished());
    // After one item is restored, the same idle wait logs "Do nothing".
    wait(16.0f);
    EXPECT_TRUE(screentest::hasLine(log, "Do nothing"));
    driver().stopCapturingLog();
    bool tinted = false;
    // Over 40 frames the panel's green falls below 200 at least once, which is the sign of the
    // tint.
    for (int frame = 0; frame < 40; ++frame) {
        driver().stepFrames(1);
        tinted = tinted || finish->getColor().g < 200;
    }
    EXPECT_TRUE(tinted);
    // After another second the pulses are over and the scale is back at 1.
    wait(1.0f);
    EXPECT_FLOAT_EQ(finish->getScale(), 1.0f) << "two pulses, then at rest";
}

// --- the in-game tutorials -------------------------------------------------------------------------

namespace {

// Adds helpers for the lesson flow. The lesson getters assume the level built a tutorials layer.
class GameTutorialsTest : public GameScreenTest {
protected:
    // Returns 0 when no lesson is open, and otherwise the open lesson's number.
    int openTutorial() const {
        TutorialScreen* open = screen->getTutorials()->getOpenTutorial();
        return open != nullptr ? open->getTutorialId() : 0;
    }

    // A drop on an item through the tool bar's spray.
    void spray(HiddenObject* it) {
        chooseTool(1);
        driver().tap(maskPoint(it));
        wait(0.3f);
        ASSERT_EQ(it->getState(), HiddenObjectState::Revealed) << it->getName();
    }

    // The 0.5 s at the end lets the next lesson open after the item is restored.
    void erase(HiddenObject* it) {
        chooseTool(toolFor(it->getKind()));
        for (int pass = 0; pass < 4 && it->getState() == HiddenObjectState::Revealed; ++pass) {
            rub(it, pass % 2 == 0 ? 8.0f : 5.0f);
        }
        ASSERT_EQ(it->getState(), HiddenObjectState::Restored) << it->getName();
        wait(0.5f);
    }

    // Whether the board ignores the player: a spray drop on bare canvas counts no miss.
    bool inputPaused(GameBoard* board) {
        const int32_t before = board->getMistakes();
        const int tool = screen->getToolBar()->getCurrent();
        board->selectTool(1);
        driver().tap(bareCanvas());
        wait(0.4f);
        board->selectTool(tool);
        return board->getMistakes() == before;
    }
};

TEST_F(GameTutorialsTest, TheIntroWalksThroughEveryToolAndEndsWithTheCuratorAndTheFinish) {
    Profile& profile = player(-1, "demo", "");
    // The intro clears these, so lesson 1 opens again although it is listed here.
    profile.shownTutorials = {1, 2, 6};
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(screen->getTutorials(), nullptr);
    RestoreToolSelector* tools = screen->getToolBar();
    // By 1.1 s, still inside the opening, lesson 1 is up. It allows only the spray and forces the
    // first item.
    wait(1.1f);
    EXPECT_EQ(openTutorial(), 1) << "shown again: the intro forgot the shown tutorials";
    EXPECT_EQ(tools->getAllowed(), 1) << "the spray only";
    EXPECT_EQ(screen->getBoard()->getForcedItem(), "kestrova");
    passOpening();

    HiddenObject* kestrova = item("kestrova");
    HiddenObject* headphones = item("headphones");
    HiddenObject* teacup = item("teacup");
    ASSERT_TRUE(kestrova != nullptr && headphones != nullptr && teacup != nullptr);

    // Each spray opens the lesson for the item's tool and allows only that tool; each erase moves
    // to the next lesson and the next forced item.
    spray(kestrova);
    EXPECT_EQ(openTutorial(), 2);
    EXPECT_EQ(tools->getAllowed(), 4) << "the knife for the blot";
    // Another tool's selection leaves the knife's tutorial open.
    screen->getTutorials()->onToolSelected(3);
    EXPECT_EQ(openTutorial(), 2);
    chooseTool(4);
    EXPECT_EQ(openTutorial(), 0);
    erase(kestrova);
    EXPECT_EQ(openTutorial(), 6);
    EXPECT_EQ(screen->getBoard()->getForcedItem(), "headphones");

    spray(headphones);
    EXPECT_EQ(openTutorial(), 3);
    EXPECT_EQ(tools->getAllowed(), 3) << "the brush for the scrape";
    erase(headphones);
    // Lesson 7 holds the board until a hint is used; the hint frees it and opens lesson 5.
    EXPECT_EQ(openTutorial(), 7);
    EXPECT_TRUE(inputPaused(screen->getBoard()));
    EXPECT_EQ(tools->getCurrent(), 1);
    EXPECT_TRUE(button(2, "HintBtn")->isEnabled());

    click(button(2, "HintBtn"));
    wait(2.0f);
    EXPECT_TRUE(screen->getBoard()->isHintShowing());
    EXPECT_FALSE(inputPaused(screen->getBoard()));
    EXPECT_EQ(openTutorial(), 5);

    spray(teacup);
    EXPECT_EQ(openTutorial(), 4);
    EXPECT_EQ(tools->getAllowed(), 2) << "the eraser for the dirt";
    erase(teacup);
    // After the last item, lesson 41 puts the curator in the chat place and enables only the
    // finish button.
    EXPECT_EQ(openTutorial(), 41);
    Node* chatPlace = screen->getHudRoot()->getChildByTag(1)->getChildByName("chat_place");
    ASSERT_NE(chatPlace, nullptr);
    EXPECT_EQ(chatPlace->getChildrenCount(), 1);
    EXPECT_FALSE(button(2, "HintBtn")->isEnabled());
    EXPECT_TRUE(button(3, "paletteBtn")->isEnabled());
    EXPECT_FALSE(screen->isFinished()) << "the intro has no win test";
    saveShot("curator");

    const std::vector<std::string>& log = driver().captureLog();
    // Finishing removes the curator without its close callback being logged, closes every lesson
    // and goes to the map.
    click(button(3, "paletteBtn"));
    EXPECT_TRUE(screen->isFinished());
    EXPECT_EQ(screen->getTutorials()->getOpenTutorial(), nullptr);
    EXPECT_EQ(chatPlace->getChildrenCount(), 0);
    EXPECT_FALSE(screentest::hasLine(log, "try to close Courator")) << "closed without its callback";
    driver().stopCapturingLog();
    EXPECT_TRUE(leftFor<MapScreen>());
}

TEST_F(GameTutorialsTest, ATwoStepLessonNeedsTwoClosingEventsAndIntroMissesPulseNothing) {
    const fs::path overrides = fs::path(testing::Driver::scratchPath("two-step-tutorials"));
    fs::create_directories(overrides / "tutorials");
    {
        // The staged tutorial_1 has two steps, so one closing event is not enough to close it.
        std::ofstream twoSteps(overrides / "tutorials" / "tutorial_1.xml");
        twoSteps << R"(<?xml version="1.0" encoding="utf-8"?>
<Items>
  <step x="125" y="508" alignx="r" aligny="t" dir="r" textid="1" nofader="1"/>
  <step x="300" y="300" alignx="r" aligny="t" dir="l" textid="2" nofader="1"/>
</Items>)";
    }
    screentest::useStagedResources(overrides.string());
    player(-1, "demo", "");
    ASSERT_NE(open(), nullptr);
    passOpening();
    ASSERT_EQ(openTutorial(), 1);
    GameTutorialsLayer* tutorials = screen->getTutorials();
    // closeTutorial returns true only when the lesson actually closes. The first event moves to
    // step 1, another lesson's number does nothing, and the second event for lesson 1 closes it.
    EXPECT_FALSE(tutorials->closeTutorial(1)) << "the first event advances it";
    EXPECT_EQ(openTutorial(), 1);
    EXPECT_EQ(tutorials->getOpenTutorial()->getCurrentStep(), 1);
    EXPECT_FALSE(tutorials->closeTutorial(2)) << "another number closes nothing";
    EXPECT_EQ(openTutorial(), 1);
    EXPECT_TRUE(tutorials->closeTutorial(1));
    EXPECT_EQ(openTutorial(), 0);

    // A miss in the intro starts no pulse on the hint panel, which is panel tag 2.
    tutorials->onMiss(Vec2(300, 300), ToolState::Sray);
    EXPECT_EQ(screen->getHudRoot()->getChildByTag(2)->getActionByTag(GameTutorialsLayer::kPulseTag), nullptr);
}

TEST_F(GameTutorialsTest, TheFirstKnifeMissShowsTheCutLessonAndItsMarker) {
    Profile& profile = player(0, "USA", "HarborDawn");
    // With the list cleared, lesson 9 is no longer marked as shown, so the first knife miss opens
    // it.
    profile.shownTutorials.clear();
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(screen->getTutorials(), nullptr);
    passOpening();
    chooseTool(4);
    const Vec2 canvas = bareCanvas();
    driver().touchBegan(canvas);
    driver().stepFrames(1);
    driver().touchMoved(canvas + Vec2(40, 0));
    driver().stepFrames(1);
    driver().touchEnded(canvas + Vec2(40, 0));
    driver().stepFrames(2);
    EXPECT_EQ(openTutorial(), 9);
    // The cut marker is added to the level and starts fully transparent.
    Node* marker = level()->getChildByName("cut_tutorial");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getOpacity(), 0);

    // Choosing the needle closes the lesson, and the marker then starts to pulse.
    chooseTool(5);
    EXPECT_EQ(openTutorial(), 0);
    // From half to full and back, for ever.
    int lowest = 255;
    int highest = 0;
    for (int frame = 0; frame < 50; ++frame) {
        driver().stepFrames(1);
        lowest = std::min<int>(lowest, marker->getOpacity());
        highest = std::max<int>(highest, marker->getOpacity());
    }
    EXPECT_LE(lowest, 135);
    EXPECT_GE(highest, 250);

    // A second knife miss: the lesson was had, no second marker.
    screen->getTutorials()->onMiss(canvas, ToolState::Knife);
    int markers = 0;
    for (Node* child : level()->getChildren()) {
        markers += child->getName() == "cut_tutorial" ? 1 : 0;
    }
    EXPECT_EQ(markers, 1);
    screen->getTutorials()->onDamageFixed(nullptr, canvas);
    EXPECT_EQ(level()->getChildByName("cut_tutorial"), nullptr);
}

TEST_F(GameTutorialsTest, AMissedDropPulsesTheHintPanelUntilTheNextHit) {
    // At story level 2 a missed drop pulses the hint panel.
    player(2, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    passOpening();
    Node* hintPanel = screen->getHudRoot()->getChildByTag(2);
    chooseTool(1);
    driver().tap(bareCanvas());
    wait(0.5f);
    EXPECT_NE(hintPanel->getActionByTag(GameTutorialsLayer::kPulseTag), nullptr);
    ASSERT_FALSE(level()->getItems().empty());
    // The first item in the map is hit by a spray tap on its mask point, and that hit stops the
    // pulse.
    HiddenObject* target = level()->getItems().begin()->second;
    driver().tap(maskPoint(target));
    wait(0.3f);
    EXPECT_EQ(hintPanel->getActionByTag(GameTutorialsLayer::kPulseTag), nullptr);
    // Once the pulse stops, the panel's scale is back at 1.
    EXPECT_FLOAT_EQ(hintPanel->getScale(), 1.0f);
}

TEST_F(GameTutorialsTest, AStoppedHintPulseLeavesThePanelWhite) {
    // The pulse is stopped by a hit and by a shown hint, wherever its tint happens to be.
    for (const bool byHint : {false, true}) {
        SCOPED_TRACE(byHint ? "a hint" : "a hit");
        // Each pass builds a fresh profile and reopens the level.
        player(2, "USA", "HarborDawn");
        ASSERT_NE(open(), nullptr);
        passOpening();
        Node* hintPanel = screen->getHudRoot()->getChildByTag(2);
        chooseTool(1);
        driver().tap(bareCanvas());
        wait(0.4f);
        ASSERT_NE(hintPanel->getActionByTag(GameTutorialsLayer::kPulseTag), nullptr);
        // Halfway through the flush.
        for (int frame = 0; frame < 60 && hintPanel->getColor().g > 180; ++frame) {
            driver().stepFrames(1);
        }
        ASSERT_LT(hintPanel->getColor().g, 255) << "the pulse tints the panel";
        if (byHint) {
            click(button(2, "HintBtn"));
            wait(1.0f);
        } else {
            driver().tap(maskPoint(level()->getItems().begin()->second));
            wait(0.3f);
        }
        ASSERT_EQ(hintPanel->getActionByTag(GameTutorialsLayer::kPulseTag), nullptr);
        // Two frames after the pulse stops, the panel must be back to plain white.
        driver().stepFrames(2);
        EXPECT_EQ(hintPanel->getColor(), cocos2d::Color3B::WHITE);
    }
}

TEST_F(GameTutorialsTest, TheFlyLessonHoldsTheBoardUntilTheFlyIsSwatted) {
    // At story level 1 the fly lesson, number 8, opens 2.2 s in and holds the board.
    player(1, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    auto* fly = dynamic_cast<FlyNode*>(screen->getChildByName("flyNode"));
    ASSERT_NE(fly, nullptr);
    wait(2.2f);
    EXPECT_EQ(openTutorial(), 8);
    EXPECT_TRUE(inputPaused(screen->getBoard()));
    wait(1.2f);
    ASSERT_NE(fly->getFly(), nullptr);
    // The fly is tapped at its world position, converted through its parent.
    driver().tap(fly->getFly()->getParent()->convertToWorldSpace(fly->getFly()->getPosition()));
    driver().stepFrames(3);
    EXPECT_EQ(screen->getBoard()->getFliesKilled(), 1);
    // Swatting the fly closes the lesson and frees the board.
    EXPECT_EQ(openTutorial(), 0);
    EXPECT_FALSE(inputPaused(screen->getBoard()));
}

TEST_F(GameTutorialsTest, ABrokenLessonFileNeitherHoldsTheBoardNorBlocksTheNextLesson) {
    const fs::path overrides = fs::path(testing::Driver::scratchPath("broken-tutorials"));
    fs::create_directories(overrides / "tutorials");
    {
        std::ofstream broken(overrides / "tutorials" / "tutorial_8.xml");
        // tutorial_8.xml is cut off mid-tag, so it cannot be parsed.
        broken << "<Items><step x=";
    }
    screentest::useStagedResources(overrides.string());
    player(1, "USA", "HarborDawn");
    ASSERT_NE(open(), nullptr);
    wait(3.5f);
    // The broken lesson never opens and the board is not held.
    EXPECT_EQ(openTutorial(), 0);
    EXPECT_FALSE(inputPaused(screen->getBoard())) << "nothing would ever let the board go";
    // showTutorial(2) still opens the next lesson and reports success.
    EXPECT_TRUE(screen->getTutorials()->showTutorial(2));
    EXPECT_EQ(openTutorial(), 2);
    // The default resources are restored for the tests that follow.
    boardtest::useResources();
}

}  // namespace
