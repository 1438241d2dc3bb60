/*
 * Exercises the chat popup in a white scene that is driven frame by frame and counts the touches
 * that reach it. The chat's message grows in with its text, and touches are swallowed, let through
 * or close the chat, including a tutorial button that takes its tap past the chat. SetUp builds
 * one chat whose two close hooks append to `order`, so tests can check that each hook ran and in
 * which order. Tests add the chat to the scene, drive taps and frames through the driver, then
 * check the scene's touch count, `order` and the chat's parent. Table-driven tests make a fresh
 * chat for each case and remove it at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/math/Size.h"
#include "engine/scene/Node.h"

#include "ui/ChatScreen.h"
#include "ui/PopupScreenBase.h"

namespace {

using cocos2d::Director;
using cocos2d::Vec2;

// Frames the chat is stepped before it becomes closable: the closing test checks `isClosable()`
// right after stepping this many.
constexpr int kTwoSeconds = 120;

// A chat added at the centre of a white scene whose own listener counts what reaches it.
class ChatScreenTest : public ::testing::Test {
protected:
    // Both close hooks only record their names, so a test sees whether each ran, how often and
    // which came first.
    void SetUp() override {
        screentest::useStagedResources();
        screentest::loadEnglishTexts();
        white.open();
        chat = ChatScreen::create();
        ASSERT_NE(chat, nullptr);
        chat->setPosition(640, 405);
        chat->setOnClose([this] { order.push_back("onClose"); });
        chat->setCloseCallback([this] { order.push_back("closeCallback"); });
    }

    // The message is set before the chat joins the scene, and one frame runs with it shown before
    // the test touches anything.
    void show(const std::string& key, bool centred) {
        chat->showMessage(key, centred);
        white.scene->addChild(chat);
        driver().stepFrames(1);
    }

    testing::Driver& driver() { return testing::Driver::get(); }

    screentest::WhiteScene white;
    ChatScreen* chat = nullptr;
    std::vector<std::string> order;
};

TEST_F(ChatScreenTest, TheMessageShowsItsTextAndGrowsFromTheCentreOrTheCurator) {
    struct Case {
        bool centred;
        const char* key;
        const char* text;
    };
    // A null `text` checks only that something shows. The missing key is expected to show as the
    // key itself, in lower case.
    const Case cases[] = {
        {true, "ProgressMessages.progress_1", nullptr},
        {false, "ui.exit_game_confirm", "Close the museum for today?"},
        {true, "nosuch.Missing_Key", "nosuch.missing_key"},
    };
    // Each case makes its own chat and removes it at the end, so the next case starts from a scene
    // without one.
    for (const Case& c : cases) {
        chat = ChatScreen::create();
        chat->setPosition(640, 405);
        chat->showMessage(c.key, c.centred);
        cocos2d::Node* message = chat->getMessageNode()->getChildByName("message");
        ASSERT_NE(message, nullptr);
        // The message starts at a tenth of its size, at the chat's centre or at the avatar's
        // position, and after 15 frames has grown to full size and moved away from the avatar.
        const Vec2 start = c.centred ? Vec2::ZERO : chat->getAvatarPosition();
        EXPECT_EQ(message->getPosition(), start) << c.key;
        EXPECT_FLOAT_EQ(message->getScale(), 0.1f) << c.key;
        if (!c.centred) {
            EXPECT_NE(chat->getAvatarPosition(), Vec2::ZERO);
            EXPECT_EQ(chat->getMessageNode()->getChildByName("avatar"), nullptr);
            EXPECT_EQ(chat->getMessageNode()->getChildByTag(1), nullptr);
        }
        auto* text = dynamic_cast<cocos2d::Label*>(message->getChildByName("Text"));
        ASSERT_NE(text, nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(text->getString(), c.text) << c.key;
        } else {
            EXPECT_FALSE(text->getString().empty());
        }
        white.scene->addChild(chat);
        driver().stepFrames(15);
        EXPECT_FLOAT_EQ(message->getScale(), 1.0f) << c.key;
        if (!c.centred) {
            EXPECT_NE(message->getPosition(), start) << c.key;
        }
        EXPECT_EQ(text->getOpacity(), 255) << c.key;
        chat->removeFromParent();
    }
}

// Only one frame has run, well short of `kTwoSeconds`: the tap reaches neither the scene nor any
// close hook, and the chat stays in the scene.
TEST_F(ChatScreenTest, ATouchInTheFirstTwoSecondsIsSwallowedAndClosesNothing) {
    show("ui.exit_game_confirm", true);
    driver().tap(Vec2(100, 100));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, 0);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(chat->getParent(), white.scene);
}

TEST_F(ChatScreenTest, AClosableChatClosesOnceOnATouchAndIsFreed) {
    show("ui.exit_game_confirm", false);
    driver().stepFrames(kTwoSeconds);
    EXPECT_TRUE(chat->isClosable());
    cocos2d::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const size_t listeners = dispatcher->getListenerCount();
    // Capture starts before the touches so the destructor's log line, printed as the chat is
    // freed, is caught.
    const std::vector<std::string>& log = driver().captureLog();
    // Two touches in one frame: the second finds the chat closing.
    driver().touchBegan(Vec2(100, 100));
    driver().touchEnded(Vec2(100, 100));
    driver().touchBegan(Vec2(120, 100));
    driver().touchEnded(Vec2(120, 100));
    driver().stepFrames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"onClose", "closeCallback"}));
    EXPECT_EQ(white.touches, 0);
    EXPECT_TRUE(screentest::hasLine(log, "=== ChatScreen::~ChatScreen ==="));
    driver().stopCapturingLog();
    // Closing removes exactly one listener from the dispatcher, the chat's own.
    EXPECT_EQ(dispatcher->getListenerCount(), listeners - 1);
}

TEST_F(ChatScreenTest, AChatThatLetsTouchesThroughKeepsOnlyTheTouchThatClosesIt) {
    // With touches let through, only the tap that closes the chat is kept from the scene. The
    // count stays at 1 across that tap's begin and end.
    chat->setBlockTouches(false);
    show("ui.exit_game_confirm", true);
    // Not yet closable: the screen under it takes the tap.
    driver().tap(Vec2(100, 100));
    driver().stepFrames(2);
    EXPECT_EQ(white.touches, 1);
    EXPECT_TRUE(order.empty());

    // The tap that closes it is the chat's alone, down to its end.
    chat->setClosable(true);
    driver().touchBegan(Vec2(100, 100));
    driver().stepFrames(2);
    driver().touchEnded(Vec2(100, 100));
    driver().stepFrames(2);
    EXPECT_EQ(white.touches, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"onClose", "closeCallback"}));

    // Once it is gone, taps are the screen's again.
    driver().tap(Vec2(100, 100));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, 2);
}

// A chat that comes up with a tutorial letting its tap through to a button: the tap on the button
// closes it, even before it may close by a tap elsewhere, and goes on to the button without the chat's
// own click; every other tap stays the chat's. Where the tap goes is settled as it begins: what the
// close callback does to the button does not change it.
TEST_F(ChatScreenTest, AChatWithATutorialClosesOnTheTutorialsButtonAndPassesThatTapOn) {
    // `closes`, `reachesTheScreen` and `chatSounds` are the expected results: whether the chat
    // leaves the scene, whether the white scene counts the tap, and whether the chat plays its own
    // click.
    struct Case {
        const char* name;
        Vec2 tap;
        bool closable;
        bool callbackHidesTheButton;
        bool closes;
        bool reachesTheScreen;
        bool chatSounds;
    };
    // The button spans 70–170 by 670–730, so (120, 700) lands on it and (300, 700) does not.
    const Case cases[] = {
        {"on the button", Vec2(120, 700), true, false, true, true, false},
        {"beside the button", Vec2(300, 700), true, false, true, false, true},
        {"on the button before the chat may close", Vec2(120, 700), false, false, true, true, false},
        {"beside the button before the chat may close", Vec2(300, 700), false, false, false, false, false},
        {"on the button, which the close callback hides", Vec2(120, 700), true, true, true, true, false},
        {"beside the button, which the close callback hides", Vec2(300, 700), true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        white.touches = 0;
        order.clear();
        chat = ChatScreen::create();
        ASSERT_NE(chat, nullptr);
        chat->setPosition(640, 405);
        cocos2d::Node* button = cocos2d::Node::create();
        chat->setCloseCallback([this, button, &c] {
            order.push_back("closeCallback");
            if (c.callbackHidesTheButton) {
                button->setVisible(false);
            }
        });
        button->setContentSize(cocos2d::Size(100, 60));
        button->setPosition(70, 670);
        white.scene->addChild(button);
        chat->askForTapOn(button);
        show("ui.exit_game_confirm", false);
        chat->setClosable(c.closable);
        // The reference keeps the chat alive after it leaves the scene, so its parent can still be
        // checked and it can be removed safely.
        cocos2d::RefPtr<ChatScreen> kept(chat);
        const std::vector<std::string>& log = driver().captureLog();
        driver().tap(c.tap);
        driver().stepFrames(3);
        EXPECT_EQ(kept->getParent() == nullptr, c.closes);
        EXPECT_EQ(order.size(), c.closes ? 1u : 0u);
        EXPECT_EQ(white.touches, c.reachesTheScreen ? 1 : 0);
        EXPECT_EQ(screentest::hasLine(log, "playEffect btnDown"), c.chatSounds);
        driver().stopCapturingLog();
        // Both are removed so the next case's chat and button start alone in the scene.
        kept->removeFromParent();
        button->removeFromParent();
    }
}

TEST_F(ChatScreenTest, WithoutItsDimSpriteTheScreenIsNotDarkenedAndTouchesAreHandledAsBefore) {
    show("ui.exit_game_confirm", true);
    // A red channel under 100 shows the dim sprite darkening the white scene, and over 250 after
    // removal shows plain white. Even without the dim sprite, the tap is still swallowed.
    EXPECT_LT(screentest::colourAt(Vec2(20, 20)).r, 100);
    chat->removeDimBackground();
    EXPECT_EQ(chat->getChildByTag(PopupScreenBase::kDimBackgroundTag), nullptr);
    driver().stepFrames(1);
    EXPECT_GT(screentest::colourAt(Vec2(20, 20)).r, 250);
    driver().tap(Vec2(20, 20));
    driver().stepFrames(1);
    EXPECT_EQ(white.touches, 0);
}

}  // namespace
