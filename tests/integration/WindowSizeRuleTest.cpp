#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "OwnXServer.h"
#include "WaitFor.h"
#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextFieldTTF.h"

#include "AppDelegate.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "nodes/NewUserPopup.h"
#include "nodes/OptionsScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"

namespace {

using cocos2d::Director;
using Key = cocos2d::EventKeyboard::KeyCode;

// Where the game's window is on the X server, as the server itself says, and the frame the window
// manager drew around it.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = 0;
    int frameBottom = 0;
    bool found = false;

    std::string describe() const {
        std::ostringstream text;
        text << width << "x" << height << " at (" << x << ", " << y << ") with a frame of " << frameLeft
             << ", " << frameRight << ", " << frameTop << ", " << frameBottom
             << " (left, right, top, bottom)";
        return text.str();
    }
};

int numberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

// The real game launched in this process on a player's screen of its own: an Xvfb of the given size,
// with openbox on it unless the case says otherwise. The saved player is written by the game's own
// code before each launch, as a run before would have left it.
class WindowSizeRuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure() && server) {
            server->run({"import", "-window", "root",
                         testing::Driver::outputPath(
                             std::string("WindowSizeRule_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png")});
        }
        Director::destroyInstance();
        app.reset();
        driver().close();
        server.reset();
    }

    void useScreen(int width, int height, bool windowManager = true) {
        std::string error;
        server = testing::OwnXServer::start(width, height, windowManager, error);
        ASSERT_TRUE(server) << error;
        ASSERT_TRUE(driver().openOn(*server)) << "no GL view on " << server->display();
        cocos2d::Application::setAppName("Kestrova");
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->setResourceRoot(std::string(KESTROVA_RESOURCE_DIR) + "/");
    }

    static void saveAnn(bool fullscreen) {
        UserData::getInstance() = UserData{};
        Settings::destroyInstance();
        Settings::getInstance().createUser(u"Ann");
        Settings::getInstance().getCurrentUser().fullscreen = fullscreen;
        Settings::getInstance().getCurrentUser().storyLevel = 0;
        ASSERT_TRUE(UserDataIO::saveUserData());
    }

    // The launch as the game binary runs it, on the store in the XDG data folder.
    void launch() {
        Director::destroyInstance();
        app.reset();
        UserData::getInstance() = UserData{};
        Settings::destroyInstance();
        TextTable::destroyInstance();
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(driver().launch(*app));
        driver().stepFrames(2);
    }

    std::string windowId() const {
        const std::string ids = server->run({"xdotool", "search", "--name", "^Kestrova$"});
        return ids.substr(0, ids.find('\n'));
    }

    // What a desktop's full-screen shortcut does: the window manager switches the window itself.
    void windowManagerToggle() {
        int status = -1;
        server->run({"wmctrl", "-i", "-r", windowId(), "-b", "toggle,fullscreen"}, &status);
        ASSERT_EQ(status, 0) << "wmctrl failed";
    }

    static bool haveWmctrl() { return std::system("command -v wmctrl >/dev/null 2>&1") == 0; }

    Placement placement() const {
        Placement where;
        const std::string id = windowId();
        if (id.empty()) {
            return where;
        }
        const std::string info = server->run({"xwininfo", "-id", id});
        where.x = numberAfter(info, "Absolute upper-left X:");
        where.y = numberAfter(info, "Absolute upper-left Y:");
        where.width = numberAfter(info, "Width:");
        where.height = numberAfter(info, "Height:");
        const std::string extents = server->run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
        const size_t equals = extents.find('=');
        if (equals != std::string::npos) {
            std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &where.frameLeft, &where.frameRight,
                        &where.frameTop, &where.frameBottom);
        }
        where.found = where.width > 0;
        return where;
    }

    bool coversTheScreen(const Placement& p) const {
        return p.found && p.x == 0 && p.y == 0 && p.width == server->width() && p.height == server->height();
    }

    // The window and its frame lie on the screen, at the design's aspect, as large as the screen allows
    // (it touches the screen's edges on one axis) and never larger than the design size.
    bool fitsTheScreen(const Placement& p) const {
        const int outerWidth = p.width + p.frameLeft + p.frameRight;
        const int outerHeight = p.height + p.frameTop + p.frameBottom;
        const bool onScreen = p.x - p.frameLeft >= 0 && p.y - p.frameTop >= 0 &&
                              p.x + p.width + p.frameRight <= server->width() &&
                              p.y + p.height + p.frameBottom <= server->height();
        const bool atTheAspect = std::abs(p.width * 810 - p.height * 1280) <= 1280;
        const bool asLargeAsAllowed = (p.width == 1280 && p.height == 810) ||
                                      outerWidth >= server->width() - 1 ||
                                      outerHeight >= server->height() - 1;
        const bool framed = !server->hasWindowManager() || p.frameTop > 0;
        return p.found && !coversTheScreen(p) && onScreen && atTheAspect && asLargeAsAllowed && framed;
    }

    // Frames until the window manager has done what the game asked.
    void waitForFullScreen() {
        testing::waitFor(
            "the window to cover the screen", [this] { return coversTheScreen(placement()); },
            [] { driver().stepFrames(1); });
        driver().stepFrames(2);
    }

    void waitForAWindowThatFits() {
        testing::waitFor(
            "a window that fits the screen", [this] { return fitsTheScreen(placement()); },
            [] { driver().stepFrames(1); });
        // The manager may still settle it: it stays as it is.
        driver().stepFrames(5);
        EXPECT_TRUE(fitsTheScreen(placement())) << placement().describe();
    }

    void altEnter() { driver().altEnter(); }

    // The options as the gallery opens them, over whatever screen runs.
    OptionsScreen* openOptions() {
        cocos2d::Scene* running = Director::getInstance()->getRunningScene();
        EXPECT_NE(running, nullptr);
        if (running == nullptr) {
            return nullptr;
        }
        auto* screen = cocos2d::Node::create();
        screen->setPosition(visibleCenter());
        running->addChild(screen, 100);
        auto* container = PopupScreenBase::create();
        screen->addChild(container);
        NodeFromJson description("ui/OptionsScreen");
        auto* panel = dynamic_cast<OptionsScreen*>(description.createNode("UI"));
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) {
            container->addChild(panel);
        }
        driver().stepFrames(15);
        return panel;
    }

    void clickTheTick(OptionsScreen* panel) {
        cocos2d::ui::CheckBox* box = panel->getFullscreenCheckBox();
        const cocos2d::Size size = box->getContentSize();
        driver().tap(box->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        driver().stepFrames(2);
    }

    Profile& ann() { return Settings::getInstance().getCurrentUser(); }

    static testing::Driver& driver() { return testing::Driver::get(); }

    std::unique_ptr<testing::OwnXServer> server;
    std::unique_ptr<AppDelegate> app;
};

