/*
 * Launches the real game delegate once, in SetUpTestSuite, over a temporary resource tree and a
 * saved store holding one windowed player without packs. Each test then inspects that same running
 * game through the shared driver: the window and its resolution, the loaded player, texts and
 * packs, registered node classes, keyboard input, Alt+Enter, focus loss, going to the background,
 * close requests and resizing. Because all tests share one game and one window, several end by
 * undoing what they changed, and later tests expect a windowed player. launchLog holds the log
 * lines written during the launch; other tests capture the log afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "InProcessGame.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Image.h"

#include "DebugKeySequence.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "ui/FactoryNodeRegistry.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Director;
using Key = cocos2d::EventKeyboard::KeyCode;

// KESTROVA_TEST_DATA_DIR comes from the build; relative is a path under it.
std::string fixture(const std::string& relative) {
    return std::string(KESTROVA_TEST_DATA_DIR) + "/" + relative;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Exact match of a whole log line.
bool hasLine(const std::vector<std::string>& log, const std::string& line) {
    for (const std::string& l : log) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// Substring match, for lines whose exact wording the test does not fix.
bool hasLineContaining(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& l : log) {
        if (l.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A real resource tree and a real XDG data folder, both temporary, with a saved windowed player
// whose profile holds no pack yet; then the real delegate launched on them. The delegate makes its
// own window: the driver's is dropped first.
class AppStartTest : public ::testing::Test {
protected:
    // Copies the basic pack and the start texts from the fixtures, writes the language file and
    // creates the icon. A failing ASSERT here returns early and leaves launched false, so each
    // test's SetUp fails.
    static void SetUpTestSuite() {
        const fs::path resources = testing::Driver::scratchPath("app-start-resources");
        fs::create_directories(resources / "res" / "Scenes");
        fs::create_directories(resources / "res" / "texts");
        for (const char* name : {"packs.xml", "pack.xml", "texts-en.xml"}) {
            fs::copy_file(fixture(std::string("packs/basic/") + name), resources / "res" / "Scenes" / name);
        }
        fs::copy_file(fixture("texts/start/texts-en.xml"), resources / "res" / "texts" / "texts-en.xml");
        std::ofstream(resources / "res" / "lang", std::ios::binary) << "en";
        // 16 by 16 RGBA pixels, four bytes each, 1024 bytes all set alike.
        std::vector<unsigned char> pixels(16 * 16 * 4, 200);
        cocos2d::RefPtr<cocos2d::Image> icon = cocos2d::Image::create();
        ASSERT_TRUE(icon->initWithRawData(pixels.data(), pixels.size(), 16, 16));
        ASSERT_TRUE(icon->saveToFile((resources / "res" / "icon.png").string()));

        game = std::make_unique<testing::InProcessGame>("app-start", resources.string());
        // The saved store: one windowed player without packs.
        ASSERT_TRUE(game->savePlayer(u"Ann", [](Profile& ann) {
            ann.money = 250;
            ann.packs.clear();
            ann.world = WorldProgress{};
        }));

        auto& driver = testing::Driver::get();
        // The copy is taken right after launch, before any frame is stepped, so launchLog ends
        // with the launch.
        const std::vector<std::string>& log = driver.captureLog();
        launched = game->launch();
        launchLog = log;
        driver.stepFrames(2);
    }

    // Runs once after the last test, ending the shared game.
    static void TearDownTestSuite() { game.reset(); }

    // Each test stops at once when the shared launch failed.
    void SetUp() override { ASSERT_TRUE(launched); }

    testing::Driver& driver() { return testing::Driver::get(); }
    cocos2d::GLViewImpl* view() { return driver().view(); }
    std::string savePath(const std::string& name) { return Settings::getInstance().getWritablePath() + name; }

    // Static so that every test sees the one launched game and its launch log.
    static std::unique_ptr<testing::InProcessGame> game;
    static bool launched;
    static std::vector<std::string> launchLog;
};

std::unique_ptr<testing::InProcessGame> AppStartTest::game;
bool AppStartTest::launched = false;
std::vector<std::string> AppStartTest::launchLog;

TEST_F(AppStartTest, AWindowedProfileOpensA1280x810WindowTitledKestrova) {
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->getViewName(), "Kestrova");
    EXPECT_FALSE(view()->isFullscreen());
    EXPECT_EQ(view()->getFrameSize().width, 1280.0f);
    EXPECT_EQ(view()->getFrameSize().height, 810.0f);
    EXPECT_EQ(view()->getDesignResolutionSize().width, 1280.0f);
    EXPECT_EQ(view()->getDesignResolutionSize().height, 810.0f);
    EXPECT_EQ(view()->getResolutionPolicy(), cocos2d::ResolutionPolicy::SHOW_ALL);
    // One frame every sixtieth of a second.
    EXPECT_FLOAT_EQ(Director::getInstance()->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
    // The window was given the program's icon: no complaint about it.
    EXPECT_FALSE(hasLineContaining(launchLog, "icon")) << "icon";
}

TEST_F(AppStartTest, TheSavedPlayerTheTextsAndThePacksAreLoaded) {
    const Profile& ann = Settings::getInstance().getCurrentUser();
    EXPECT_EQ(UserData::getInstance().currentUserName, u"Ann");
    EXPECT_EQ(ann.money, 250);
    ASSERT_EQ(ann.packs.size(), 1u);
    EXPECT_EQ(ann.packs[0].packVersion, "7");
    EXPECT_EQ(ann.world.pictures.size(), 3u);
    EXPECT_EQ(TextTable::getInstance().getText("ui", "exit_game_confirm"), "Close the museum for today?");
    EXPECT_EQ(TextTable::getInstance().lookup("ProgressMessages.progress_1"), "Beta is open.");
    // The texts come before the packs, which merge theirs into them.
    size_t texts = launchLog.size();
    // Both indices start at the log's size, meaning not found. texts takes the first "loadTexts"
    // line and packs the last pack load; packs below the size proves a pack load happened.
    size_t packs = launchLog.size();
    for (size_t i = 0; i < launchLog.size(); ++i) {
        if (launchLog[i] == "loadTexts" && texts == launchLog.size()) {
            texts = i;
        }
        if (launchLog[i] == "DataPackReader load") {
            packs = i;
        }
    }
    EXPECT_LT(texts, packs);
    EXPECT_LT(packs, launchLog.size());
}

// Descriptions can name the game's own node classes once the launch has run.
TEST_F(AppStartTest, TheLaunchRegistersTheNodeClassesForTheDescriptions) {
    // Names looked up in the registry the launch fills.
    for (const char* name : {"RestoreToolSelector", "FlaskLiquid"}) {
        EXPECT_NE(FactoryNodeRegistry::getInstance().find(name), nullptr) << name;
    }
}

TEST_F(AppStartTest, TypedKeysReachTheDelegateThroughItsKeyboardListener) {
    const bool before = DebugKeySequence::getInstance().isDebugMode();
    // Typing this key sequence toggles debug mode. The test compares with the state before, so it
    // holds whatever earlier tests left, and display stats must follow the mode.
    for (const Key key :
         {Key::KEY_X, Key::KEY_K, Key::KEY_L, Key::KEY_O, Key::KEY_M, Key::KEY_B, Key::KEY_E, Key::KEY_R}) {
        driver().key(key, true);
        driver().key(key, false);
        driver().stepFrames(1);
    }
    EXPECT_NE(DebugKeySequence::getInstance().isDebugMode(), before);
    EXPECT_EQ(Director::getInstance()->isDisplayStats(), DebugKeySequence::getInstance().isDebugMode());
}

TEST_F(AppStartTest, AltEnterSwitchesToFullScreenAndOutAsTheScreenAllows) {
    // The first switch goes to full screen keeping the design width; the second, below, returns to
    // the window.
    driver().altEnter();
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().fullscreen);
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_TRUE(view()->isFullscreen());
    EXPECT_EQ(view()->getDesignResolutionSize().width, 1280.0f);

    // The driver's screen holds a window of the design size (offscreen has no edges, the fallback X
    // server is 1920 x 1080); smaller screens have tests of their own (WindowSizeRuleTest).
    driver().altEnter();
    EXPECT_FALSE(Settings::getInstance().getCurrentUser().fullscreen);
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(view()->isFullscreen());
    EXPECT_EQ(view()->getFrameSize().width, 1280.0f);
    EXPECT_EQ(view()->getFrameSize().height, 810.0f);
    EXPECT_EQ(view()->getResolutionPolicy(), cocos2d::ResolutionPolicy::SHOW_ALL);
}

// Alt let go where the window never heard it: the platform knows it is up, so Enter alone leaves the
// window as it is and does not switch it.
TEST_F(AppStartTest, EnterAloneLeavesTheWindowAsItIsWhateverBecameOfAnEarlierAlt) {
    struct Case {
        const char* what;
        std::function<void()> altGone;
    };
    // Two ways Alt's release can escape the window's key handling.
    const Case cases[] = {
        {"its release never heard",
         [&] {
             driver().key(Key::KEY_ALT, true);
             driver().stepFrames(1);
             driver().releaseUnheard(Key::KEY_ALT);
         }},
        {"the window lost the keyboard while Alt was held",
         [&] {
             driver().key(Key::KEY_ALT, true);
             driver().stepFrames(1);
             driver().focusLost();
             driver().stepFrames(1);
             driver().releaseUnheard(Key::KEY_ALT);
             driver().focusGained();
             driver().stepFrames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts windowed.
        ASSERT_FALSE(view()->isFullscreen());
        c.altGone();
        // Keypad Enter alone, without Alt as the window last saw it.
        driver().key(Key::KEY_KP_ENTER, true);
        driver().key(Key::KEY_KP_ENTER, false);
        driver().stepFrames(2);
        EXPECT_FALSE(Settings::getInstance().getCurrentUser().fullscreen);
        EXPECT_FALSE(view()->isFullscreen());
        // Puts the window back if it switched anyway, so a failure in one case does not carry into
        // the next or into later tests.
        if (view()->isFullscreen()) {
            driver().altEnter();
        }
    }
    // Alt+Enter still switches, there and back.
    driver().altEnter();
    EXPECT_TRUE(view()->isFullscreen());
    driver().altEnter();
    EXPECT_FALSE(view()->isFullscreen());
}

TEST_F(AppStartTest, FocusLossPausesTheGameAndItsReturnResumesIt) {
    // captureLog gives the live log, so lines written during each step are checked after it.
    std::vector<std::string>& log = driver().captureLog();
    driver().focusLost();
    driver().stepFrames(1);
    EXPECT_TRUE(hasLine(log, "\t* LostFocus"));
    EXPECT_TRUE(Director::getInstance()->isPaused());
    driver().focusGained();
    driver().stepFrames(1);
    EXPECT_TRUE(hasLine(log, "\t* ResumeFocus"));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
}

TEST_F(AppStartTest, EnteringTheBackgroundSavesThePlayersProgress) {
    // Changed only in memory, so finding 4321 on disk below shows the background step saved it.
    Settings::getInstance().getCurrentUser().money = 4321;
    std::vector<std::string>& log = driver().captureLog();
    driver().minimize();
    driver().stepFrames(1);
    EXPECT_TRUE(hasLine(log, "\t* applicationDidEnterBackground"));
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_TRUE(Director::getInstance()->isAnimationStopped());

    // The running UserData is copied, replaced by an empty one, reloaded from disk and checked,
    // then restored so later tests see the running state.
    const UserData running = UserData::getInstance();
    UserData::getInstance() = UserData{};
    UserDataIO::loadUserData();
    EXPECT_EQ(UserData::getInstance().profiles.at(u"Ann").money, 4321);
    // The primary and secondary save files must be identical byte for byte.
    EXPECT_EQ(readText(savePath("UserData.bin")), readText(savePath("UserDataSecondary.bin")));
    UserData::getInstance() = running;

    // Restoring must resume both the game and its animation.
    driver().restore();
    driver().stepFrames(1);
    EXPECT_TRUE(hasLine(log, "\t* applicationWillEnterForeground"));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
}

// Closing the window never ends the game by itself: the close is discarded.
TEST_F(AppStartTest, ACloseRequestIsDiscardedAndTheLoopGoesOn) {
    // Frames counted before the close request, to show the loop keeps stepping after it.
    const unsigned int frames = Director::getInstance()->getTotalFrames();
    driver().closeRequest();
    driver().stepFrames(3);
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    EXPECT_FALSE(Director::getInstance()->hasEnded());
    ASSERT_NE(view(), nullptr);
    EXPECT_FALSE(view()->isClosePending());
    EXPECT_GT(Director::getInstance()->getTotalFrames(), frames);
}

TEST_F(AppStartTest, AResizedWindowKeepsTheDesignResolution) {
    std::vector<std::string>& log = driver().captureLog();
    // The window shrinks to 1000 by 700; the design resolution stays 1280 by 810 and is scaled to
    // fit with SHOW_ALL.
    driver().resize(1000, 700);
    driver().stepFrames(2);
    EXPECT_TRUE(hasLine(log, "size changed"));
    EXPECT_EQ(view()->getDesignResolutionSize().width, 1280.0f);
    EXPECT_EQ(view()->getDesignResolutionSize().height, 810.0f);
    EXPECT_EQ(view()->getResolutionPolicy(), cocos2d::ResolutionPolicy::SHOW_ALL);
}

}  // namespace
