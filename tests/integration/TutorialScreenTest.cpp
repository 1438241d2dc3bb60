/*
 * Integration tests for the tutorial popup: each test shows a tutorial from an XML file under a
 * holder node at the screen centre, then drives frames and taps through the test driver. The
 * checks cover step order, positions, arrow turns, whether taps pass through, closing and cleanup.
 * SetUpTestSuite writes the fixture's override files once, SetUp gives each test a fresh user and
 * a white scene that counts the touches reaching it, and show() presents a tutorial. The counter
 * closed records each run of the close callback, so tests can prove it runs exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

#include "Profile.h"
#include "Settings.h"
#include "UserData.h"
#include "ui/TutorialScreen.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Director;
using cocos2d::RefPtr;
using cocos2d::Vec2;

// The number of frames the tests step as the two-second wait before a step accepts a tap.
constexpr int kTwoSeconds = 120;

// Tutorial files of our own, in a folder searched before the staged tree.
class TutorialScreenTest : public ::testing::Test {
protected:
    // Runs once for the whole suite; remove_all first, so files left by an earlier run cannot
    // change what the tests read.
    static void SetUpTestSuite() {
        overrides = testing::Driver::scratchPath("tutorial-overrides");
        fs::remove_all(overrides);
        fs::create_directories(fs::path(overrides) / "tutorials");
        // Three steps: the first aligned to the left and bottom edges, the second to the right and
        // top with nofader, the third with dir "c" and no alignment, so it is placed from the
        // centre.
        write(901,
              "<Items>\n"
              "  <step x=\"100\" y=\"50\" alignx=\"l\" aligny=\"b\" dir=\"u\" textid=\"1\"/>\n"
              "  <step x=\"100\" y=\"50\" alignx=\"r\" aligny=\"t\" dir=\"ld\" textid=\"2\" nofader=\"1\"/>\n"
              "  <step x=\"-30\" y=\"40\" dir=\"c\" textid=\"3\"/>\n"
              "</Items>\n");
        // Element names other than step still count as steps, and the first carries an empty
        // transparentClick; the pass-through test expects this tutorial not to block touches.
        write(902,
              "<Items><a dir=\"l\" textid=\"1\" transparentClick=\"\"/><b dir=\"r\" textid=\"2\"/></Items>");
        // Single-quoted values, an upper-case "L", aligny "d" and no textid, for the exact-match
        // alignment test.
        write(903, "<Items><step x='1' y='2' alignx='L' aligny='d'/></Items>");
        write(904, "<Items><step x=\"0\" y=\"0\" dir=\"l\" textid=\"1\" transparentClick=\"1\"/></Items>");
        // Files 910 to 913 are the unreadable cases: an unclosed step, an empty file, a root other
        // than Items, and text cut short by the explicit length of 18 bytes.
        write(910, "<Items><step x=\"1\" y=\"2\"></Items>");
        write(911, "");
        write(912, "<Steps><step x=\"1\"/></Steps>");
        write(913, std::string("\xEF\xBB\xBF<Items><step x=\"1\"", 18));
    }

    // Binary mode writes the bytes unchanged, which keeps the leading bytes and the cut-short
    // length of file 913 exact.
    static void write(int number, const std::string& text) {
        std::ofstream(fs::path(overrides) / "tutorials" / ("tutorial_" + std::to_string(number) + ".xml"),
                      std::ios::binary)
            << text;
    }

    // Resets UserData and creates a user before each test, so shownTutorials starts empty and the
    // expectations on shown() hold.
    void SetUp() override {
        screentest::useStagedResources(overrides);
        screentest::loadEnglishTexts();
        UserData::getInstance() = UserData{};
        Settings::getInstance().createUser(u"Ann");
        white.open();
    }

    // A tutorial shown the way the map shows one: created, shown, then added to the screen at (0, 0)
    // of a layer standing at the centre.
    TutorialScreen* show(int number) {
        // The holder stands at (640, 405), the centre, so step positions are relative to it; the
        // tests subtract 640 and 405 from edge distances for that reason.
        holder = cocos2d::Node::create();
        holder->setPosition(640, 405);
        white.scene->addChild(holder);
        TutorialScreen* tutorial = TutorialScreen::create();
        tutorial->showTutorial(number, [this] { ++closed; });
        holder->addChild(tutorial);
        // One frame lets the freshly added tutorial run before any check.
        driver().stepFrames(1);
        return tutorial;
    }

    testing::Driver& driver() { return testing::Driver::get(); }
    // The current user's list of shown tutorial numbers; showTutorial appends to it even when the
    // file cannot be loaded.
    std::vector<int32_t>& shown() { return Settings::getInstance().getCurrentUser().shownTutorials; }

    static std::string overrides;
    screentest::WhiteScene white;
    cocos2d::Node* holder = nullptr;
    int closed = 0;
};

std::string TutorialScreenTest::overrides;

TEST_F(TutorialScreenTest, StepsShowInOrderOneTapAtATimeAndTheTutorialIsRecorded) {
    // The returned log vector is read until stopCapturingLog is called.
    const std::vector<std::string>& log = driver().captureLog();
    TutorialScreen* tutorial = show(901);
    EXPECT_EQ(tutorial->getTutorialId(), 901);
    EXPECT_EQ(shown(), std::vector<int32_t>{901});
    ASSERT_EQ(tutorial->getSteps().size(), 3u);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);

    // A tap in the first two seconds is swallowed and does nothing.
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    EXPECT_EQ(white.touches, 0);

    for (int step = 1; step <= 2; ++step) {
        driver().stepFrames(kTwoSeconds);
        // After 120 frames the step accepts a tap; the tap advances it and the wait starts again.
        EXPECT_TRUE(tutorial->isStepReady());
        driver().tap(Vec2(640, 405));
        driver().stepFrames(1);
        EXPECT_EQ(tutorial->getCurrentStep(), step);
        EXPECT_FALSE(tutorial->isStepReady());
        // The dim sprite follows the step: the second step says "nofader".
        EXPECT_EQ(tutorial->getDimBackground()->isVisible(), step != 1) << step;
    }
    // Thirty frames let the step fades finish: step 0 has faded out and step 2 is fully shown.
    driver().stepFrames(30);
    EXPECT_EQ(tutorial->getSteps()[0]->getOpacity(), 0);
    EXPECT_EQ(tutorial->getSteps()[2]->getOpacity(), 255);

    driver().stepFrames(kTwoSeconds);
    driver().tap(Vec2(640, 405));
    driver().stepFrames(3);
    EXPECT_EQ(closed, 1);
    // The final tap closes the tutorial: within three frames it is removed from the holder and
    // destroyed.
    EXPECT_EQ(holder->getChildrenCount(), 0);
    EXPECT_TRUE(screentest::hasLine(log, "=== TutorialScreen::~TutorialScreen ==="));
    driver().stopCapturingLog();
    // With the tutorial gone its touch listener is gone too, so the next tap reaches the scene.
    EXPECT_EQ(white.touches, 0);
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, 1);
}

TEST_F(TutorialScreenTest, StepsStandWhereTheirAlignmentsSayAndArrowsTurnByTheirDirection) {
    TutorialScreen* tutorial = show(901);
    const std::vector<cocos2d::Node*>& steps = tutorial->getSteps();
    ASSERT_EQ(steps.size(), 3u);
    // "l"/"b": from the left and bottom edges; "r"/"t": from the right and top, inwards; none: centre.
    EXPECT_EQ(steps[0]->getPosition(), Vec2(100 - 640, 50 - 405));
    EXPECT_EQ(steps[1]->getPosition(), Vec2(640 - 100, 405 - 50));
    EXPECT_EQ(steps[2]->getPosition(), Vec2(-30, 40));
    // The tag tells the dimmed steps from the nofader one.
    EXPECT_EQ(steps[0]->getTag(), TutorialScreen::kDimmedStepTag);
    EXPECT_EQ(steps[1]->getTag(), TutorialScreen::kUndimmedStepTag);

    cocos2d::Node* upArrow = steps[0]->getChildByName("tut_arrow");
    EXPECT_FLOAT_EQ(upArrow->getRotation(), 135.0f);
    EXPECT_EQ(upArrow->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(upArrow->getPosition(), Vec2(0, 0));
    EXPECT_EQ(upArrow->getNumberOfRunningActions(), 1);
    auto* upText = dynamic_cast<cocos2d::Label*>(steps[0]->getChildByName("text"));
    ASSERT_NE(upText, nullptr);
    // Tutorial 901 has no texts: the key shows, lower-cased.
    EXPECT_EQ(upText->getString(), "tutorials.tutorial-901_1");
    EXPECT_EQ(upText->getHorizontalAlignment(), cocos2d::TextHAlignment::LEFT);
    // With the arrow pointing up, the text sits well below it and starts at the arrow's x.
    EXPECT_LT(upText->getPositionY(), -160.0f);
    EXPECT_FLOAT_EQ(upText->getPositionX(), 0.0f);

    cocos2d::Node* diagonal = steps[1]->getChildByName("tut_arrow");
    EXPECT_FLOAT_EQ(diagonal->getRotation(), 0.0f);
    auto* diagonalText = dynamic_cast<cocos2d::Label*>(steps[1]->getChildByName("text"));
    EXPECT_EQ(diagonalText->getHorizontalAlignment(), cocos2d::TextHAlignment::RIGHT);
    EXPECT_GT(diagonalText->getPositionX(), 90.0f);
    EXPECT_GT(diagonalText->getPositionY(), 90.0f);

    // "c": no arrow, the text where the description puts it.
    EXPECT_FALSE(steps[2]->getChildByName("tut_arrow")->isVisible());
    EXPECT_FALSE(steps[2]->getChildByName("tut_back")->isVisible());
}

// Unknown directions such as "x" turn like "d" (315), and "", "lr" and the pair "rd"/"dr" all give
// 270; two-letter pairs match in either order.
TEST_F(TutorialScreenTest, EveryDirectionTurnsTheArrowAsTheTableSays) {
    struct Case {
        const char* dir;
        float rotation;
    };
    const Case cases[] = {{"l", 45},   {"u", 135},  {"r", 225},  {"d", 315}, {"x", 315},
                          {"ld", 0},   {"dl", 0},   {"lu", 90},  {"ul", 90}, {"ru", 180},
                          {"ur", 180}, {"rd", 270}, {"dr", 270}, {"", 270},  {"lr", 270}};
    std::string items = "<Items>";
    for (const Case& c : cases) {
        items += std::string("<s dir=\"") + c.dir + "\" textid=\"1\"/>";
    }
    write(920, items + "</Items>");
    // Drops FileUtils' cached lookups, so the file written here in the test is found rather than a
    // stale result.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    TutorialScreen* tutorial = show(920);
    ASSERT_EQ(tutorial->getSteps().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(tutorial->getSteps()[i]->getChildByName("tut_arrow")->getRotation(),
                        cases[i].rotation)
            << '"' << cases[i].dir << '"';
    }
}

// Covers malformed, empty, wrong-root and cut-short files and 999, for which no file exists.
TEST_F(TutorialScreenTest, ABrokenEmptyOrMissingFileIsLoggedAndClosesAtOnceLeavingNothing) {
    struct Case {
        int number;
        const char* why;
    };
    const Case cases[] = {
        {910, "malformed"}, {911, "empty"}, {912, "no Items root"}, {913, "truncated"}, {999, "missing"}};
    cocos2d::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const Case& c : cases) {
        closed = 0;
        shown().clear();
        // Taken before showing, so a listener left behind by the failed tutorial would change the
        // count.
        const size_t listeners = dispatcher->getListenerCount();
        const std::vector<std::string>& log = driver().captureLog();
        // Closed at once, inside showTutorial: the popup is freed as soon as it has run a frame.
        holder = cocos2d::Node::create();
        holder->setPosition(640, 405);
        white.scene->addChild(holder);
        TutorialScreen* tutorial = TutorialScreen::create();
        // A failed load closes inside showTutorial: the callback has run and the popup is closing
        // before it is even added.
        tutorial->showTutorial(c.number, [this] { ++closed; });
        EXPECT_TRUE(tutorial->getSteps().empty()) << c.why;
        EXPECT_TRUE(tutorial->isClosing()) << c.why;
        EXPECT_EQ(closed, 1) << c.why;
        holder->addChild(tutorial);
        EXPECT_EQ(shown(), std::vector<int32_t>{c.number}) << c.why;
        const std::string start = "Load tutorials/tutorial_" + std::to_string(c.number) + ".xml list: ";
        // Each failure logs exactly one line beginning with the path and "list: ".
        EXPECT_EQ(screentest::countLinesStartingWith(log, start), 1) << c.why;
        driver().stepFrames(3);
        EXPECT_EQ(holder->getChildrenCount(), 0) << c.why;
        EXPECT_EQ(dispatcher->getListenerCount(), listeners) << c.why;
        EXPECT_TRUE(screentest::hasLine(log, "=== TutorialScreen::~TutorialScreen ===")) << c.why;
        driver().stopCapturingLog();
        // Removes the holder so each case starts from an empty scene.
        holder->removeFromParent();
    }
}

// Tutorial 902 has two steps: both early taps reach the scene, each queues one advance, and once
// the wait is over the two advances end the tutorial.
TEST_F(TutorialScreenTest, APassThroughTutorialLetsTapsThroughAndEachTapSchedulesOneAdvance) {
    TutorialScreen* tutorial = show(902);
    EXPECT_FALSE(tutorial->isBlockingTouches());
    EXPECT_FALSE(tutorial->hasCloseSound());
    // Two taps before the step is ready: both reach the scene, and two steps pass once 2 s are up.
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, 2);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    driver().stepFrames(kTwoSeconds + 2);
    EXPECT_EQ(closed, 1);
}

// A pass-through tutorial that asks for a tap on a button: that tap moves it on at once, read or not,
// and reaches the button; a tap beside the button keeps the step's wait.
TEST_F(TutorialScreenTest, ThePassThroughTapATutorialAsksForMovesItOnAtOnce) {
    struct Case {
        const char* name;
        Vec2 tap;
        bool atOnce;
    };
    const Case cases[] = {
        {"on the button", Vec2(120, 700), true},
        {"beside the button", Vec2(300, 700), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        white.touches = 0;
        closed = 0;
        cocos2d::Node* button = cocos2d::Node::create();
        button->setContentSize(cocos2d::Size(100, 60));
        button->setPosition(70, 670);
        white.scene->addChild(button);
        TutorialScreen* tutorial = show(904);
        tutorial->askForTapOn(button);
        // Holds a reference so the tutorial outlives its removal and getParent can still be asked.
        RefPtr<TutorialScreen> kept(tutorial);
        driver().stepFrames(30);
        // Thirty frames is well inside the two-second wait, so the step is not yet ready when the
        // tap comes.
        ASSERT_FALSE(tutorial->isStepReady());
        driver().tap(c.tap);
        driver().stepFrames(3);
        EXPECT_EQ(white.touches, 1);
        EXPECT_EQ(closed, c.atOnce ? 1 : 0);
        EXPECT_EQ(kept->getParent() == nullptr, c.atOnce);
        // A tap beside the button still ends the single step once the wait is over; either way the
        // callback runs just once.
        driver().stepFrames(kTwoSeconds);
        EXPECT_EQ(closed, 1) << "the tap moves the tutorial on once";
        EXPECT_EQ(kept->getParent(), nullptr);
        holder->removeFromParent();
        button->removeFromParent();
    }
}

TEST_F(TutorialScreenTest, UnderManualAdvanceTapsPassAndOnlyTheOwnerMovesOn) {
    TutorialScreen* tutorial = show(901);
    // Under manual advance, taps pass to the scene and never advance the step, even after the
    // wait.
    tutorial->setManualAdvance(true);
    driver().stepFrames(kTwoSeconds);
    driver().tap(Vec2(640, 405));
    driver().stepFrames(kTwoSeconds);
    EXPECT_EQ(white.touches, 1);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    // nextStep returns true while a further step is shown and false when it closes past the last
    // one.
    EXPECT_TRUE(tutorial->nextStep());
    EXPECT_TRUE(tutorial->nextStep());
    EXPECT_FALSE(tutorial->nextStep());
    EXPECT_EQ(closed, 1);
    // Asked again after the end: the close callback does not run twice.
    EXPECT_FALSE(tutorial->nextStep());
    EXPECT_EQ(closed, 1);
}

TEST_F(TutorialScreenTest, OnlyExactOneLetterAlignmentsCount) {
    TutorialScreen* tutorial = show(903);
    ASSERT_EQ(tutorial->getSteps().size(), 1u);
    // "L" is not "l": x stays from the centre; "d" is the bottom edge.
    EXPECT_EQ(tutorial->getSteps()[0]->getPosition(), Vec2(1, 2 - 405));
    // No text id: no text and no backing.
    EXPECT_FALSE(tutorial->getSteps()[0]->getChildByName("text")->isVisible());
}

TEST_F(TutorialScreenTest, EveryTutorialOfTheGameHasSteps) {
    const std::string folder = std::string(KESTROVA_RESOURCE_DIR) + "/res/tutorials";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // stoi reads the digits after "tutorial_" and stops at ".xml".
        const int number = std::stoi(name.substr(std::string("tutorial_").size()));
        const std::vector<std::string>& log = driver().captureLog();
        TutorialScreen* tutorial = show(number);
        EXPECT_FALSE(tutorial->getSteps().empty()) << name;
        // Every step's text is in the text table: none shows its key instead.
        for (cocos2d::Node* step : tutorial->getSteps()) {
            auto* text = dynamic_cast<cocos2d::Label*>(step->getChildByName("text"));
            ASSERT_NE(text, nullptr) << name;
            if (text->isVisible()) {
                // A text starting with "tutorials." would be a key shown in place of a missing
                // entry.
                EXPECT_NE(text->getString().rfind("tutorials.", 0), 0u) << name << ": " << text->getString();
            }
        }
        // Any line starting with "Load " would mean the game's file failed to load.
        EXPECT_EQ(screentest::countLinesStartingWith(log, "Load "), 0) << name;
        driver().stopCapturingLog();
        holder->removeFromParent();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