// The whole rule on one screen: full screen at launch, Alt+Enter to a window that fits and back, the
// Options tick following the window and switching it, and the next start opening the saved window.
TEST_F(WindowSizeRuleTest, OnA1366x768LaptopTheWindowFitsItsHeightWithTheTitleBarOnTheScreen) {
    useScreen(1366, 768);
    saveAnn(true);
    launch();
    waitForFullScreen();
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());

    altEnter();
    waitForAWindowThatFits();
    const Placement window = placement();
    EXPECT_EQ(window.height + window.frameTop + window.frameBottom, 768) << window.describe();
    EXPECT_FALSE(ann().fullscreen);
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected()) << "the tick shows a window";
    server->run(
        {"import", "-window", "root", testing::Driver::outputPath("WindowSizeRule_1366x768_window.png")});

    // The tick switches both ways.
    clickTheTick(panel);
    waitForFullScreen();
    EXPECT_TRUE(ann().fullscreen);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
    clickTheTick(panel);
    waitForAWindowThatFits();
    EXPECT_FALSE(ann().fullscreen);
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());

    // The next start opens the saved window, fitted as before.
    ASSERT_TRUE(UserDataIO::saveUserData());
    launch();
    waitForAWindowThatFits();
    EXPECT_EQ(placement().width, window.width) << placement().describe();
    EXPECT_EQ(placement().height, window.height) << placement().describe();
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
}

