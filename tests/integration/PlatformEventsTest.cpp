/*
 * Integration tests that feed synthesised platform events through the shared test Driver: key
 * presses and repeats, touches, mouse motion, text, focus changes, minimising, resizing and close
 * requests. HookApp appends each application hook it receives to its log. SetUp adds a keyboard
 * listener that appends "press"/"release" entries to that same log, so each test checks one
 * combined order of hooks and key events. SetUp replaces the scene, launches the app and steps
 * frames before the listener is added. TearDown removes the listener and gives focus back, so the
 * next test starts with the window focused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/TextInput.h"
#include "engine/scene/Scene.h"

namespace {

using cocos2d::Director;
using cocos2d::Event;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;
using Key = EventKeyboard::KeyCode;
using Log = std::vector<std::string>;

// An application that records its hooks in the order they come.
class HookApp : public cocos2d::Application {
public:
    // Sets launched so a test can see that the launch hook ran; returning true reports a
    // successful launch.
    bool applicationDidFinishLaunching() override {
        launched = true;
        return true;
    }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }
    void onFocusLost() override { log.push_back("focus lost"); }
    void onFocusResumed() override { log.push_back("focus resumed"); }
    // Logs "close" first, so the entry is there whether or not the close is discarded. With
    // discardClose set, which is the default, the GLViewImpl is told to discard the close. The
    // dynamic_cast skips that call when the view is some other GLView.
    void onCloseRequest() override {
        log.push_back("close");
        if (discardClose) {
            if (auto* view = dynamic_cast<cocos2d::GLViewImpl*>(Director::getInstance()->getOpenGLView())) {
                view->discardCloseWindow();
            }
        }
    }
    // Logs the frame size as the hook reads it, truncated to int, so a resize to 1000 by 700 gives
    // "resized 1000". The entry shows which size was in place when the hook ran.
    void onWindowResized() override {
        const cocos2d::Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
        log.push_back("resized " + std::to_string(static_cast<int>(frame.width)));
    }

    // Shared by the hooks and by the fixture's key listener lambdas, so its order is the order in
    // which the engine delivered them.
    Log log;
    bool launched = false;
    bool discardClose = true;
};

class PlatformEventsTest : public ::testing::Test {
protected:
    // The scene is in place before launch, and the extra frame afterwards lets launch settle
    // before the key listener goes in.
    void SetUp() override {
        driver().stepFrames(1);
        scene = cocos2d::Scene::create();
        Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(driver().launch(app));
        driver().stepFrames(1);
        keys = cocos2d::EventListenerKeyboard::create();
        // Logs the key code as its integer value, so expectations compare plain numbers.
        keys->onKeyPressed = [this](Key k, Event*) { app.log.push_back("press " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](Key k, Event*) { app.log.push_back("release " + std::to_string(int(k))); };
        // A fixed-priority listener does not depend on any node, so it hears keys whatever the
        // scene holds.
        dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    // The listener is removed first because its lambdas capture this fixture, which is destroyed
    // after TearDown. focusGained undoes any focus loss a test left behind, and the frame delivers
    // it.
    void TearDown() override {
        dispatcher()->removeEventListener(keys);
        driver().focusGained();
        driver().stepFrames(1);
    }
    static testing::Driver& driver() { return testing::Driver::get(); }
    static cocos2d::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    HookApp app;
    cocos2d::Scene* scene = nullptr;
    cocos2d::EventListenerKeyboard* keys = nullptr;
};

// Two repeats between press and release add nothing to the log. An Escape release with no press
// before it still arrives as a release.
TEST_F(PlatformEventsTest, KeysArriveWithTheEngineCodesAndAutoRepeatIsDropped) {
    driver().key(Key::KEY_ALT, true);
    driver().key(Key::KEY_KP_ENTER, true);
    driver().keyRepeat(Key::KEY_KP_ENTER);
    driver().keyRepeat(Key::KEY_KP_ENTER);
    driver().key(Key::KEY_KP_ENTER, false);
    driver().key(Key::KEY_ALT, false);
    driver().key(Key::KEY_ESCAPE, false);
    driver().stepFrames(1);
    EXPECT_EQ(app.log, (Log{"press 16", "press 35", "release 35", "release 16", "release 6"}));
}

// Each key event carries the modifiers held when its key went down, as the platform knew them then: a
// release carries those of its press, also when focus loss releases it.
TEST_F(PlatformEventsTest, KeyEventsCarryTheModifiersHeldWhenTheKeyWentDown) {
    // Builds the key code followed by each held modifier, always in the order shift, ctrl, alt.
    // For example, code 35 with Alt held gives "35+alt".
    const auto named = [](Event* event) {
        const auto* key = static_cast<EventKeyboard*>(event);
        std::string names;
        for (const auto& [modifier, name] : {std::pair{EventKeyboard::Modifier::SHIFT, "+shift"},
                                             std::pair{EventKeyboard::Modifier::CTRL, "+ctrl"},
                                             std::pair{EventKeyboard::Modifier::ALT, "+alt"}}) {
            if (key->hasModifier(modifier)) {
                names += name;
            }
        }
        return std::to_string(static_cast<int>(key->getKeyCode())) + names;
    };
    keys->onKeyPressed = [&](Key, Event* event) { app.log.push_back("press " + named(event)); };
    keys->onKeyReleased = [&](Key, Event* event) { app.log.push_back("release " + named(event)); };
    driver().key(Key::KEY_ALT, true);
    driver().key(Key::KEY_KP_ENTER, true);
    // Alt goes up before Enter. The Enter release in the expected log still carries +alt, taken
    // from its press.
    driver().key(Key::KEY_ALT, false);
    driver().key(Key::KEY_KP_ENTER, false);
    driver().key(Key::KEY_RIGHT_CTRL, true);
    // After this call the B press carries no +ctrl, yet the focus loss below still releases this
    // Ctrl.
    driver().releaseUnheard(Key::KEY_RIGHT_CTRL);
    driver().key(Key::KEY_B, true);
    driver().key(Key::KEY_B, false);
    driver().key(Key::KEY_SHIFT, true);
    driver().key(Key::KEY_A, true);
    driver().stepFrames(1);
    EXPECT_EQ(app.log,
              (Log{"press 16+alt", "press 35+alt", "release 16+alt", "release 35+alt", "press 15+ctrl",
                   "press 125", "release 125", "press 12+shift", "press 124+shift"}));
    // Cleared so the next expectation sees only what the focus loss produces.
    app.log.clear();
    // The Ctrl whose release never came is still down for the window, and goes with the rest.
    driver().focusLost();
    driver().stepFrames(1);
    // Every key still down is released, each with the modifiers of its own press, listed by key
    // code (12, 15, 124) rather than in press order. The focus hook comes after all of them.
    EXPECT_EQ(app.log, (Log{"release 12+shift", "release 15+ctrl", "release 124+shift", "focus lost"}));
}

TEST_F(PlatformEventsTest, FocusLossReleasesHeldKeysAndCancelsTouchesBeforeTheHook) {
    // Kept apart from app.log so the "began" entry does not enter the checked order.
    std::vector<std::string> touchLog;
    auto* touches = cocos2d::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so its cancel or end goes to this listener.
    touches->onTouchBegan = [&](cocos2d::Touch*, Event*) {
        touchLog.push_back("began");
        return true;
    };
    touches->onTouchCancelled = [&](cocos2d::Touch*, Event*) { app.log.push_back("touch cancelled"); };
    touches->onTouchEnded = [&](cocos2d::Touch*, Event*) { app.log.push_back("touch ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    driver().key(Key::KEY_A, true);
    driver().touchBegan(Vec2(300, 300));
    driver().stepFrames(1);
    app.log.clear();
    driver().focusLost();
    driver().focusLost();  // repeated events fire the hook once
    driver().key(Key::KEY_A, false);  // the platform's own late release is not doubled
    driver().touchEnded(Vec2(300, 300));
    driver().stepFrames(1);
    // One key release, then the touch cancel, then a single hook. The later platform release and
    // touch end add nothing.
    EXPECT_EQ(app.log, (Log{"release 124", "touch cancelled", "focus lost"}));
    driver().focusGained();
    driver().stepFrames(1);
    EXPECT_EQ(app.log.back(), "focus resumed");
}

// Minimising gives focus loss before background; restoring gives foreground before focus returns.
TEST_F(PlatformEventsTest, MinimiseAndRestoreMapToBackgroundAndForeground) {
    driver().minimize();
    driver().stepFrames(1);
    driver().restore();
    driver().stepFrames(1);
    EXPECT_EQ(app.log, (Log{"focus lost", "background", "foreground", "focus resumed"}));
}

// The desktop may blank and lock the screen whenever the player is not at the game: the window without
// the focus or minimised, or the game paused. While it is played, the screen stays on.
TEST_F(PlatformEventsTest, TheScreenIsKeptOnOnlyWhileTheGameIsInFrontAndPlayed) {
    cocos2d::GLViewImpl* view = driver().view();
    driver().stepFrames(1);
    // Every change below is followed by a frame before the state is checked.
    EXPECT_TRUE(view->isScreenKeptOn()) << "played";

    driver().focusLost();
    driver().stepFrames(1);
    EXPECT_FALSE(view->isScreenKeptOn()) << "another window in front";
    driver().focusGained();
    driver().stepFrames(1);
    EXPECT_TRUE(view->isScreenKeptOn());

    driver().minimize();
    driver().stepFrames(1);
    EXPECT_FALSE(view->isScreenKeptOn()) << "minimised";
    // Restoring and regaining focus together are needed before the screen is kept on again.
    driver().restore();
    driver().focusGained();
    driver().stepFrames(1);
    EXPECT_TRUE(view->isScreenKeptOn());

    Director::getInstance()->pause();
    driver().stepFrames(1);
    EXPECT_FALSE(view->isScreenKeptOn()) << "paused";
    Director::getInstance()->resume();
    driver().stepFrames(1);
    EXPECT_TRUE(view->isScreenKeptOn());
}

TEST_F(PlatformEventsTest, CloseRequestWithDiscardKeepsTheWindowAndTheLoopRunning) {
    app.discardClose = true;
    driver().closeRequest();
    driver().stepFrames(1);
    // Read after the frame that handled the close, so the three frames that follow must add
    // exactly 3, which shows the loop kept running.
    const unsigned int frames = Director::getInstance()->getTotalFrames();
    driver().stepFrames(3);
    EXPECT_EQ(app.log, (Log{"close"}));
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 3);
    EXPECT_TRUE(driver().view()->isOpenGLReady());
}

// Two identical resizes before one frame must give a single hook entry.
TEST_F(PlatformEventsTest, ResizeRecomputesTheViewportBeforeTheHookOncePerFrame) {
    driver().resize(1000, 700);
    driver().resize(1000, 700);
    driver().stepFrames(1);
    // The frame size is the surface's own: an offscreen pbuffer keeps its size whatever the window is
    // told, an X window takes the new one.
    const int width = driver().videoDriver() == "offscreen" ? 1280 : 1000;
    EXPECT_EQ(app.log, (Log{"resized " + std::to_string(width)}));
    // Sets 1280 by 810 with a frame to apply it, so the 1000 by 700 size does not carry over
    // through the shared driver.
    driver().resize(1280, 810);
    driver().stepFrames(1);
}

TEST_F(PlatformEventsTest, LeftButtonIsTouchZeroAndEveryMotionIsOneMove) {
    std::vector<std::string> log;
    std::vector<Vec2> moves;
    cocos2d::Touch* began = nullptr;
    auto* touches = cocos2d::EventListenerTouchOneByOne::create();
    // Keeps the Touch from began so the move handler can check that the same object comes back. On
    // began the previous location equals the current one.
    touches->onTouchBegan = [&](cocos2d::Touch* t, Event*) {
        began = t;
        log.push_back("began id " + std::to_string(t->getID()));
        EXPECT_EQ(t->getPreviousLocation(), t->getLocation());
        return true;
    };
    touches->onTouchMoved = [&](cocos2d::Touch* t, Event*) {
        EXPECT_EQ(t, began) << "one object from began to ended";
        moves.push_back(t->getLocation());
    };
    touches->onTouchEnded = [&](cocos2d::Touch* t, Event*) {
        log.push_back("ended");
        // The GL location must match the view location converted by the Director.
        EXPECT_EQ(Director::getInstance()->convertToGL(t->getLocationInView()), t->getLocation());
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    int mouseMoves = 0;
    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseMove = [&](cocos2d::EventMouse*) { ++mouseMoves; };
    // Added at a fixed priority. It is removed at the end of the test because its lambda captures
    // a local by reference.
    dispatcher()->addEventListenerWithFixedPriority(mouse, 666);

    driver().touchBegan(Vec2(100, 700));
    driver().touchMoved(Vec2(110, 700));
    driver().touchMoved(Vec2(120, 690));
    driver().touchMoved(Vec2(130, 680));
    driver().touchEnded(Vec2(130, 680));
    driver().mouseMove(Vec2(500, 500));
    driver().stepFrames(1);
    EXPECT_EQ(log, (Log{"began id 0", "ended"}));
    // Three touchMoved calls inside one frame must give three separate moves.
    ASSERT_EQ(moves.size(), 3u) << "moves within one frame are not coalesced";
    EXPECT_NEAR(moves[2].x, 130, 1.0f);
    EXPECT_NEAR(moves[2].y, 680, 1.0f);
    // The mouse listener counts mouse moves for the whole sequence as well: five in all for one
    // press, three drags, a release and a free move.
    EXPECT_EQ(mouseMoves, 5);
    dispatcher()->removeEventListener(mouse);
}

class Receiver : public cocos2d::TextInputReceiver {
public:
    // Appends each UTF-8 piece exactly as it arrives.
    void insertText(const std::string& utf8) override { text += utf8; }
    // Drops the last char of the string; on empty text it does nothing.
    void deleteBackward() override {
        if (!text.empty()) {
            text.pop_back();
        }
    }
    std::string text;
};

TEST_F(PlatformEventsTest, TextGoesToTheAttachedReceiverAndEnterIsOnlyAKey) {
    auto* view = driver().view();
    EXPECT_FALSE(view->isTextInputEnabled()) << "text input is off at start";
    Receiver receiver;
    cocos2d::TextInput::attach(&receiver);
    // Attaching a receiver turns text input on straight away, with no frame in between.
    EXPECT_TRUE(view->isTextInputEnabled());
    driver().text("Ad");
    driver().text("x");
    driver().key(Key::KEY_BACKSPACE, true);
    driver().key(Key::KEY_BACKSPACE, false);
    driver().text("a");
    driver().key(Key::KEY_KP_ENTER, true);
    driver().key(Key::KEY_KP_ENTER, false);
    driver().stepFrames(1);
    // "Ad" then "x" gives "Adx", Backspace trims it to "Ad", and "a" gives "Ada". Enter adds
    // nothing to the text.
    EXPECT_EQ(receiver.text, "Ada");
    // Backspace and Enter still reach the keyboard listener as keys.
    EXPECT_EQ(app.log, (Log{"press 7", "release 7", "press 35", "release 35"}));
    cocos2d::TextInput::detach(&receiver);
    EXPECT_FALSE(view->isTextInputEnabled());
    // After detach, new text no longer reaches the receiver.
    driver().text("zzz");
    driver().stepFrames(1);
    EXPECT_EQ(receiver.text, "Ada");
}

}  // namespace
