/*
 * Tests that drive AppDelegate's key handlers with hand-built keyboard events and check two
 * effects. Released keys feed the DebugKeySequence singleton, and the Director's stats display
 * must follow its debug mode. The Enter key pressed with the Alt modifier bit toggles the current
 * profile's full-screen setting. Each test gets a fresh game state and Director. The helpers
 * press, release and type wrap event construction, so a case is just a list of keys or steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"

#include "AppDelegate.h"
#include "DebugKeySequence.h"
#include "SaveTestSupport.h"
#include "Settings.h"

namespace {

using KeyCode = cocos2d::EventKeyboard::KeyCode;

// SetUp and TearDown both reset the saved game state and destroy the Director singleton, so no
// test sees another's director or settings. SetUp then creates the user Ann before each test.
class AppDelegateKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        savetest::resetGameState();
        cocos2d::Director::destroyInstance();
        Settings::getInstance().createUser(u"Ann");
    }
    void TearDown() override {
        cocos2d::Director::destroyInstance();
        savetest::resetGameState();
    }

    // `modifiers`: EventKeyboard::Modifier bits held when the key went down.
    void press(KeyCode code, unsigned modifiers = 0) {
        // The modifier bits travel on the event itself; the handler is given both the code and
        // this event.
        cocos2d::EventKeyboard event(code, true, modifiers);
        app.onKeyPressed(code, &event);
    }
    void release(KeyCode code, unsigned modifiers = 0) {
        cocos2d::EventKeyboard event(code, false, modifiers);
        app.onKeyReleased(code, &event);
    }
    // Each key pressed and released in turn, as typing does.
    void type(const std::vector<KeyCode>& keys) {
        for (const KeyCode key : keys) {
            press(key);
            release(key);
        }
    }

    AppDelegate app;
};

// The seven letters, pressed and released in this order, make one complete match of the debug
// sequence.
const std::vector<KeyCode> kSequence = {KeyCode::KEY_K, KeyCode::KEY_L, KeyCode::KEY_O, KeyCode::KEY_M,
                                        KeyCode::KEY_B, KeyCode::KEY_E, KeyCode::KEY_R};

// Takes the keys by value and returns a copy with one key added before index `at`;
// withInserted(kSequence, 3, KEY_X) gives K L O X M B E R.
std::vector<KeyCode> withInserted(std::vector<KeyCode> keys, size_t at, KeyCode key) {
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    return keys;
}

TEST_F(AppDelegateKeysTest, TheReleasedKeysFeedTheDebugKeySequence) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        bool toggles;
    };
    const std::vector<Case> cases = {
        {"letter keys", kSequence, true},
        {"with Shift held", withInserted(kSequence, 0, KeyCode::KEY_SHIFT), true},
        // The capital codes feed code - 27: KEY_CAPITAL_J gives 'K', and so on.
        {"capital codes",
         {KeyCode::KEY_CAPITAL_J, KeyCode::KEY_CAPITAL_K, KeyCode::KEY_CAPITAL_N, KeyCode::KEY_CAPITAL_L,
          KeyCode::KEY_CAPITAL_A, KeyCode::KEY_CAPITAL_D, KeyCode::KEY_CAPITAL_Q},
         true},
        {"a wrong letter", withInserted(kSequence, 3, KeyCode::KEY_X), false},
        {"the first letter again in the middle", withInserted(kSequence, 2, KeyCode::KEY_K), false},
        {"a bracket", withInserted(kSequence, 4, KeyCode::KEY_LEFT_BRACKET), false},
        // Digits, Space and arrows lie below the first fed code and leave the match as it was.
        {"a digit", withInserted(kSequence, 4, KeyCode::KEY_7), true},
        {"Space and an arrow",
         withInserted(withInserted(kSequence, 1, KeyCode::KEY_SPACE), 5, KeyCode::KEY_UP_ARROW), true},
        {"Esc", withInserted(kSequence, 6, KeyCode::KEY_ESCAPE), true},
        {"six letters", std::vector<KeyCode>(kSequence.begin(), kSequence.end() - 1), false},
    };
    // DebugKeySequence is a singleton the fixture does not reset, so its mode carries over from
    // one case to the next.
    DebugKeySequence& sequence = DebugKeySequence::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An X breaks any partial match a previous case left behind.
        type({KeyCode::KEY_X});  // a fresh attempt
        // The mode before the case is remembered because earlier cases may have toggled it.
        const bool before = sequence.isDebugMode();
        type(c.keys);
        // `before != c.toggles` is an exclusive or: the mode flips when the case toggles and stays
        // otherwise. With before false and toggles true, the mode is expected to be true.
        EXPECT_EQ(sequence.isDebugMode(), before != c.toggles);
        // The stats display must track the debug mode after every case, whichever way it went.
        EXPECT_EQ(cocos2d::Director::getInstance()->isDisplayStats(), sequence.isDebugMode());
    }
    // Typed twice in a row, the mode is back where it was.
    type({KeyCode::KEY_X});
    // Checked against the starting mode rather than a fixed value, since the cases above may have
    // left either one.
    const bool before = sequence.isDebugMode();
    type(kSequence);
    type(kSequence);
    EXPECT_EQ(sequence.isDebugMode(), before);
}

// Alt+Enter toggles full screen on the press of Enter, each press once; nothing else does. Whether
// Alt was held is the event's to say: no key event before it counts.
TEST_F(AppDelegateKeysTest, EnterPressedWithAltTogglesFullScreen) {
    using Modifier = cocos2d::EventKeyboard::Modifier;
    // Cast to unsigned to match the modifiers parameter of press and release.
    const unsigned alt = static_cast<unsigned>(Modifier::ALT);
    const unsigned ctrl = static_cast<unsigned>(Modifier::CTRL);
    const unsigned shift = static_cast<unsigned>(Modifier::SHIFT);
    struct Step {
        bool down;
        KeyCode key;
        unsigned modifiers;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int toggles;
    };
    // altDown and altUp carry the Alt bit themselves. enterDown and enterUp carry none, which is
    // how the case with Alt's unheard release shows that an earlier Alt press does not count.
    const Step altDown{true, KeyCode::KEY_ALT, alt};
    const Step altUp{false, KeyCode::KEY_ALT, alt};
    const Step enterDown{true, KeyCode::KEY_KP_ENTER, 0};
    const Step enterUp{false, KeyCode::KEY_KP_ENTER, 0};
    const Step altEnterDown{true, KeyCode::KEY_KP_ENTER, alt};
    const Step altEnterUp{false, KeyCode::KEY_KP_ENTER, alt};
    const std::vector<Case> cases = {
        {"Alt+Enter", {altDown, altEnterDown, altEnterUp, altUp}, 1},
        {"Enter alone", {enterDown, enterUp}, 0},
        {"Enter after the Alt key's own press, its release unheard", {altDown, enterDown, enterUp}, 0},
        {"Enter twice while Alt is held",
         {altDown, altEnterDown, altEnterUp, altEnterDown, altEnterUp, altUp},
         2},
        {"Enter on release only", {altDown, altEnterUp, altUp}, 0},
        {"the Alt key alone", {altDown, altUp}, 0},
        {"Ctrl+Alt+Enter", {{true, KeyCode::KEY_KP_ENTER, ctrl | alt}}, 1},
        {"Shift+Enter", {{true, KeyCode::KEY_KP_ENTER, shift}}, 0},
        {"Alt and another key", {{true, KeyCode::KEY_A, alt}}, 0},
    };
    Profile& ann = Settings::getInstance().getCurrentUser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from full screen applied, so an even number of toggles leaves it on.
        // Zero or two toggles give true; one gives false.
        ann.fullscreen = true;
        Settings::getInstance().applyProfileSettings();
        for (const Step& step : c.steps) {
            // The ternary picks the handler by the step's direction and passes its own modifier
            // bits.
            step.down ? press(step.key, step.modifiers) : release(step.key, step.modifiers);
        }
        EXPECT_EQ(ann.fullscreen, c.toggles % 2 == 0);
        // The applied setting must agree with the profile value, not just the stored flag.
        EXPECT_EQ(Settings::getInstance().isFullscreen(), ann.fullscreen);
    }
}

}  // namespace