TEST_F(WindowSizeRuleTest, OnA1024x768ScreenAltEnterGivesAWindowAsWideAsTheScreen) {
    useScreen(1024, 768);
    saveAnn(true);
    launch();
    waitForFullScreen();

    altEnter();
    waitForAWindowThatFits();
    const Placement window = placement();
    EXPECT_EQ(window.width + window.frameLeft + window.frameRight, 1024) << window.describe();
    EXPECT_FALSE(ann().fullscreen);
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    server->run(
        {"import", "-window", "root", testing::Driver::outputPath("WindowSizeRule_1024x768_window.png")});

    altEnter();
    waitForFullScreen();
    EXPECT_TRUE(ann().fullscreen);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected()) << "the open panel follows Alt+Enter";
    altEnter();
    waitForAWindowThatFits();

    // The saved window: the next start opens it on the screen, not hanging off its edges.
    ASSERT_TRUE(UserDataIO::saveUserData());
    launch();
    waitForAWindowThatFits();
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
}

// A screen too low for half the design size in a window: the request is refused and nothing changes,
// and a player saved as windowed starts full screen there, the tick saying so.
TEST_F(WindowSizeRuleTest, AScreenThatHoldsNoSensibleWindowKeepsTheGameFullScreen) {
    useScreen(720, 400);
    saveAnn(true);
    launch();
    waitForFullScreen();
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);

    std::vector<std::string>& log = driver().captureLog();
    altEnter();
    driver().stepFrames(10);
    EXPECT_TRUE(coversTheScreen(placement())) << placement().describe();
    EXPECT_TRUE(ann().fullscreen) << "a refused request leaves the choice";
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
    clickTheTick(panel);
    driver().stepFrames(10);
    EXPECT_TRUE(coversTheScreen(placement())) << placement().describe();
    EXPECT_TRUE(ann().fullscreen);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected()) << "the tick goes back to what the window is";
    bool told = false;
    for (const std::string& line : log) {
        told = told || line.find("the game stays full screen") != std::string::npos;
    }
    EXPECT_TRUE(told);
    driver().stopCapturingLog();

    saveAnn(false);
    launch();
    waitForFullScreen();
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(ann().fullscreen) << "the player's choice stays for a larger screen";
    panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
}

// Without a window manager nothing makes the window full screen but the game itself: it covers the
// screen, and its window has no frame to account for.
TEST_F(WindowSizeRuleTest, WithoutAWindowManagerFullScreenCoversTheScreenAndTheTickSaysSo) {
    useScreen(1024, 768, false);
    saveAnn(true);
    launch();
    waitForFullScreen();
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());

    altEnter();
    waitForAWindowThatFits();
    const Placement window = placement();
    EXPECT_EQ(window.width, 1024) << window.describe();
    EXPECT_EQ(window.height, 648) << window.describe();
    // Centred with room for the title bar assumed while no manager reports a frame.
    EXPECT_EQ(window.y, (768 - 648 - 30) / 2 + 30) << window.describe();
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    altEnter();
    waitForFullScreen();
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
}

