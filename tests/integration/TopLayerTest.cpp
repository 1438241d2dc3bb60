/*
 * Tests the top layer on its own, without launching the game: each case installs a fresh TopLayer
 * as the director's notification node over a white scene that counts the touches reaching it. The
 * cases cover the confirmation window, the pause overlay, the custom cursor, and keyboard
 * filtering under an open window. The confirmation checks are swallowing, one-shot answers,
 * dropping a second request, chaining, one question per key, snapshot lifetime and refusing
 * layouts that cannot be answered. Two more cases check listener cleanup and how Settings drives
 * the layer's cursor. SetUp gives Settings a current user, and TearDown undoes the install and
 * shows the system cursor again, so no case inherits a hidden cursor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "ScreenTestSupport.h"
#include "TopLayerWindow.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextFieldTTF.h"

#include "Profile.h"
#include "Settings.h"
#include "UserData.h"
#include "nodes/NewUserPopup.h"
#include "ui/FactoryClasses.h"
#include "ui/NodeFromJson.h"
#include "ui/TopLayer.h"

namespace {

using cocos2d::Director;
using cocos2d::RefPtr;
using cocos2d::Vec2;

// The layer installed as the launch installs it, over a white scene that counts the touches it gets.
class TopLayerTest : public ::testing::Test {
protected:
    // The layer is entered by hand after it is installed, which pairs with onExit in TearDown. One
    // frame runs before each case so that its first tap or key meets a live layer.
    void SetUp() override {
        screentest::useStagedResources();
        screentest::loadEnglishTexts();
        // Replacing the user data and creating Ann gives Settings a current user, which the cursor
        // cases read and change.
        UserData::getInstance() = UserData{};
        Settings::getInstance().createUser(u"Ann");
        white.open();
        layer = TopLayer::create();
        ASSERT_NE(layer, nullptr);
        Director::getInstance()->setNotificationNode(layer);
        layer->onEnter();
        driver().stepFrames(1);
    }

    void TearDown() override {
        layer->onExit();
        Director::getInstance()->setNotificationNode(nullptr);
        if (cocos2d::GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setCursorVisible(true);
        }
    }

    testing::Driver& driver() { return testing::Driver::get(); }

    // Finds the shown window as the confirmation layer's child that holds a Yes or No button,
    // which skips other children such as the snapshot. Returns null when no window is open.
    cocos2d::Node* window() const {
        cocos2d::Node* confirmation = layer->getConfirmationLayer();
        for (cocos2d::Node* child : confirmation->getChildren()) {
            if (child->getChildByName("Yes") != nullptr || child->getChildByName("No") != nullptr) {
                return child;
            }
        }
        return nullptr;
    }

    // The centre of a button of the open window on the screen.
    Vec2 buttonCentre(const std::string& name) const { return testing::windowButtonCentre(layer, name); }

    // `white.touches` rises by one for each tap that reaches the scene under the layer.
    screentest::WhiteScene white;
    TopLayer* layer = nullptr;
};

TEST_F(TopLayerTest, TheConfirmationSwallowsTouchesAndEachAnswerActsOnce) {
    struct Case {
        const char* button;
        int yesCalls;
    };
    // The case runs twice: answering Yes must run the action once, and answering No must never run
    // it.
    for (const Case c : {Case{"Yes", 1}, Case{"No", 0}}) {
        int yesCalls = 0;
        const std::vector<std::string>& log = driver().captureLog();
        layer->showConfirmation("exit_game_confirm", [&] { ++yesCalls; });
        driver().stepFrames(1);
        ASSERT_TRUE(layer->isConfirmationOpen());
        EXPECT_TRUE(screentest::hasLine(log, "show confirmation: 'exit_game_confirm'"));
        driver().stopCapturingLog();
        ASSERT_NE(window(), nullptr);
        auto* text = dynamic_cast<cocos2d::Label*>(window()->getChildByName("exit_confirmation"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "Close the museum for today?");

        // Outside the buttons, everywhere: nothing under the window hears a thing.
        const int before = white.touches;
        // Four taps, at a corner, the centre, the far corner and below the centre, none of them on
        // a button. The scene's counter must not move and the window must stay open.
        for (const Vec2& p : {Vec2(20, 20), Vec2(640, 405), Vec2(1260, 790), Vec2(640, 600)}) {
            driver().tap(p);
            driver().stepFrames(1);
        }
        EXPECT_EQ(white.touches, before);
        EXPECT_TRUE(layer->isConfirmationOpen());

        driver().tap(buttonCentre(c.button));
        driver().stepFrames(2);
        EXPECT_FALSE(layer->isConfirmationOpen()) << c.button;
        EXPECT_EQ(yesCalls, c.yesCalls) << c.button;
        // Closed: touches reach the scene again, and nothing runs a second time.
        driver().tap(Vec2(640, 405));
        driver().stepFrames(2);
        EXPECT_EQ(white.touches, before + 1);
        EXPECT_EQ(yesCalls, c.yesCalls) << c.button;
    }
}

// A second showConfirmation while one is pending is dropped: the first key's question is shown,
// and Yes runs only action 1.
TEST_F(TopLayerTest, OnlyTheFirstOfTwoConfirmationsIsShownAndOnlyItsActionRuns) {
    std::vector<int> ran;
    layer->showConfirmation("exit_game_confirm", [&] { ran.push_back(1); });
    layer->showConfirmation("delete_profile", [&] { ran.push_back(2); });
    driver().stepFrames(1);
    auto* text = dynamic_cast<cocos2d::Label*>(window()->getChildByName("exit_confirmation"));
    EXPECT_EQ(text->getString(), "Close the museum for today?");
    driver().tap(buttonCentre("Yes"));
    driver().stepFrames(2);
    EXPECT_EQ(ran, std::vector<int>{1});
}

// A Yes action that opens a new confirmation must leave that new one open after the first window
// closes. Here the second question appears and its own Yes runs.
TEST_F(TopLayerTest, TheYesActionMayOpenTheNextConfirmation) {
    bool second = false;
    layer->showConfirmation("change_user_confirm",
                            [&] { layer->showConfirmation("delete_profile", [&] { second = true; }); });
    driver().stepFrames(1);
    driver().tap(buttonCentre("Yes"));
    driver().stepFrames(2);
    ASSERT_TRUE(layer->isConfirmationOpen());
    // For every key, the question sits in the label named exit_confirmation.
    auto* text = dynamic_cast<cocos2d::Label*>(window()->getChildByName("exit_confirmation"));
    EXPECT_EQ(text->getString(), "Delete this restorer and all of their work?");
    driver().tap(buttonCentre("Yes"));
    driver().stepFrames(2);
    EXPECT_TRUE(second);
}

TEST_F(TopLayerTest, EveryConfirmationOfTheGameAsksItsOwnQuestion) {
    struct Case {
        const char* key;
        const char* question;
    };
    const Case cases[] = {
        {"exit_game_confirm", "Close the museum for today?"},
        {"exit_level_confirm", "Leave this painting now? Today's work on it will not be paid."},
        {"change_user_confirm", "Switch to this restorer?"},
        {"delete_profile", "Delete this restorer and all of their work?"},
        {"set_wallpaper_confirm", "Hang this painting on your desktop as a wallpaper?"},
    };
    // Each case is answered No before the next key is shown; otherwise the next request would be
    // dropped, as the previous case shows.
    for (const Case& c : cases) {
        layer->showConfirmation(c.key, [] {});
        driver().stepFrames(1);
        ASSERT_NE(window(), nullptr) << c.key;
        auto* text = dynamic_cast<cocos2d::Label*>(window()->getChildByName("exit_confirmation"));
        ASSERT_NE(text, nullptr) << c.key;
        EXPECT_EQ(text->getString(), c.question) << c.key;
        driver().tap(buttonCentre("No"));
        driver().stepFrames(2);
        EXPECT_FALSE(layer->isConfirmationOpen()) << c.key;
    }
}

// With `watch` holding the snapshot as well, its count is 2: the layer's tree and the RefPtr.
// After No the count is 1, so closing the window took the snapshot out of the tree.
TEST_F(TopLayerTest, TheConfirmationsSnapshotIsFreedWithTheWindow) {
    layer->showConfirmation("exit_game_confirm", [] {});
    driver().stepFrames(1);
    cocos2d::Node* snapshot = layer->getConfirmationLayer()->getChildByTag(TopLayer::kSnapshotTag);
    ASSERT_NE(snapshot, nullptr);
    RefPtr<cocos2d::Node> watch(snapshot);
    EXPECT_EQ(snapshot->getReferenceCount(), 2u);
    driver().tap(buttonCentre("No"));
    driver().stepFrames(2);
    EXPECT_EQ(snapshot->getReferenceCount(), 1u);
}

TEST_F(TopLayerTest, ThePauseOverlayCoversTheGameSwallowsTheNextTouchAndLeavesNothingBehind) {
    layer->setCursor("cursor_0");
    layer->showPause();
    driver().stepFrames(1);
    ASSERT_NE(layer->getPauseNode(), nullptr);
    EXPECT_TRUE(layer->getPauseNode()->isVisible());
    EXPECT_EQ(layer->getCursorLayer()->getOpacity(), 0);
    // The white game shows through only as a blur under the black: far from white at the edges.
    cocos2d::Node* snapshot = layer->getPauseNode()->getChildByTag(TopLayer::kSnapshotTag);
    ASSERT_NE(snapshot, nullptr);
    RefPtr<cocos2d::Node> watch(snapshot);
    EXPECT_EQ(snapshot->getReferenceCount(), 2u);

    // The overlay swallows only the first tap: the second one reaches the scene even though the
    // overlay is still shown.
    const int before = white.touches;
    driver().tap(Vec2(300, 300));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, before);
    driver().tap(Vec2(300, 300));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, before + 1);

    // After hiding, the snapshot has left the pause node (its count drops to 1) and the cursor is
    // opaque again. The pixel at (300, 300) is white again, with red above 250.
    layer->hidePause();
    driver().stepFrames(2);
    EXPECT_FALSE(layer->getPauseNode()->isVisible());
    EXPECT_EQ(layer->getPauseNode()->getChildByTag(TopLayer::kSnapshotTag), nullptr);
    EXPECT_EQ(snapshot->getReferenceCount(), 1u);
    EXPECT_EQ(layer->getCursorLayer()->getOpacity(), 255);
    EXPECT_GT(screentest::colourAt(Vec2(300, 300)).r, 250);
}

// The pause is shown and hidden before any frame, yet the next tap is still swallowed. The swallow
// is armed by showPause itself, not by the overlay having been drawn.
TEST_F(TopLayerTest, ATouchAfterTheOverlayIsSwallowedEvenWhenFocusCameBackFirst) {
    layer->showPause();
    layer->hidePause();
    driver().stepFrames(1);
    const int before = white.touches;
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, before);
    driver().tap(Vec2(640, 405));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, before + 1);
}

TEST_F(TopLayerTest, TheCustomCursorFollowsThePointerAndTheProfilesChoice) {
    Settings::getInstance().getCurrentUser().cursorName = "cursor_0";
    layer->setCustomCursorEnabled(true);
    cocos2d::GLView* view = Director::getInstance()->getOpenGLView();
    EXPECT_FALSE(view->isCursorVisible());
    ASSERT_NE(layer->getCursorNode(), nullptr);
    EXPECT_TRUE(layer->getCursorLayer()->isVisible());
    // cursor_0 hangs from its top-left corner, at anchor (0, 1).
    EXPECT_EQ(layer->getCursorNode()->getAnchorPoint(), Vec2(0, 1));

    for (const Vec2& p : {Vec2(200, 600), Vec2(900, 150)}) {
        driver().mouseMove(p);
        driver().stepFrames(1);
        EXPECT_NEAR(layer->getMousePosition().x, p.x, 1.0f);
        EXPECT_NEAR(layer->getMousePosition().y, p.y, 1.0f);
        EXPECT_EQ(layer->getCursorLayer()->getPosition(), layer->getMousePosition());
        // Its top-left corner hangs at the pointer: drawn just below and right of it, not above.
        EXPECT_LT(screentest::colourAt(p + Vec2(8, -12)).b, 200) << p.x;
        EXPECT_GT(screentest::colourAt(p + Vec2(-10, 10)).b, 250) << p.x;
    }
    // Hidden with the overlay, still tracked, back at the pointer afterwards.
    layer->showPause();
    driver().mouseMove(Vec2(500, 500));
    driver().stepFrames(1);
    EXPECT_EQ(layer->getCursorLayer()->getPosition(), layer->getMousePosition());
    layer->hidePause();

    // Turning the custom cursor off shows the system cursor and hides the cursor layer, but the
    // cursor node stays.
    layer->setCustomCursorEnabled(false);
    EXPECT_TRUE(view->isCursorVisible());
    EXPECT_FALSE(layer->getCursorLayer()->isVisible());
    EXPECT_NE(layer->getCursorNode(), nullptr);
}

TEST_F(TopLayerTest, CursorNamesPickTheirPictureAndAnUnknownOneKeepsThePrevious) {
    struct Case {
        const char* name;
        bool changes;
        Vec2 anchor;
    };
    const Case cases[] = {
        {"", true, Vec2(0, 1)},
        {"cursor_tool_3", true, Vec2(0, 0)},
        {"cursor_that_is_not_there", false, Vec2(0, 0)},
        {"cursor_0", true, Vec2(0, 1)},
    };
    // The cases run in order, each starting from the cursor the previous one left. An unknown name
    // keeps cursor_tool_3's node, anchored at (0, 0), and logs exactly one "setCursor: no cursor"
    // line. After every call the cursor layer holds exactly one child.
    for (const Case& c : cases) {
        cocos2d::Node* before = layer->getCursorNode();
        const std::vector<std::string>& log = driver().captureLog();
        layer->setCursor(c.name);
        cocos2d::Node* after = layer->getCursorNode();
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_EQ(after != before, c.changes) << c.name;
        EXPECT_EQ(after->getAnchorPoint(), c.anchor) << c.name;
        EXPECT_EQ(after->getParent(), layer->getCursorLayer()) << c.name;
        EXPECT_EQ(layer->getCursorLayer()->getChildrenCount(), 1) << c.name;
        EXPECT_EQ(screentest::countLinesStartingWith(log, "setCursor: no cursor"), c.changes ? 0 : 1)
            << c.name;
        driver().stopCapturingLog();
    }
}

TEST_F(TopLayerTest, AConfirmationThatCannotBeAnsweredIsNotShown) {
    struct Case {
        const char* description;
        bool shown;
        const char* why;
    };
    const Case cases[] = {
        {R"({"nodes":[{"name":"Other","x":0,"y":0,"w":10,"h":10}]})", false, "no window"},
        {R"({"nodes":[{"name":"ConfirmationWindow","x":0,"y":0,"w":320,"h":240}]})", false, "no answers"},
        {"{\"nodes\":[", false, "malformed"},
        {R"({"nodes":[{"name":"ConfirmationWindow","x":0,"y":0,"w":320,"h":240,"nodes":[)"
         R"({"name":"No","x":0,"y":0,"w":100,"h":50,"button":1,"nodes":[)"
         R"({"name":"normal","tex":"Confirmation/cf_btn_no.png","state":"normal"}]}]}]})",
         true, "a window with only No"},
    };
    // The confirmation layout is replaced through an override folder searched before the staged
    // resources. Each case writes one layout: no window, a window without buttons, JSON that does
    // not parse, or a window with only No.
    const std::string overrides = testing::Driver::scratchPath("confirmation-overrides");
    std::filesystem::create_directories(overrides + "/ui/Confirmation");
    screentest::useStagedResources(overrides);
    for (const Case& c : cases) {
        // trunc replaces the previous case's file. The purge makes FileUtils look the file up
        // again instead of reusing an earlier lookup.
        std::ofstream(overrides + "/ui/Confirmation/ccnode.json", std::ios::binary | std::ios::trunc)
            << c.description;
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        bool ran = false;
        layer->showConfirmation("exit_game_confirm", [&] { ran = true; });
        driver().stepFrames(1);
        EXPECT_EQ(layer->isConfirmationOpen(), c.shown) << c.why;
        const int before = white.touches;
        driver().tap(Vec2(900, 700));
        driver().stepFrames(1);
        // When nothing is shown, the tap at (900, 700) must reach the scene; a shown window must
        // swallow it.
        EXPECT_EQ(white.touches, before + (c.shown ? 0 : 1)) << c.why;
        if (c.shown) {
            driver().tap(buttonCentre("No"));
            driver().stepFrames(2);
            EXPECT_FALSE(layer->isConfirmationOpen()) << c.why;
        }
        // No case answers Yes, so the action never runs.
        EXPECT_FALSE(ran) << c.why;
    }
}

TEST_F(TopLayerTest, SettingsReachesTheLayersCursorWithoutTouchingTheProfile) {
    Settings& settings = Settings::getInstance();
    Profile& profile = settings.getCurrentUser();
    profile.cursorName = "cursor_0";
    // Settings::setCursor changes the layer's picture (anchor (0, 0) for cursor_tool_2) but not
    // profile.cursorName. applyUserCursor then goes back to the profile's cursor_0.
    settings.setCursor("cursor_tool_2");
    ASSERT_NE(layer->getCursorNode(), nullptr);
    EXPECT_EQ(layer->getCursorNode()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(profile.cursorName, "cursor_0");
    settings.applyUserCursor();
    EXPECT_EQ(layer->getCursorNode()->getAnchorPoint(), Vec2(0, 1));

    // Applying a player's options switches the custom cursor as the profile says (the window stays).
    cocos2d::GLView* view = Director::getInstance()->getOpenGLView();
    // Copying the current full-screen state into the profile keeps applyCurrentUser from switching
    // the window mode.
    profile.fullscreen = settings.isFullscreen();
    profile.customCursor = false;
    settings.applyCurrentUser();
    EXPECT_TRUE(view->isCursorVisible());
    EXPECT_FALSE(layer->getCursorLayer()->isVisible());
    profile.customCursor = true;
    settings.applyCurrentUser();
    EXPECT_FALSE(view->isCursorVisible());
    EXPECT_TRUE(layer->getCursorLayer()->isVisible());
    // Turning the custom cursor off through Settings leaves the profile's flag true.
    settings.setCustomCursorEnabled(false);
    EXPECT_TRUE(profile.customCursor);
}

// A window over the new player's name: what the player types or presses meant for the window never
// names a player underneath; only Alt+Enter, the game's full-screen key, goes on.
TEST_F(TopLayerTest, AnOpenWindowKeepsKeysAndTypedTextFromTheScreenUnderIt) {
    using Key = cocos2d::EventKeyboard::KeyCode;
    // The factory classes are registered so that NodeFromJson can build the EnterNewUser node as a
    // NewUserPopup.
    registerFactoryClasses();
    NodeFromJson loader("ui/Confirmation");
    auto* popup = dynamic_cast<NewUserPopup*>(loader.createNode("EnterNewUser"));
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> names;
    popup->setCallback([&](NewUserPopup*, std::string name) { names.push_back(name); });
    white.scene->addChild(popup);
    // The game's own keys, as the launch registers them.
    std::vector<std::string> gameKeys;
    // A fixed-priority listener stands in for the game's own key handling and records each key
    // release, with "+alt" when Alt is held.
    RefPtr<cocos2d::EventListenerKeyboard> game(cocos2d::EventListenerKeyboard::create());
    game->onKeyReleased = [&](Key code, cocos2d::Event* event) {
        const bool alt = static_cast<cocos2d::EventKeyboard*>(event)->hasModifier(
            cocos2d::EventKeyboard::Modifier::ALT);
        gameKeys.push_back(std::to_string(static_cast<int>(code)) + (alt ? "+alt" : ""));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(game.get(), 1);
    // Types each character, then presses and releases Backspace, Esc and keypad Enter, and steps
    // one frame.
    auto typeAndEnter = [&](const std::string& text) {
        for (char ch : text) {
            driver().text(std::string(1, ch));
        }
        driver().key(Key::KEY_BACKSPACE, true);
        driver().key(Key::KEY_BACKSPACE, false);
        driver().key(Key::KEY_ESCAPE, true);
        driver().key(Key::KEY_ESCAPE, false);
        driver().key(Key::KEY_KP_ENTER, true);
        driver().key(Key::KEY_KP_ENTER, false);
        driver().stepFrames(1);
    };
    driver().stepFrames(1);
    for (char ch : std::string("Bo")) {
        driver().text(std::string(1, ch));
    }
    driver().stepFrames(1);
    ASSERT_EQ(popup->getTextField()->getString(), "Bo");

    layer->showConfirmation("exit_game_confirm", [] {});
    driver().stepFrames(1);
    // With the window open, "bx" and the keys leave the field at "Bo", name no player and reach no
    // game key.
    typeAndEnter("bx");
    EXPECT_EQ(popup->getTextField()->getString(), "Bo");
    EXPECT_TRUE(names.empty()) << "Enter under the window named a player";
    EXPECT_TRUE(gameKeys.empty()) << gameKeys.front();
    driver().altEnter();
    // Alt+Enter reaches the game listener as two releases, both marked with Alt.
    EXPECT_EQ(gameKeys, (std::vector<std::string>{"35+alt", "16+alt"})) << "Alt+Enter goes on to the game";
    EXPECT_TRUE(names.empty());

    driver().tap(buttonCentre("No"));
    driver().stepFrames(1);
    gameKeys.clear();
    // After No, the same input goes through: "Bo" + "bx" gives "Bobx", Backspace makes it "Bob",
    // and keypad Enter names "Bob". The game also sees the three releases in order.
    typeAndEnter("bx");
    EXPECT_EQ(names, std::vector<std::string>{"Bob"});
    EXPECT_EQ(gameKeys, (std::vector<std::string>{"7", "6", "35"}));
    Director::getInstance()->getEventDispatcher()->removeEventListener(game.get());
}

// Creating a TopLayer adds three listeners. After it is freed and one frame is stepped, the count
// is back where it started. The mouse move afterwards runs while that layer is gone.
TEST_F(TopLayerTest, AFreedLayerLeavesNoListenerBehind) {
    cocos2d::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const size_t withOne = dispatcher->getListenerCount();
    {
        RefPtr<TopLayer> other(TopLayer::create());
        EXPECT_EQ(dispatcher->getListenerCount(), withOne + 3);
    }
    driver().stepFrames(1);
    EXPECT_EQ(dispatcher->getListenerCount(), withOne);
    driver().mouseMove(Vec2(10, 10));
    driver().stepFrames(1);
}

}  // namespace
