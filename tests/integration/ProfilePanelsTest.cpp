/*
 * Integration tests of the profile chooser and the new-player name popup, built from the game's
 * JSON UI descriptions and placed over a white scene. SetUp resets the user store, the sound
 * singleton and the scene, then installs a TopLayer as the Director's notification node; the
 * chooser's confirmations open there and are answered through it. Helpers create players in a
 * chosen order and open the chooser inside a container centred on the visible area. Input is fed
 * through the driver as taps, text and keypad Enter, and chooser buttons are found by slot tag and
 * child name. Several tests call TearDown and SetUp themselves so each case starts from a fresh
 * store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Driver.h"
#include "RunningScreen.h"
#include "ScreenTestSupport.h"
#include "TopLayerWindow.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextFieldTTF.h"

#include "GameSound.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "nodes/ChooseUserScreen.h"
#include "nodes/NewUserPopup.h"
#include "ui/FactoryClasses.h"
#include "ui/GameScreen.h"
#include "ui/IntroScene.h"
#include "ui/LoadingScreen.h"
#include "ui/MapScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/TopLayer.h"

namespace {

using cocos2d::Director;
using cocos2d::Vec2;
using testing::runningScreen;
using KeyCode = cocos2d::EventKeyboard::KeyCode;

// The chooser and the name popup in a container over a white scene, with the always-on-top layer
// installed for their confirmations.
class ProfilePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::useStagedResources();
        screentest::loadEnglishTexts();
        registerFactoryClasses();
        // A default-constructed UserData replaces the store, so each test starts with no players.
        UserData::getInstance() = UserData{};
        GameSound::destroyInstance();
        Director::getInstance()->replaceScene(cocos2d::Scene::create());
        // Seventy frames pass after the scene is replaced and before the white scene opens over
        // it.
        driver().stepFrames(70);
        white.open();
        top = TopLayer::create();
        ASSERT_NE(top, nullptr);
        // The layer is never added as a child, so onEnter is called here by hand; TearDown pairs
        // it with onExit.
        Director::getInstance()->setNotificationNode(top);
        top->onEnter();
        driver().stepFrames(1);
    }

    // top is nulled on the way out, so a second call with no SetUp in between returns at once.
    // This matters for tests that call TearDown and SetUp themselves. The cursor is made visible
    // again in case a test hid it.
    void TearDown() override {
        if (top == nullptr) {
            return;
        }
        top->onExit();
        top = nullptr;
        Director::getInstance()->setNotificationNode(nullptr);
        if (cocos2d::GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setCursorVisible(true);
        }
    }

    // Players by name and story level; the first is current.
    void players(const std::vector<std::pair<std::u16string, int>>& list) {
        Settings& settings = Settings::getInstance();
        // Creates the players in reverse, so the first one in the list is made last. Each
        // storyLevel goes to the current user right after its createUser. For {Cid, Bob}, Bob is
        // made first and Cid ends as the current player.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            settings.createUser(it->first);
            settings.getCurrentUser().storyLevel = it->second;
        }
    }

    ChooseUserScreen* openChooser() {
        // Centred on the visible area, as the options' popup container stands.
        container = cocos2d::Node::create();
        container->setPosition(visibleCenter());
        white.scene->addChild(container);
        NodeFromJson loader("ui/OptionsScreen");
        // EXPECT rather than ASSERT, so a failed cast still adds a null child and returns null.
        auto* chooser = dynamic_cast<ChooseUserScreen*>(loader.createNode("ChooseUser"));
        EXPECT_NE(chooser, nullptr);
        container->addChild(chooser);
        driver().stepFrames(1);
        return chooser;
    }

    // The name popup of the game's description, centred over the white scene, answering to `onAnswer`
    // when one is given; null when the description does not make one.
    NewUserPopup* openNamePopup(const std::function<void(NewUserPopup*, std::string)>& onAnswer = {}) {
        NodeFromJson loader("ui/Confirmation");
        auto* popup = dynamic_cast<NewUserPopup*>(loader.createNode("EnterNewUser"));
        if (popup == nullptr) {
            return nullptr;
        }
        // An empty function leaves the popup's own callback in place.
        if (onAnswer) {
            popup->setCallback(onAnswer);
        }
        popup->setPosition(visibleCenter());
        white.scene->addChild(popup);
        driver().stepFrames(1);
        return popup;
    }

    static cocos2d::ui::Button* button(cocos2d::Node* chooser, int slot, const char* name) {
        // The slot is a child tag from 1 to 4. The slot child must exist, since it is used without
        // a check; a missing named child gives null.
        return dynamic_cast<cocos2d::ui::Button*>(chooser->getChildByTag(slot)->getChildByName(name));
    }

    static Vec2 centreOf(cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
    }

    // An ASSERT inside a helper that returns void ends only the helper, not the test that called
    // it.
    void answer(const char* yesOrNo) {
        ASSERT_TRUE(top->isConfirmationOpen());
        testing::tapWindowButton(top, yesOrNo);
    }

    // Only direct children are searched, and the first NewUserPopup found is returned.
    static NewUserPopup* popupIn(cocos2d::Node* parent) {
        for (cocos2d::Node* child : parent->getChildren()) {
            if (auto* popup = dynamic_cast<NewUserPopup*>(child)) {
                return popup;
            }
        }
        return nullptr;
    }

    // Each byte goes in as its own text event, followed by one frame; the tests pass only ASCII
    // here.
    void type(const std::string& text) {
        for (char ch : text) {
            driver().text(std::string(1, ch));
        }
        driver().stepFrames(1);
    }

    void pressEnter() {
        driver().key(KeyCode::KEY_KP_ENTER, true);
        driver().key(KeyCode::KEY_KP_ENTER, false);
        driver().stepFrames(1);
    }

    testing::Driver& driver() { return testing::Driver::get(); }

    screentest::WhiteScene white;
    TopLayer* top = nullptr;
    cocos2d::Node* container = nullptr;
};

TEST_F(ProfilePanelsTest, TheCurrentPlayerComesFirstThenTheOthersThenEmptySlots) {
    struct Case {
        std::vector<std::pair<std::u16string, int>> players;
        std::vector<std::string> titles;
    };
    // Read from the loaded texts, so empty slots are compared in whatever language they are shown
    // in.
    const std::string add = TextTable::getInstance().getText("ui", "add_new_player");
    // The shown order is the current player, then the others sorted: Ann, Dee, Cid appear as Ann,
    // Cid, Dee.
    const Case cases[] = {
        {{{u"Cid", 0}, {u"Bob", 0}}, {"Cid", "Bob", add, add}},
        {{{u"Bob", 0}, {u"Ann", 0}, {u"Dee", 0}, {u"Cid", 0}}, {"Bob", "Ann", "Cid", "Dee"}},
        // A fifth player is not shown.
        {{{u"Eve", 0}, {u"Ann", 0}, {u"Bob", 0}, {u"Cid", 0}, {u"Dee", 0}}, {"Eve", "Ann", "Bob", "Cid"}},
    };
    for (const Case& c : cases) {
        UserData::getInstance() = UserData{};
        players(c.players);
        ChooseUserScreen* chooser = openChooser();
        for (int slot = 1; slot <= 4; ++slot) {
            cocos2d::ui::Button* user = button(chooser, slot, "user");
            ASSERT_NE(user, nullptr);
            // Slots start at 1 and titles at 0.
            const std::string& title = c.titles[static_cast<size_t>(slot - 1)];
            EXPECT_EQ(user->getTitleText(), title) << slot;
            const bool empty = title == add;
            const bool current = slot == 1;
            // The current player's button is disabled, and every empty slot is dimmed.
            EXPECT_EQ(user->isEnabled(), !current) << slot;
            EXPECT_EQ(user->isBright(), !empty) << slot;
            if (current) {
                // Shown as the chosen one: its own lit plate, not the dimmed look of an empty slot.
                const cocos2d::Sprite* shown = user->getShownImage();
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->getColor(), cocos2d::Color3B::WHITE);
                // Slot 3 is not the current player in any case, so its frame stands for the look
                // of a slot that is not chosen.
                EXPECT_NE(shown->getSpriteFrame(), button(chooser, 3, "user")->getShownImage()->getSpriteFrame());
            }
            // A tick marks the current player where the others have their delete buttons.
            EXPECT_EQ(chooser->getChildByTag(slot)->getChildByName("current") != nullptr, current) << slot;
            // Only filled slots of other players have a delete button.
            EXPECT_EQ(button(chooser, slot, "delete") != nullptr, !empty && !current) << slot;
        }
        // Matches only the first case, so the screenshot shows two players and two empty slots.
        if (c.titles.size() == 4 && c.titles[1] == "Bob" && c.titles[2] == add) {
            driver().saveScreenshot(driver().outputPath("profile-chooser.png"));
        }
        // Removed so the next case's chooser is alone in the scene.
        container->removeFromParent();
    }
}

TEST_F(ProfilePanelsTest, TheCurrentPlayersNameReadsOnItsOwnPlate) {
    players({{u"Cid", 0}, {u"Bob", 0}});
    ChooseUserScreen* chooser = openChooser();
    driver().stepFrames(2);
    cocos2d::ui::Button* user = button(chooser, 1, "user");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->getTitleRenderer(), nullptr);
    ASSERT_EQ(user->getTitleText(), "Cid");
    // The plate's face on either side of the short name, where nothing but the plate is drawn.
    screentest::expectInkReadsOn(user->getTitleRenderer()->getDisplayedColor(), user,
                                 {0.14f, 0.2f, 0.8f, 0.86f}, {0.35f, 0.5f, 0.65f}, "the name", "the plate's");
    driver().saveScreenshot(driver().outputPath("profile-chooser-current.png"));
}

TEST_F(ProfilePanelsTest, ADeletedPlayerLeavesAnEmptySlotAtOnceAndIsNotSavedYet) {
    players({{u"Ann", 0}, {u"Bob", 0}});
    ChooseUserScreen* chooser = openChooser();
    // Kept as a reference to the driver's live log, so it shows lines added later in the test.
    const std::vector<std::string>& log = driver().captureLog();
    // "No" keeps the player.
    driver().tap(centreOf(button(chooser, 2, "delete")));
    driver().stepFrames(1);
    // Answering No must keep the player and the delete button.
    answer("No");
    EXPECT_TRUE(Settings::getInstance().userExists(u"Bob"));
    ASSERT_NE(button(chooser, 2, "delete"), nullptr);

    driver().tap(centreOf(button(chooser, 2, "delete")));
    driver().stepFrames(1);
    EXPECT_TRUE(screentest::hasLine(log, "show confirmation: 'delete_profile'"));
    answer("Yes");
    EXPECT_FALSE(Settings::getInstance().userExists(u"Bob"));
    EXPECT_EQ(button(chooser, 2, "delete"), nullptr);
    cocos2d::ui::Button* user = button(chooser, 2, "user");
    EXPECT_EQ(user->getTitleText(), TextTable::getInstance().getText("ui", "add_new_player"));
    EXPECT_FALSE(user->isBright());
    // Deleting changes the store in memory only; no save is logged.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "UserDataIO::saveUserData"), 0);
    // The emptied slot now adds a player.
    driver().tap(centreOf(user));
    driver().stepFrames(1);
    // The name popup opens inside the same container.
    EXPECT_NE(popupIn(container), nullptr);
    EXPECT_TRUE(screentest::hasLine(log, "new user"));
    driver().stopCapturingLog();
}

// A store from another build, or edited, may hold names that do not decode, or that read alike once
// cut to bytes ("Alice" and U+D841 "lice" both read "Alice" that way). Each button shows its name
// decoded, with a replacement mark for what decodes to nothing, and selects and deletes the very
// profile it stands for, never another player.
TEST_F(ProfilePanelsTest, EachButtonSelectsAndDeletesItsOwnProfileWhateverItsNameReads) {
    // The replacement mark encoded in UTF-8.
    const std::string mark = "\xEF\xBF\xBD";
    // By slot, as the chooser orders them: the current player, then the others by their 16-bit units.
    const std::u16string keys[] = {u"Cid", u"Alice", std::u16string{0xD800} + u"lice",
                                   std::u16string{0xD841} + u"lice"};
    const std::string titles[] = {"Cid", "Alice", mark + "lice", mark + "lice"};
    // Each call restarts the fixture, then saves and reloads the store, so the chooser reads names
    // as a launch would find them. Four profiles after reload means no two names were merged.
    const auto openOnTheStore = [&] {
        TearDown();
        SetUp();
        players({{keys[0], 0}, {keys[1], 0}, {keys[2], 0}, {keys[3], 0}});
        // Saved and loaded again, as a launch finds such a store.
        EXPECT_TRUE(UserDataIO::saveUserData());
        UserData::getInstance() = UserData{};
        UserDataIO::loadUserData();
        EXPECT_EQ(UserData::getInstance().profiles.size(), 4u);
        return openChooser();
    };

    ChooseUserScreen* chooser = openOnTheStore();
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(button(chooser, slot, "user")->getTitleText(), titles[slot - 1]) << slot;
    }
    driver().saveScreenshot(driver().outputPath("profile-chooser-undecodable-names.png"));

    // Each deletion starts from a fresh store, and only the key of the chosen slot may disappear.
    for (int slot = 2; slot <= 4; ++slot) {
        SCOPED_TRACE("delete in slot " + std::to_string(slot));
        chooser = openOnTheStore();
        driver().tap(centreOf(button(chooser, slot, "delete")));
        driver().stepFrames(1);
        answer("Yes");
        for (int other = 1; other <= 4; ++other) {
            EXPECT_EQ(Settings::getInstance().userExists(keys[other - 1]), other != slot) << other;
        }
        EXPECT_EQ(button(chooser, slot, "user")->getTitleText(),
                  TextTable::getInstance().getText("ui", "add_new_player"));
    }

    for (int slot = 2; slot <= 4; ++slot) {
        SCOPED_TRACE("select in slot " + std::to_string(slot));
        chooser = openOnTheStore();
        driver().tap(centreOf(button(chooser, slot, "user")));
        driver().stepFrames(1);
        answer("Yes");
        // The current name must be exactly the slot's key, and the profile count stays at 4.
        EXPECT_EQ(UserData::getInstance().currentUserName, keys[slot - 1]);
        EXPECT_EQ(UserData::getInstance().profiles.size(), 4u);
        // Seventy frames let the switch finish before the next case restarts the fixture.
        driver().stepFrames(70);
    }
}

TEST_F(ProfilePanelsTest, SwitchingSavesAndLeadsToTheMapOrIntoTheDemoLevel) {
    struct Case {
        int storyLevel;
        bool map;
    };
    // A story level of 0 must lead to the map; -1 must lead into the demo level.
    for (const Case c : {Case{0, true}, Case{-1, false}}) {
        TearDown();
        SetUp();
        // Ann is current at level 3, and Bob in slot 2 is the one switched to.
        players({{u"Ann", 3}, {u"Bob", c.storyLevel}});
        ChooseUserScreen* chooser = openChooser();
        const std::vector<std::string>& log = driver().captureLog();
        driver().tap(centreOf(button(chooser, 2, "user")));
        driver().stepFrames(1);
        EXPECT_TRUE(screentest::hasLine(log, "show confirmation: 'change_user_confirm'"));
        answer("Yes");
        EXPECT_EQ(UserData::getInstance().currentUserName, u"Bob");
        // Confirming the switch saves exactly once.
        EXPECT_EQ(screentest::countLinesStartingWith(log, "UserDataIO::saveUserData"), 1);
        driver().stepFrames(70);
        EXPECT_EQ(runningScreen<MapScreen>() != nullptr, c.map) << c.storyLevel;
        GameScreen* level = runningScreen<GameScreen>();
        EXPECT_EQ(level != nullptr, !c.map) << c.storyLevel;
        if (level != nullptr) {
            EXPECT_EQ(level->getLevelPath(), "demo/Vesquino") << "the profile's own demo picture";
        }
        driver().stopCapturingLog();
    }
}

TEST_F(ProfilePanelsTest, TheNamePopupOpensInPlaceOfTheChooserAndNoBringsTheChooserBack) {
    players({{u"Ann", 0}});
    ChooseUserScreen* chooser = openChooser();
    driver().tap(centreOf(button(chooser, 2, "user")));
    driver().stepFrames(1);
    NewUserPopup* popup = popupIn(container);
    ASSERT_NE(popup, nullptr);
    // The popup takes the chooser's place, and the chooser is hidden meanwhile.
    EXPECT_FALSE(chooser->isVisible());
    auto* prompt = dynamic_cast<cocos2d::Label*>(popup->getChildByName("enter_name"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getString(), TextTable::getInstance().getText("ui", "enter_name"));
    ASSERT_NE(popup->getTextField(), nullptr);
    EXPECT_EQ(popup->getTextField()->getPlaceHolder(), TextTable::getInstance().getText("ui", "new_player_name"));
    // The field takes keyboard input as soon as the popup opens.
    EXPECT_TRUE(popup->getTextField()->isAttachedWithIME());
    driver().saveScreenshot(driver().outputPath("new-player-popup.png"));

    driver().tap(centreOf(popup->getChildByName("No")));
    driver().stepFrames(2);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(popupIn(container), nullptr);
    // Answering No adds no player.
    EXPECT_EQ(UserData::getInstance().profiles.size(), 1u);
}

TEST_F(ProfilePanelsTest, TheNameFieldHoldsThirtyOneCharactersHoweverTheyArrive) {
    players({{u"Ann", 0}});
    NewUserPopup* popup = openNamePopup();
    ASSERT_NE(popup, nullptr);
    cocos2d::TextFieldTTF* field = popup->getTextField();
    ASSERT_NE(field, nullptr);
    // The field blinks while it is empty.
    EXPECT_NE(field->getActionByTag(NewUserPopup::kBlinkTag), nullptr);
    type("A");
    EXPECT_EQ(field->getActionByTag(NewUserPopup::kBlinkTag), nullptr) << "the blink stops at the first character";
    EXPECT_EQ(field->getOpacity(), 255);
    // "A" followed by 31 'b' is 32 characters typed; the count stops at 31.
    type(std::string(31, 'b'));
    EXPECT_EQ(field->getCharCount(), 31);

    // "\xc3\xa9" is one character (e acute) of two bytes: a cut never splits it.
    struct Case {
        std::string before;
        std::string pasted;
        std::string after;
    };
    // The count is in characters, not bytes. 30 + "defgh" keeps only "d", 25 + 8 keeps 6, 31 + "d"
    // keeps nothing, and 29 plus three two-byte characters keeps two of them, reaching 31.
    const Case cases[] = {
        {std::string(30, 'c'), "defgh", std::string(30, 'c') + "d"},
        {std::string(26, 'c'), "defgh", std::string(26, 'c') + "defgh"},
        {std::string(25, 'c'), "defghijk", std::string(25, 'c') + "defghi"},
        {std::string(31, 'c'), "d", std::string(31, 'c')},
        {std::string(5, 'c'), std::string(30, 'e'), std::string(5, 'c') + std::string(26, 'e')},
        {std::string(29, 'c'), "\xc3\xa9\xc3\xa9\xc3\xa9", std::string(29, 'c') + "\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases) {
        field->setString(c.before);
        driver().text(c.pasted);
        driver().stepFrames(1);
        EXPECT_EQ(field->getString(), c.after) << c.before.size() << " characters, then a paste of " << c.pasted;
        // No case may go past the popup's limit, whatever was pasted.
        EXPECT_LE(field->getCharCount(), NewUserPopup::kMaxNameLength);
    }
}

TEST_F(ProfilePanelsTest, YesAndEnterAnswerOnlyWithANewNonEmptyName) {
    players({{u"Ann", 0}});
    std::vector<std::string> answers;
    NewUserPopup* popup = openNamePopup([&](NewUserPopup*, std::string name) { answers.push_back(name); });
    ASSERT_NE(popup, nullptr);

    // Enter and Yes on an empty field must not call the callback.
    pressEnter();
    driver().tap(centreOf(popup->getChildByName("Yes")));
    driver().stepFrames(1);
    EXPECT_TRUE(answers.empty()) << "an empty name does nothing";

    type("Ann");
    pressEnter();
    EXPECT_TRUE(answers.empty());
    auto* prompt = dynamic_cast<cocos2d::Label*>(popup->getChildByName("enter_name"));
    // A name that is already taken changes the prompt instead of answering.
    EXPECT_EQ(prompt->getString(), TextTable::getInstance().getText("ui", "profile_exists"));

    type("a");
    pressEnter();
    // "Ann" plus "a" gives the new name "Anna", which is taken.
    EXPECT_EQ(answers, (std::vector<std::string>{"Anna"}));
    // Once answered, a second Enter or click is not a second player.
    pressEnter();
    driver().tap(centreOf(popup->getChildByName("Yes")));
    driver().stepFrames(1);
    EXPECT_EQ(answers.size(), 1u);
}

// Alt+Enter is the full-screen key and never takes the name, even when Alt is let go before Enter;
// Enter alone takes it, also after an Alt whose release the window never heard.
TEST_F(ProfilePanelsTest, EnterTakesTheNameUnlessItWasPressedWithAlt) {
    players({{u"Ann", 0}});
    std::vector<std::string> answers;
    NewUserPopup* popup = openNamePopup([&](NewUserPopup*, std::string name) { answers.push_back(name); });
    ASSERT_NE(popup, nullptr);
    type("Bob");

    // A full Alt+Enter chord must not take the name.
    driver().altEnter();
    EXPECT_TRUE(answers.empty()) << "Alt+Enter took the name";
    driver().key(KeyCode::KEY_ALT, true);
    driver().key(KeyCode::KEY_KP_ENTER, true);
    // Alt is let go before Enter, and the Enter release must not take the name either.
    driver().key(KeyCode::KEY_ALT, false);
    driver().key(KeyCode::KEY_KP_ENTER, false);
    driver().stepFrames(1);
    EXPECT_TRUE(answers.empty()) << "the release of an Enter pressed with Alt took the name";

    driver().key(KeyCode::KEY_ALT, true);
    driver().stepFrames(1);
    // The window heard Alt go down but never heard it come up, and the Enter pressed next still
    // takes the name.
    driver().releaseUnheard(KeyCode::KEY_ALT);
    driver().key(KeyCode::KEY_KP_ENTER, true);
    driver().key(KeyCode::KEY_KP_ENTER, false);
    driver().stepFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Bob"});
}

TEST_F(ProfilePanelsTest, TheTakenNameLineGoesAsSoonAsTheNameChanges) {
    players({{u"Ann", 0}});
    NewUserPopup* popup = openNamePopup([](NewUserPopup*, std::string) {});
    ASSERT_NE(popup, nullptr);
    auto* prompt = dynamic_cast<cocos2d::Label*>(popup->getChildByName("enter_name"));
    ASSERT_NE(prompt, nullptr);
    const std::string question = TextTable::getInstance().getText("ui", "enter_name");
    const std::string taken = TextTable::getInstance().getText("ui", "profile_exists");

    // A typed letter and a deleted one both change the name; Enter on the same name changes nothing.
    struct Edit {
        const char* what;
        std::function<void()> change;
    };
    const Edit edits[] = {
        {"a letter typed", [this] { type("x"); }},
        {"a letter deleted",
         [this] {
             driver().key(KeyCode::KEY_BACKSPACE, true);
             driver().key(KeyCode::KEY_BACKSPACE, false);
             driver().stepFrames(1);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Each edit starts from the taken name "Ann", so Enter shows the taken line.
        popup->getTextField()->setString("Ann");
        pressEnter();
        ASSERT_EQ(prompt->getString(), taken);
        // A second Enter on the same name keeps the taken line.
        pressEnter();
        EXPECT_EQ(prompt->getString(), taken);
        edit.change();
        // The edit alone puts the question back, with no Enter needed.
        EXPECT_EQ(prompt->getString(), question);
    }
}

TEST_F(ProfilePanelsTest, AFirstStartAsksForANameWithoutNoAndTheNameStartsTheIntro) {
    // The store as a first start leaves it: one nameless player before the intro.
    Settings::getInstance().ensureDefaultUser();
    // A story level of -1 is what leads to the intro once a name is given.
    Settings::getInstance().getCurrentUser().storyLevel = -1;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    LoadingScreen* loading = LoadingScreen::create();
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading);
    Director::getInstance()->replaceScene(scene);
    driver().stepFrames(1);
    // The loading screen gets up to 10 of the helper's time units to finish before its popup is
    // read.
    ASSERT_TRUE(testing::stepUntil(
        "the loading screen to finish", [loading] { return loading->isFinished(); }, 10.0f));
    auto* popup = dynamic_cast<NewUserPopup*>(loading->getNewUserPopup());
    ASSERT_NE(popup, nullptr);
    // A first start offers no way to refuse a name.
    EXPECT_EQ(popup->getChildByName("No"), nullptr);
    // "Yes" stands 50 to the left of the popup's centre in the description (a second popup built
    // to compare would take the keyboard from this one).
    EXPECT_FLOAT_EQ(popup->getChildByName("Yes")->getPositionX(), -50.0f + 50.0f);
    driver().saveScreenshot(driver().outputPath("first-start-name.png"));

    const std::vector<std::string>& log = driver().captureLog();
    type("Zoe");
    pressEnter();
    // The second Enter must not make a second player.
    pressEnter();
    EXPECT_EQ(UserData::getInstance().currentUserName, u"Zoe");
    const Profile& zoe = Settings::getInstance().getCurrentUser();
    EXPECT_EQ(zoe.storyLevel, -1);
    EXPECT_FALSE(zoe.world.countries.empty()) << "the packs are read into the new player";
    // The new player is not yet saved.
    EXPECT_EQ(screentest::countLinesStartingWith(log, "UserDataIO::saveUserData"), 0);
    driver().stopCapturingLog();
    driver().stepFrames(70);
    IntroScene* intro = runningScreen<IntroScene>();
    ASSERT_NE(intro, nullptr);
    // The intro starts at its first of nine frames.
    EXPECT_EQ(intro->getFrameCount(), 9);
    EXPECT_EQ(intro->getFrameIndex(), 0);
}

}  // namespace