// A desktop's shortcut switches full screen behind the game's back: the game's flag, the open panel's
// tick and the saved choice follow the window, and the game's own switches go on working from there.
TEST_F(WindowSizeRuleTest, TheWindowManagersFullScreenSwitchIsFollowedByTheTickAndTheProfile) {
    if (!haveWmctrl()) {
        GTEST_SKIP() << "wmctrl is not installed";
    }
    useScreen(1024, 768);
    saveAnn(false);
    launch();
    waitForAWindowThatFits();
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->getFullscreenCheckBox()->isSelected());

    windowManagerToggle();
    waitForFullScreen();
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected()) << "the tick shows the window";
    EXPECT_TRUE(ann().fullscreen) << "the profile keeps what the player last saw";
    server->run({"import", "-window", "root",
                 testing::Driver::outputPath("WindowSizeRule_tick_after_window_manager_toggle.png")});

    windowManagerToggle();
    waitForAWindowThatFits();
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    EXPECT_FALSE(ann().fullscreen);

    // The game's own switch still works both ways after the manager's.
    windowManagerToggle();
    waitForFullScreen();
    altEnter();
    waitForAWindowThatFits();
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    clickTheTick(panel);
    waitForFullScreen();
    EXPECT_TRUE(ann().fullscreen);

    // Left full screen by the manager, saved: the next start opens full screen.
    windowManagerToggle();
    waitForAWindowThatFits();
    windowManagerToggle();
    waitForFullScreen();
    ASSERT_TRUE(UserDataIO::saveUserData());
    launch();
    waitForFullScreen();
    EXPECT_TRUE(ann().fullscreen);
}

// The start follows the switch's rule: at 640x480 openbox's frame leaves no room for the smallest window
// the switch allows, so a player saved as windowed starts full screen, the choice kept.
TEST_F(WindowSizeRuleTest, At640x480UnderOpenboxAWindowedPlayerStartsFullScreenAsTheSwitchWouldKeepIt) {
    useScreen(640, 480);
    saveAnn(false);
    launch();
    waitForFullScreen();
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(ann().fullscreen) << "the player's choice stays for a larger screen";
    OptionsScreen* panel = openOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
    server->run({"import", "-window", "root", testing::Driver::outputPath("WindowSizeRule_640x480.png")});
    altEnter();
    driver().stepFrames(10);
    EXPECT_TRUE(coversTheScreen(placement())) << placement().describe();
}

// A window manager that reports no frame (XWayland under weston, or none at all) still gets room for a
// title bar: the window's top is not pushed off the screen.
TEST_F(WindowSizeRuleTest, WithoutAReportedFrameAWindowLeavesRoomForATitleBar) {
    useScreen(1366, 768, false);
    saveAnn(false);
    launch();
    testing::waitFor(
        "a window", [this] { return placement().found && !coversTheScreen(placement()); },
        [] { driver().stepFrames(1); });
    driver().stepFrames(5);
    const Placement window = placement();
    EXPECT_GE(window.y, 30) << window.describe();
    EXPECT_LE(window.y + window.height, 768) << window.describe();
    EXPECT_LE(window.height, 768 - 30) << window.describe();
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
}

// Alt+Enter typed into the new player's name only switches the window: the name is not taken until
// Enter alone.
TEST_F(WindowSizeRuleTest, AltEnterInTheNameBoxOnlySwitchesTheWindow) {
    useScreen(1366, 768);
    saveAnn(true);
    launch();
    waitForFullScreen();
    cocos2d::Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    auto* popup = dynamic_cast<NewUserPopup*>(NodeFromJson("ui/Confirmation").createNode("EnterNewUser"));
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> answers;
    popup->setCallback([&answers](NewUserPopup*, std::string name) { answers.push_back(name); });
    running->addChild(popup, 100);
    driver().stepFrames(2);
    for (char c : std::string("Bob")) {
        driver().text(std::string(1, c));
    }
    driver().stepFrames(1);
    ASSERT_EQ(popup->getTextField()->getString(), "Bob");

    altEnter();
    waitForAWindowThatFits();
    EXPECT_TRUE(answers.empty()) << "Alt+Enter took the name";
    // Alt let go before Enter: the Enter pressed with Alt still only switched the window.
    driver().key(Key::KEY_ALT, true);
    driver().key(Key::KEY_KP_ENTER, true);
    driver().key(Key::KEY_ALT, false);
    driver().key(Key::KEY_KP_ENTER, false);
    driver().stepFrames(2);
    waitForFullScreen();
    EXPECT_TRUE(answers.empty()) << "the release of an Enter pressed with Alt took the name";

    driver().key(Key::KEY_KP_ENTER, true);
    driver().key(Key::KEY_KP_ENTER, false);
    driver().stepFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Bob"});
}

}  // namespace
