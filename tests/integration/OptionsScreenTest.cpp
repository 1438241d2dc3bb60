/*
 * Integration tests that drive the options panel through the test driver and check what each
 * control changes. SetUp resets the user data, creates a player, installs a TopLayer as the
 * director's notification node and calls open(), which builds the panel from its description
 * inside a PopupScreenBase on a node at the screen centre and steps frames until it has appeared.
 * Tests click widgets by a slash-separated child path at the centre of where they are drawn, step
 * a couple of frames, then read the profile, the GameSound volumes, bars, check boxes, the window,
 * layout boxes or the scene stack. Tests that need other profile values or another return screen
 * set them and call open() again. TearDown undoes the notification node and the cursor, and
 * destroys Settings so each test starts from a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "engine/base/RefPtr.h"
#include "GameSound.h"
#include "NodeBoxes.h"
#include "ScreenTestSupport.h"
#include "Settings.h"
#include "UserData.h"
#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"

#include "nodes/ChooseUserScreen.h"
#include "nodes/OptionsScreen.h"
#include "ui/CreditsScreen.h"
#include "ui/FactoryClasses.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"
#include "ui/TopLayer.h"

namespace {

using cocos2d::Director;
using cocos2d::Node;
using cocos2d::Vec2;

// A freshly built panel starts at scale 0.4 and grows; this many frames after replaceScene is
// enough for it to reach scale 1, which the first test checks right after open().
constexpr int kAppearFrames = 15;

// The panel as the gallery opens it: built from its description inside a bare popup container on a
// screen-centred layer, over the always-on-top layer the launch installs.
class OptionsScreenTest : public ::testing::Test {
protected:
    // Done once for the suite, before any NodeFromJson in open() turns a description into nodes.
    static void SetUpTestSuite() { registerFactoryClasses(); }

    void SetUp() override {
        // Resources and English texts come first, so the labels built later resolve to strings
        // such as "Full screen".
        screentest::useStagedResources();
        screentest::loadEnglishTexts();
        // Assigning a default-built UserData clears whatever an earlier test left in the
        // singleton.
        UserData::getInstance() = UserData{};
        // This player becomes the current user that profile() returns; its defaults are what the
        // tests start from, for example customCursor being true.
        Settings::getInstance().createUser(u"Ann");
        // With "gallery", Credits replaces the running scene; the credits test switches this to
        // "game" and reopens to get the pushed scene instead.
        Settings::getInstance().setReturnScreen("gallery");
        top = TopLayer::create();
        ASSERT_NE(top, nullptr);
        // The notification node belongs to no scene, so it is entered by hand here and left by
        // hand in TearDown.
        Director::getInstance()->setNotificationNode(top);
        top->onEnter();
        // Builds the default panel; tests may call open() again, which overwrites the four node
        // fields with a new scene.
        open();
    }

    void TearDown() override {
        if (HasFailure()) {
            // A failing test leaves a screenshot named after itself, e.g.
            // OptionsScreen_ThePanelShows....png.
            driver().saveScreenshot(testing::Driver::outputPath(
                std::string("OptionsScreen_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
        }
        top->onExit();
        Director::getInstance()->setNotificationNode(nullptr);
        // The cursor test can end with the system cursor hidden; showing it again keeps the next
        // test's view in its usual state.
        if (cocos2d::GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setCursorVisible(true);
        }
        // Settings is rebuilt from scratch by the next SetUp, so users and the return screen do
        // not carry over.
        Settings::destroyInstance();
    }

    void open() {
        scene = cocos2d::Scene::create();
        screen = Node::create();
        // The screen node sits at the visible centre, so the panel at (0, 0) inside the container
        // is drawn centred; the first test checks that position.
        screen->setPosition(visibleCenter());
        scene->addChild(screen);
        container = PopupScreenBase::create();
        screen->addChild(container);
        NodeFromJson description("ui/OptionsScreen");
        // The cast gives null if the "UI" node is not an OptionsScreen, and the assert then stops
        // the test.
        panel = dynamic_cast<OptionsScreen*>(description.createNode("UI"));
        ASSERT_NE(panel, nullptr);
        container->addChild(panel);
        Director::getInstance()->replaceScene(scene);
        // replaceScene takes effect on a later frame, so stepping runs both the switch and the
        // panel's grow-in.
        driver().stepFrames(kAppearFrames);
    }

    static testing::Driver& driver() { return testing::Driver::get(); }

    // Walks a slash-separated path of names down from the panel, giving null as soon as one step
    // is missing. For "full_sceen/label": slash is 10, the first name is "full_sceen"; from
    // becomes 11, find gives npos, and substr(11, npos - 11) takes the rest, "label", before the
    // loop breaks.
    Node* child(const std::string& path) const {
        Node* node = panel;
        size_t from = 0;
        while (node != nullptr && from <= path.size()) {
            const size_t slash = path.find('/', from);
            node = node->getChildByName(path.substr(from, slash - from));
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        return node;
    }

    // Clicks a widget where the player sees it.
    void click(const std::string& path) {
        // A missing widget fails here with its path in the message and ends this click.
        Node* widget = child(path);
        ASSERT_NE(widget, nullptr) << path;
        const cocos2d::Size size = widget->getContentSize();
        // The content-size centre converted to world space is where the player sees the widget,
        // whatever its parents' position and scale.
        driver().tap(widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        // Two frames let the tap's press and release be dispatched and handled before the caller
        // checks anything.
        driver().stepFrames(2);
    }

    // A reference into the Settings singleton, so values written before open() are what the
    // rebuilt panel shows.
    Profile& profile() { return Settings::getInstance().getCurrentUser(); }

    // All five pointers are set by SetUp and open() and stay valid while the scene they belong to
    // runs.
    TopLayer* top = nullptr;
    cocos2d::Scene* scene = nullptr;
    Node* screen = nullptr;
    PopupScreenBase* container = nullptr;
    OptionsScreen* panel = nullptr;
};

TEST_F(OptionsScreenTest, ThePanelShowsTheProfilesOptionsAndGrowsIntoPlace) {
    // Values are set on the profile first; the open() below rebuilds the panel so it reads them.
    profile().musicVolume = 0.7f;
    profile().soundVolume = 0.2f;
    profile().customCursor = false;
    profile().fullscreen = true;
    open();
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getPosition(), Vec2::ZERO);
    ASSERT_NE(panel->getMusicFiller(), nullptr);
    ASSERT_NE(panel->getSoundFiller(), nullptr);
    ASSERT_NE(panel->getFullscreenCheckBox(), nullptr);
    ASSERT_NE(panel->getCustomCursorCheckBox(), nullptr);
    EXPECT_NE(panel->getMusicFiller(), panel->getSoundFiller());
    // A volume of 0.7 is shown as 70 percent on the bar.
    EXPECT_NEAR(panel->getMusicFiller()->getPercentage(), 70.0f, 1e-3f);
    EXPECT_NEAR(panel->getSoundFiller()->getPercentage(), 20.0f, 1e-3f);
    // The tick shows what the window is: this view is a window, whatever the profile asks.
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    EXPECT_FALSE(panel->getCustomCursorCheckBox()->isSelected());
    // The path uses the names as the description spells them.
    auto* fullscreenLabel = dynamic_cast<cocos2d::Label*>(child("full_sceen/label"));
    auto* cursorLabel = dynamic_cast<cocos2d::Label*>(child("custom_cursor/label"));
    ASSERT_NE(fullscreenLabel, nullptr);
    ASSERT_NE(cursorLabel, nullptr);
    EXPECT_EQ(fullscreenLabel->getString(), "Full screen");
    EXPECT_EQ(cursorLabel->getString(), "Restorer's cursor");

    // Freshly built it starts small and grows back to full size.
    auto* fresh = dynamic_cast<OptionsScreen*>(NodeFromJson("ui/OptionsScreen").createNode("UI"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->getScale(), 0.4f);
    // Saved on every run, as a picture of the opened panel.
    driver().saveScreenshot(testing::Driver::outputPath("OptionsScreen_panel.png"));
}

TEST_F(OptionsScreenTest, VolumeButtonsStepByATenthClampAtTheEndsAndReachTheSoundService) {
    struct Case {
        const char* button;
        bool music;
        float start;
        int presses;
        float expected;
    };
    // Each case sets the volume on the profile without reopening, and expects start plus or minus
    // 0.1 per press, clamped to 0 and 1: 0.4 with six pluses gives 1.0, 1.0 with three minuses
    // 0.7, and 0.05 with one minus 0.0 rather than -0.05.
    const Case cases[] = {
        {"music/plusMusicBtn", true, 1.0f, 1, 1.0f},
        {"music/minusMusicBtn", true, 0.0f, 1, 0.0f},
        {"music/plusMusicBtn", true, 0.4f, 6, 1.0f},
        {"music/minusMusicBtn", true, 0.4f, 2, 0.2f},
        // Four steps leave a float a hair off zero; the fifth clamps it to exactly zero.
        {"music/minusMusicBtn", true, 0.4f, 5, 0.0f},
        {"sound/plusBtn", false, 0.5f, 1, 0.6f},
        {"sound/minusSoundBtn", false, 1.0f, 3, 0.7f},
        {"sound/minusSoundBtn", false, 0.05f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        (c.music ? profile().musicVolume : profile().soundVolume) = c.start;
        // The other volume is kept so the last check can show a press changes only its own
        // channel.
        const float other = c.music ? profile().soundVolume : profile().musicVolume;
        for (int i = 0; i < c.presses; ++i) {
            click(c.button);
        }
        const float value = c.music ? profile().musicVolume : profile().soundVolume;
        cocos2d::ProgressTimer* bar = c.music ? panel->getMusicFiller() : panel->getSoundFiller();
        const float service =
            c.music ? GameSound::getInstance().getMusicVolume() : GameSound::getInstance().getSoundVolume();
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.button << " x" << c.presses;
        EXPECT_GE(value, 0.0f) << c.button;
        EXPECT_LE(value, 1.0f) << c.button;
        // The bar shows the volume as a percentage, so 0.2 must read 20.
        EXPECT_NEAR(bar->getPercentage(), value * 100.0f, 1e-3f) << c.button;
        // The sound service must hold exactly the profile's value, not an older one.
        EXPECT_FLOAT_EQ(service, value) << c.button;
        EXPECT_FLOAT_EQ(c.music ? profile().soundVolume : profile().musicVolume, other) << c.button;
    }
    // Unlike the tolerance check in the loop, this demands the clamped result be exactly 0.0f.
    profile().musicVolume = 0.4f;
    for (int i = 0; i < 5; ++i) {
        click("music/minusMusicBtn");
    }
    EXPECT_EQ(profile().musicVolume, 0.0f);
}

TEST_F(OptionsScreenTest, TheCheckBoxesSwitchTheCursorAndRecordTheFullScreenChoice) {
    ASSERT_TRUE(profile().customCursor);
    // Puts the top layer into the state the default profile asks for, so the first click starts
    // from a known cursor.
    top->setCustomCursorEnabled(true);
    cocos2d::GLView* view = Director::getInstance()->getOpenGLView();
    click("custom_cursor/check_box_customcursor");
    EXPECT_FALSE(profile().customCursor);
    EXPECT_FALSE(panel->getCustomCursorCheckBox()->isSelected());
    // Turning the custom cursor off hides the cursor layer and shows the system cursor; turning it
    // on does the reverse.
    EXPECT_FALSE(top->getCursorLayer()->isVisible());
    EXPECT_TRUE(view->isCursorVisible());
    click("custom_cursor/check_box_customcursor");
    EXPECT_TRUE(profile().customCursor);
    EXPECT_TRUE(top->getCursorLayer()->isVisible());
    EXPECT_FALSE(view->isCursorVisible());

    // The tick switches the view and follows it: to full screen (offscreen, the driver's whole
    // display) and back to the design-size window, the profile recording each switch.
    ASSERT_FALSE(Settings::getInstance().isFullscreen());
    ASSERT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    // The windowed frame size, taken before the two switches, must come back exactly after them.
    const cocos2d::Size frame = view->getFrameSize();
    click("full_sceen/check_box_fullscreen");
    EXPECT_TRUE(Settings::getInstance().isFullscreen());
    EXPECT_TRUE(profile().fullscreen);
    EXPECT_TRUE(panel->getFullscreenCheckBox()->isSelected());
    click("full_sceen/check_box_fullscreen");
    EXPECT_FALSE(Settings::getInstance().isFullscreen());
    EXPECT_FALSE(profile().fullscreen);
    EXPECT_FALSE(panel->getFullscreenCheckBox()->isSelected());
    EXPECT_EQ(view->getFrameSize().width, frame.width);
    EXPECT_EQ(view->getFrameSize().height, frame.height);
}

TEST_F(OptionsScreenTest, CloseAndExitActOnTheContainerAndTheGamesConfirmation) {
    click("exit");
    // Exit in the gallery asks first, through the top layer's confirmation.
    EXPECT_TRUE(top->isConfirmationOpen());
    // No: the game goes on and the panel stays.
    int closed = 0;
    // Counts container closes; the No answer must leave it at 0 and the close button must raise it
    // to 1.
    container->setOnClose([&closed] { ++closed; });
    // Held here, so that the closed container can still be asked where it is.
    cocos2d::RefPtr<PopupScreenBase> keep(container);
    auto* no = top->getConfirmationLayer();
    ASSERT_NE(no, nullptr);
    // Every window of the confirmation layer that has a child named "No" gets it tapped.
    for (Node* window : no->getChildren()) {
        if (Node* button = window->getChildByName("No")) {
            const cocos2d::Size size = button->getContentSize();
            driver().tap(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        }
    }
    driver().stepFrames(2);
    EXPECT_FALSE(top->isConfirmationOpen());
    EXPECT_EQ(closed, 0);

    click("CloseButton");
    // Extra frames let the container finish closing and remove itself from its parent.
    driver().stepFrames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(container->getParent(), nullptr);
}

TEST_F(OptionsScreenTest, InTheLevelThereIsNoChooserAndExitRunsTheLevelsOwnAction) {
    const float creditsX = child("credits")->getPositionX();
    const float exitX = child("exit")->getPositionX();
    // The in-game layout drops the profiles button and pulls Credits and Exit 84 units towards
    // each other.
    panel->setInGameLayout();
    EXPECT_EQ(child("profiles"), nullptr);
    EXPECT_FLOAT_EQ(child("credits")->getPositionX(), creditsX + 84.0f);
    EXPECT_FLOAT_EQ(child("exit")->getPositionX(), exitX - 84.0f);
    int leaves = 0;
    // The callback set here runs instead of the confirmation, exactly once per click.
    panel->setExitCallback([&leaves](cocos2d::Ref*) { ++leaves; });
    click("exit");
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(top->isConfirmationOpen());
}

// Everything on the panel but its close button, which sits on the corner of the frame, stands inside
// the frame: within the panel art's box less its brass rim and the fine line inside the rim.
void expectInsideTheFrame(const Node* panelNode, const std::string& layout) {
    // How far the rim and its inner line reach in from each edge; a 600-wide art box starting at x
    // = 100 leaves an inside from 126 to 674.
    constexpr float kFrameWidth = 26.0f;
    const Node* art = panelNode->getChildByName("panel");
    ASSERT_NE(art, nullptr) << layout;
    const cocos2d::Rect box = testing::screenBox(art);
    const cocos2d::Rect inner(box.getMinX() + kFrameWidth, box.getMinY() + kFrameWidth,
                              box.size.width - 2 * kFrameWidth, box.size.height - 2 * kFrameWidth);
    for (const Node* part : panelNode->getChildren()) {
        // Only direct children are checked; the art itself, the close button on the corner and
        // hidden parts are left out.
        if (part == art || part->getName() == "CloseButton" || !part->isVisible()) {
            continue;
        }
        const cocos2d::Rect shown = testing::shownBox(part);
        EXPECT_TRUE(shown.getMinX() >= inner.getMinX() && shown.getMaxX() <= inner.getMaxX() &&
                    shown.getMinY() >= inner.getMinY() && shown.getMaxY() <= inner.getMaxY())
            << layout << ": \"" << part->getName() << "\" at (" << shown.getMinX() << ", " << shown.getMinY()
            << ") to (" << shown.getMaxX() << ", " << shown.getMaxY() << ") reaches past the frame, whose inside is ("
            << inner.getMinX() << ", " << inner.getMinY() << ") to (" << inner.getMaxX() << ", " << inner.getMaxY()
            << ")";
    }
}

TEST_F(OptionsScreenTest, EveryControlStandsInsideThePanelsFrameInBothLayoutsAndInTheChooser) {
    expectInsideTheFrame(panel, "the gallery's options");
    driver().saveScreenshot(testing::Driver::outputPath("OptionsScreen_gallery_layout.png"));
    // One frame after the switch lets the moved children settle before their boxes are measured.
    panel->setInGameLayout();
    driver().stepFrames(1);
    expectInsideTheFrame(panel, "the level's options");
    EXPECT_FALSE(testing::overlaps(testing::screenBox(child("credits")), testing::screenBox(child("exit"))))
        << "the level's Credits and Exit overlap";
    driver().saveScreenshot(testing::Driver::outputPath("OptionsScreen_level_layout.png"));
    // The chooser is built from the same description's "ChooseUser" node and checked against its
    // own "panel" art.
    auto* chooser = dynamic_cast<ChooseUserScreen*>(NodeFromJson("ui/OptionsScreen").createNode("ChooseUser"));
    ASSERT_NE(chooser, nullptr);
    container->addChild(chooser);
    // Hidden as the profiles button hides it, so only the chooser is shown in the container.
    panel->setVisible(false);
    driver().stepFrames(2);
    expectInsideTheFrame(chooser, "the player list");
}

// Without the player list the level's panel is shorter by that row: the buttons sit as close under the
// cursor row as the player list does in the gallery, as far above the frame's bottom as there, and the
// shorter panel, its close button on its corner, stays centred on the screen.
TEST_F(OptionsScreenTest, TheLevelsOptionsLeaveNoGapWhereTheGallerysPlayerListStands) {
    // Screen rectangle of a child found by path; child() must find it, since the result is used
    // directly.
    const auto box = [this](const char* name) { return testing::screenBox(child(name)); };
    const cocos2d::Rect galleryArt = box("panel");
    // In the gallery, the gap from the cursor row down to the player list; in the level the
    // Credits row must keep the same gap.
    const float rowToList = box("custom_cursor").getMinY() - box("profiles").getMaxY();
    const float buttonsToBottom = box("credits").getMinY() - galleryArt.getMinY();
    // The close button's centre relative to the art's top-right corner, which must be the same on
    // the shorter art.
    const Vec2 closeFromCorner(box("CloseButton").getMidX() - galleryArt.getMaxX(),
                               box("CloseButton").getMidY() - galleryArt.getMaxY());

    panel->setInGameLayout();
    driver().stepFrames(1);
    const cocos2d::Rect art = box("panel");
    EXPECT_NEAR(box("custom_cursor").getMinY() - box("credits").getMaxY(), rowToList, 0.5f);
    EXPECT_NEAR(box("exit").getMinY(), box("credits").getMinY(), 0.5f);
    EXPECT_NEAR(box("credits").getMinY() - art.getMinY(), buttonsToBottom, 0.5f);
    EXPECT_LT(art.size.height, galleryArt.size.height);
    // Both centres stay put within half a unit, so the panel shrinks equally from top and bottom.
    EXPECT_NEAR(art.getMidY(), galleryArt.getMidY(), 0.5f);
    EXPECT_NEAR(art.getMidX(), galleryArt.getMidX(), 0.5f);
    EXPECT_NEAR(box("CloseButton").getMidX() - art.getMaxX(), closeFromCorner.x, 0.5f);
    EXPECT_NEAR(box("CloseButton").getMidY() - art.getMaxY(), closeFromCorner.y, 0.5f);
    // The art is the panel drawn for this height, not the gallery's squeezed.
    EXPECT_FLOAT_EQ(child("panel")->getScaleY(), 1.0f);
    driver().saveScreenshot(testing::Driver::outputPath("OptionsScreen_level_layout_closed_gap.png"));
}

TEST_F(OptionsScreenTest, CreditsReplaceTheGalleryButArePushedOverTheLevel) {
    Director* director = Director::getInstance();
    const ssize_t scenes = director->getSceneCount();
    click("credits");
    // Forty frames cover the scene transition before the running scene is inspected.
    driver().stepFrames(40);
    // In the gallery the scene count does not change, because Credits replaces the current scene.
    EXPECT_EQ(director->getSceneCount(), scenes);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_NE(director->getRunningScene(), scene);
    EXPECT_NE(dynamic_cast<CreditsScreen*>(director->getRunningScene()->getChildren().at(0)), nullptr);

    Settings::getInstance().setReturnScreen("game");
    open();
    // Kept so the test can check that leaving Credits returns to this very scene.
    cocos2d::Scene* level = scene;
    click("credits");
    driver().stepFrames(40);
    // With the "game" return screen, Credits is pushed on top, adding one scene.
    EXPECT_EQ(director->getSceneCount(), scenes + 1);
    auto* credits = dynamic_cast<CreditsScreen*>(director->getRunningScene()->getChildren().at(0));
    ASSERT_NE(credits, nullptr);
    // Leaving pops back into the level beneath.
    credits->leave();
    driver().stepFrames(2);
    EXPECT_EQ(director->getRunningScene(), level);
    EXPECT_EQ(director->getSceneCount(), scenes);
}

TEST_F(OptionsScreenTest, TheProfilesButtonOpensTheChooserInPlaceOfThePanelAndItsCloseBringsThePanelBack) {
    click("profiles");
    ChooseUserScreen* chooser = nullptr;
    // The chooser is added to the container beside the panel; the last match is taken.
    for (Node* node : container->getChildren()) {
        if (auto* found = dynamic_cast<ChooseUserScreen*>(node)) {
            chooser = found;
        }
    }
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(panel->isVisible());
    // The panel is only hidden, still a child of the container, so it can be shown again.
    EXPECT_EQ(panel->getParent(), container);

    auto* close = dynamic_cast<cocos2d::ui::Widget*>(chooser->getChildByName("CloseButton"));
    ASSERT_NE(close, nullptr);
    const cocos2d::Size size = close->getContentSize();
    // The chooser's close button is tapped at its drawn centre, as click() does for panel paths.
    driver().tap(close->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    driver().stepFrames(2);
    EXPECT_TRUE(panel->isVisible());
    // After closing, no chooser is left in the container.
    for (Node* node : container->getChildren()) {
        EXPECT_EQ(dynamic_cast<ChooseUserScreen*>(node), nullptr);
    }
    // The panel still answers: the chooser opens again.
    click("profiles");
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
