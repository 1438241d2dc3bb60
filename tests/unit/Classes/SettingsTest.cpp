/*
 * Exercises the Settings singleton and the UserData store behind it, first in memory and then
 * against real temporary folders. SettingsTest resets the shared game state before and after each
 * test, because Settings and UserData are process-wide instances that every test reads and
 * changes. SettingsFilesTest also rebuilds cocos2d::FileUtils over a temporary resource root and
 * sets the environment so that the language, writable folder and pictures folder come from files
 * the test controls. Several cases pin worked numbers, such as the fitted window sizes and the
 * 74-entry minigame order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

#include "DataPackReader.h"
#include "MinigameKind.h"
#include "ProgressQueries.h"
#include "SaveTestSupport.h"
#include "ScopedEnv.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "WideString.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The reset runs on both sides so a failing test cannot leak profiles or a current name into
    // the next one.
    void SetUp() override { savetest::resetGameState(); }
    void TearDown() override { savetest::resetGameState(); }

    Settings& settings() { return Settings::getInstance(); }
    UserData& store() { return UserData::getInstance(); }
};

// A newly created player starts at story level and progress index -1, not 0, and full screen is
// on. Compare this with the bare Profile{} defaults checked further down.
TEST_F(SettingsTest, CreateUserGivesTheNewPlayerValuesAndMakesItCurrent) {
    settings().createUser(u"Ann");
    EXPECT_EQ(store().currentUserName, u"Ann");
    const Profile& p = settings().getCurrentUser();
    EXPECT_EQ(p.name, u"Ann");
    EXPECT_EQ(p.reservedTitle, u"Kestrova");
    EXPECT_EQ(p.cursorName, "cursor_0");
    EXPECT_EQ(p.storyLevel, -1);
    EXPECT_EQ(p.money, 0);
    EXPECT_EQ(p.progressIndex, -1);
    EXPECT_TRUE(p.customCursor);
    EXPECT_TRUE(p.fullscreen);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(p.soundVolume, 1.0f);
    EXPECT_EQ(p.minigameLevels, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    // 74 is the sum of the levels of every kind (8 + 8 + 8 + 0 + 50), as the order test below
    // counts.
    EXPECT_EQ(p.minigameOrder.size(), 74u);
    EXPECT_TRUE(p.currentPicture.country.empty());
}

TEST_F(SettingsTest, CreatingAnExistingNameReplacesThatPlayersProgress) {
    settings().createUser(u"Ann");
    settings().getCurrentUser().money = 500;
    settings().getCurrentUser().shownTutorials = {1, 2};
    settings().createUser(u"Bob");
    // Creating a name that already exists overwrites its profile in place, so the store still
    // holds two entries and the money and tutorials go back to their starting values.
    settings().createUser(u"Ann");
    EXPECT_EQ(store().profiles.size(), 2u);
    EXPECT_EQ(settings().getCurrentUser().money, 0);
    EXPECT_TRUE(settings().getCurrentUser().shownTutorials.empty());
}

TEST_F(SettingsTest, TheMinigameOrderHoldsEachKindsLevelsInOrder) {
    // A fixed seed makes the shuffle repeatable, so the "not all of one kind first" check at the
    // end gives the same answer on every run.
    std::srand(3);
    std::vector<MinigameLevel> order;
    settings().initMinigameOrder(order);
    ASSERT_EQ(order.size(), 74u);
    std::array<int32_t, kMinigameKindCount> next{};
    for (const MinigameLevel& entry : order) {
        ASSERT_GE(entry.kind, 0);
        ASSERT_LT(entry.kind, kMinigameKindCount);
        // Within one kind the levels must appear as 0, 1, 2, … with no gaps or repeats, even
        // though kinds are interleaved.
        EXPECT_EQ(entry.level, next[static_cast<size_t>(entry.kind)]++);
    }
    // The fourth kind has no levels at all, so it never appears in the order.
    EXPECT_EQ(next, (std::array<int32_t, kMinigameKindCount>{8, 8, 8, 0, 50}));
    // Shuffled: not all of one kind first.
    EXPECT_FALSE(order.front().kind == 0 && order[7].kind == 0 && order[8].kind == 1);
}

TEST_F(SettingsTest, TheCurrentUserIsInsertedWithTheConstructorsValuesWhenMissing) {
    store().currentUserName = u"Nobody";
    const Profile& p = settings().getCurrentUser();
    // When the current name is missing from the store, a lookup inserts a default-constructed
    // profile. Its story level is 0 and it is windowed, unlike createUser's values above.
    EXPECT_EQ(p, Profile{});
    EXPECT_EQ(p.storyLevel, 0);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_EQ(store().profiles.count(u"Nobody"), 1u);
}

TEST_F(SettingsTest, DeleteUserRemovesNamedPlayersOnly) {
    settings().createUser(u"");
    settings().createUser(u"Ann");
    settings().createUser(u"Bob");
    // The empty name is refused even though a profile exists under it, and an unknown name returns
    // false.
    EXPECT_FALSE(settings().deleteUser(u""));
    EXPECT_FALSE(settings().deleteUser(u"Carl"));
    EXPECT_TRUE(settings().deleteUser(u"Bob"));
    EXPECT_FALSE(settings().userExists(u"Bob"));
    // Deleting the current player leaves currentUserName unchanged, so it now points at no
    // profile.
    EXPECT_EQ(store().currentUserName, u"Bob");
    EXPECT_EQ(store().profiles.size(), 2u);
    // The current name now names nobody: the next lookup makes a blank profile under it.
    EXPECT_EQ(settings().getCurrentUser().storyLevel, 0);
    EXPECT_TRUE(settings().userExists(u"Bob"));
}

TEST_F(SettingsTest, UserNamesLeaveOutTheEmptyNameAndSortByCodeUnits) {
    for (const char16_t* name : {u"bob", u"", u"Ann", u"\u00C9mile", u"Zed"}) {
        settings().createUser(name);
    }
    std::vector<std::u16string> names = {u"kept"};
    settings().getUserNames(names, true);
    // Sorting compares UTF-16 code units, so capitals come before lower case, and É (U+00C9) comes
    // after every ASCII letter. Names are appended after what the vector already holds, and the
    // empty name is skipped.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"kept", u"Ann", u"Zed", u"bob", u"\u00C9mile"}));
    std::vector<std::u16string> unsorted;
    settings().getUserNames(unsorted, false);
    // Unsorted, the list still leaves out the empty name: four of the five created.
    EXPECT_EQ(unsorted.size(), 4u);
    EXPECT_TRUE(settings().userExists(u""));
    // Name lookup is case-sensitive.
    EXPECT_FALSE(settings().userExists(u"ann"));
}

TEST_F(SettingsTest, EnsureDefaultUserOnlyFillsAnEmptyStore) {
    // On an empty store this adds one profile under the empty name. It has createUser's values
    // (story level -1), not the blank defaults.
    settings().ensureDefaultUser();
    ASSERT_EQ(store().profiles.size(), 1u);
    EXPECT_TRUE(store().currentUserName.empty());
    EXPECT_EQ(settings().getCurrentUser().storyLevel, -1);

    // The reset starts the second half from an empty store again.
    savetest::resetGameState();
    settings().createUser(u"Ann");
    settings().ensureDefaultUser();
    // With any profile present, nothing is added and the current player stays.
    EXPECT_EQ(store().profiles.size(), 1u);
    EXPECT_EQ(store().currentUserName, u"Ann");
}

TEST_F(SettingsTest, ShownListsAndEvidence) {
    settings().createUser(u"Ann");
    Profile& p = settings().getCurrentUser();
    p.shownTutorials = {3, 666};
    EXPECT_TRUE(settings().isTutorialShown(666));
    EXPECT_FALSE(settings().isTutorialShown(4));
    p.shownChats = {2};
    // The result is not plain membership in shownChats: 2 is listed yet reported unshown, while 0
    // is unlisted yet reported shown once the list holds two entries.
    EXPECT_FALSE(settings().isMapChatShown(2));
    p.shownChats = {2, 1};
    EXPECT_TRUE(settings().isMapChatShown(0));

    // An empty evidence name is rejected. A repeat add returns false and leaves a single entry
    // with count 1.
    EXPECT_FALSE(settings().addEvidence(""));
    EXPECT_TRUE(settings().addEvidence("letter"));
    EXPECT_FALSE(settings().addEvidence("letter"));
    EXPECT_EQ(p.newestEvidence, "letter");
    EXPECT_EQ(p.evidence.entries.at("letter"), (EvidenceEntry{"letter", 1}));
}

TEST_F(SettingsTest, DebugUnlockAllOpensEverything) {
    settings().createUser(u"Ann");
    Profile& p = settings().getCurrentUser();
    // One country starts above the unlock value and one below, to show that both end at 2 whatever
    // they held.
    p.world.countries["USA"] = CountryProgress{"", 0, "USA", 0, 3};
    p.world.countries["Spain"] = CountryProgress{"", 0, "Spain", 0, -1};
    for (const auto& [path, state] : std::vector<std::pair<std::string, int32_t>>{{"a", -1}, {"b", 4}}) {
        PictureProgress record;
        record.path = path;
        record.state = state;
        record.finished = state > 0;
        p.world.pictures[path] = record;
    }
    // Every picture ends at state 0, and the current picture moves to the USA country.
    settings().debugUnlockAll();
    EXPECT_EQ(p.world.countries.at("USA").state, 2);
    EXPECT_EQ(p.world.countries.at("Spain").state, 2);
    EXPECT_EQ(p.world.pictures.at("a").state, 0);
    EXPECT_EQ(p.world.pictures.at("b").state, 0);
    EXPECT_EQ(p.currentPicture.country, "USA");
    EXPECT_EQ(p.storyLevel, 5);
    // The story level is only raised to 5, never lowered: a player already at 9 keeps 9.
    p.storyLevel = 9;
    settings().debugUnlockAll();
    EXPECT_EQ(p.storyLevel, 9);
}

TEST_F(SettingsTest, FontSceneAndReturnPaths) {
    // "ArialBold" maps to the plain Arial file, so a Bold suffix does not get a font file of its
    // own.
    EXPECT_EQ(settings().getFontPath("ArialBold"), "fonts/Arial.ttf");
    EXPECT_EQ(settings().getFontPath("Arial"), "fonts/Arial.ttf");
    EXPECT_EQ(settings().getFontPath("Serif"), "fonts/Serif.ttf");
    EXPECT_EQ(settings().getScenePath("USA/picture_1"), "Scenes/USA/picture_1");
    EXPECT_EQ(settings().formatScenePath("demo"), "Scenes/demo");
    // The return screen is empty until something sets it.
    EXPECT_EQ(settings().getReturnScreen(), "");
    settings().setReturnScreen("gallery");
    EXPECT_EQ(settings().getReturnScreen(), "gallery");
}

// Without a desktop view (tools, these tests) the choice is still recorded in both places.
TEST_F(SettingsTest, FullScreenChoicesAreRecordedInTheServiceAndTheProfile) {
    settings().createUser(u"Ann");
    Profile& ann = settings().getCurrentUser();
    ann.fullscreen = false;
    // Applying the profile copies its full-screen choice into the service state that isFullscreen
    // reports.
    settings().applyProfileSettings();
    EXPECT_FALSE(settings().isFullscreen());

    // Each toggle flips both the profile flag and the service state together.
    settings().toggleFullscreen();
    EXPECT_TRUE(ann.fullscreen);
    EXPECT_TRUE(settings().isFullscreen());
    settings().toggleFullscreen();
    EXPECT_FALSE(ann.fullscreen);
    EXPECT_FALSE(settings().isFullscreen());
    // setFullscreen returns false because no view changed, yet the profile still records the
    // choice.
    EXPECT_FALSE(settings().setFullscreen(true));  // no view changed
    EXPECT_TRUE(ann.fullscreen);
}

// The window for a screen's room: the design size where it fits, else the largest window of the
// design's aspect inside the room, none below half the design size.
TEST_F(SettingsTest, AWindowIsGivenOnlyAtASizeTheScreenHolds) {
    struct Case {
        const char* screen;
        std::optional<cocos2d::Size> room;
        cocos2d::Size window;
    };
    // The design size is 1280 x 810, and fractions are dropped. Height limits 1364 x 743: 743 ×
    // 1280 / 810 = 1174.1, so 1174. Width limits 1022 x 743: 1022 × 810 / 1280 = 646.7, so 646.
    // For 700 x 1000: 442.97 becomes 442. A room under 640 wide or 405 high gets 0 x 0.
    const Case cases[] = {
        {"no screen to hang off (offscreen)", std::nullopt, {1280, 810}},
        {"1920 x 1080 with a panel", cocos2d::Size(1918, 1020), {1280, 810}},
        {"exactly the design size", cocos2d::Size(1280, 810), {1280, 810}},
        {"1366 x 768 less a frame of 2 x 25", cocos2d::Size(1364, 743), {1174, 743}},
        {"1024 x 768 less a frame of 2 x 25", cocos2d::Size(1022, 743), {1022, 646}},
        {"1024 x 768 without a frame", cocos2d::Size(1024, 768), {1024, 648}},
        {"1280 x 800", cocos2d::Size(1278, 775), {1224, 775}},
        {"room for exactly half", cocos2d::Size(640, 405), {640, 405}},
        {"a tall narrow room", cocos2d::Size(700, 1000), {700, 442}},
        {"too low for half", cocos2d::Size(1000, 404), {0, 0}},
        {"too narrow for half", cocos2d::Size(639, 600), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const cocos2d::Size window = Settings::windowSizeFor(c.room);
        EXPECT_EQ(window.width, c.window.width);
        EXPECT_EQ(window.height, c.window.height);
        // A 0 x 0 result means no window, so the fit check applies only to real windows.
        if (c.room && window.width > 0) {
            EXPECT_LE(window.width, c.room->width);
            EXPECT_LE(window.height, c.room->height);
        }
    }
}

// A new player, from the first start's name box or the chooser, keeps the window as it is (a switch
// made while typing the name sticks), with that choice recorded and applied, so the first Alt+Enter
// then switches the view; the player before keeps its own choice.
TEST_F(SettingsTest, ANewPlayerKeepsTheWindowAsItIs) {
    // Run once per starting mode, so both directions of the first toggle are covered.
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        settings().createUser(u"Ann");
        settings().getCurrentUser().fullscreen = !windowed;
        settings().applyProfileSettings();

        // The new player takes the outgoing player's current full-screen choice, not the
        // constructor or createUser default.
        settings().createUserAndStart(u"Bob");
        EXPECT_EQ(store().currentUserName, u"Bob");
        EXPECT_EQ(settings().getCurrentUser().fullscreen, !windowed);
        EXPECT_EQ(settings().isFullscreen(), !windowed);
        settings().toggleFullscreen();
        EXPECT_EQ(settings().getCurrentUser().fullscreen, windowed);
        EXPECT_EQ(settings().isFullscreen(), windowed);
        // Toggling for the new player leaves the earlier player's stored choice unchanged.
        EXPECT_EQ(store().profiles.at(u"Ann").fullscreen, !windowed);
    }
}

}  // namespace

namespace {

// A do-nothing application, so an Application instance exists for the life of each files test. Its
// launch step reports failure.
class SystemLanguageApp : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
};

using testing::ScopedEnv;

// A real resource root and a real XDG data folder, both temporary.
class SettingsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savetest::resetGameState();
        cocos2d::FileUtils::destroyInstance();
        // FileUtils is destroyed and re-created so that this test's temporary resource root
        // replaces any earlier one.
        cocos2d::FileUtils::getInstance()->setResourceRoot(resources.path());
    }
    void TearDown() override {
        savetest::resetGameState();
        cocos2d::FileUtils::destroyInstance();
    }

    Settings& settings() { return Settings::getInstance(); }

    savetest::TempFolder resources;
    savetest::TempFolder data;
    // Each ScopedEnv sets its variable for the fixture's lifetime. The writable folder then lands
    // inside the temporary data folder.
    ScopedEnv xdg{"XDG_DATA_HOME", data.path().c_str()};
    // LC_ALL and LC_MESSAGES are passed null because they take precedence over LANG in POSIX
    // locale lookup. With them out of the way, LANG alone gives the system language "fr".
    ScopedEnv lcAll{"LC_ALL", nullptr};
    ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv lang{"LANG", "fr_FR.UTF-8"};
    // Declared last, so it is built after the environment is in place.
    SystemLanguageApp application;
};

TEST_F(SettingsFilesTest, TheLangFileNamesTheLanguageOnlyWhenItIsExactlyTwoBytes) {
    struct Case {
        const char* content;  // null: no file
        const char* expected;
        float scale;
        const char* line;  // the one line a file that names no language gives; null: none
    };
    const char* noCode =
        "Settings: the language file \"lang\" holds 3 characters, not a two-letter code; "
        "the system language \"fr\" is used";
    // Only content of exactly two bytes is taken, and taken verbatim: "de\n" and "deu" are three
    // bytes and fall back to "fr", while "EN" is kept without case folding. Text scale is 1.0 only
    // for "en"; every other language gives 0.9.
    const std::vector<Case> cases = {
        {"de", "de", 0.9f, nullptr},
        {"en", "en", 1.0f, nullptr},
        {"de\n", "fr", 0.9f, noCode},
        {"deu", "fr", 0.9f, noCode},
        {"", "fr", 0.9f,
         "Settings: the language file \"lang\" is empty or unreadable; the system language \"fr\" is used"},
        {nullptr, "fr", 0.9f, nullptr},  // the file is optional
        {"EN", "EN", 0.9f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content != nullptr ? c.content : "(no file)");
        // Language and scale are fixed on first use (see the test below), so each case needs a
        // fresh instance, a fresh file and a purged FileUtils cache.
        Settings::destroyInstance();
        std::filesystem::remove(resources.file("lang"));
        if (c.content != nullptr) {
            savetest::writeFileText(resources.file("lang"), c.content);
        }
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        // Each case expects at most one log line. A missing file is normal and logs nothing.
        savetest::LogCapture log;
        EXPECT_STREQ(settings().getLanguage(), c.expected);
        EXPECT_FLOAT_EQ(settings().getTextScale(), c.scale);
        EXPECT_EQ(log.lines,
                  c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(SettingsFilesTest, AnUnreadableLangFileIsToldAndTheSystemLanguageUsed) {
    savetest::writeFileText(resources.file("lang"), "de");
    // With no permission bits the file exists but cannot be read by an ordinary user; root can
    // still read it. The check therefore runs through runAsPlayer, and the lambda's 0 or 1 result
    // carries the outcome out.
    std::filesystem::permissions(resources.file("lang"), std::filesystem::perms::none);
    const int result = savetest::runAsPlayer([this] {
        savetest::LogCapture log;
        const std::string language = settings().getLanguage();
        const bool told = log.contains(
            "Settings: the language file \"lang\" is empty or unreadable; the system language \"fr\" is "
            "used");
        return language == "fr" && told ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(SettingsFilesTest, LanguageAndTextScaleStayFixedAfterTheirFirstUse) {
    savetest::writeFileText(resources.file("lang"), "en");
    EXPECT_STREQ(settings().getLanguage(), "en");
    EXPECT_FLOAT_EQ(settings().getTextScale(), 1.0f);
    // Changing the file and purging the cache has no effect once the values have been read.
    savetest::writeFileText(resources.file("lang"), "de");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_STREQ(settings().getLanguage(), "en");
    EXPECT_FLOAT_EQ(settings().getTextScale(), 1.0f);
}

TEST_F(SettingsFilesTest, SelectingAnotherPlayerSavesAndTheSameOrAnUnknownOneDoesNothing) {
    const std::string folder = settings().getWritablePath();
    // The writable folder must lie under XDG_DATA_HOME and end in a slash, because the file names
    // below are appended to it directly.
    ASSERT_EQ(folder.rfind(data.path(), 0), 0u) << folder;
    ASSERT_EQ(folder.back(), '/');
    settings().createUser(u"Ann");
    settings().getCurrentUser().money = 70;
    settings().createUser(u"Bob");

    // Selecting the player who is already current, or a name that doesn't exist, returns false and
    // writes no save file.
    EXPECT_FALSE(settings().selectUser(u"Bob", false));
    EXPECT_FALSE(settings().selectUser(u"Carl", false));
    EXPECT_FALSE(std::filesystem::exists(folder + "UserData.bin"));
    EXPECT_EQ(UserData::getInstance().currentUserName, u"Bob");

    EXPECT_TRUE(settings().selectUser(u"Ann", false));
    EXPECT_EQ(settings().getCurrentUser().money, 70);
    // The save made on selection is checked by a full round trip: reset, load, then compare with
    // the snapshot taken before.
    const UserData saved = UserData::getInstance();
    savetest::resetGameState();
    UserDataIO::loadUserData();
    EXPECT_EQ(UserData::getInstance(), saved);
    EXPECT_EQ(UserData::getInstance().currentUserName, u"Ann");
}

TEST_F(SettingsFilesTest, SelectingWithApplyTakesOnThePlayersOptions) {
    settings().createUser(u"Ann");
    settings().getCurrentUser().fullscreen = false;
    settings().createUser(u"Bob");
    // Bob, from createUser, is full screen, and applying makes the service full screen. Ann's
    // windowed choice is only picked up by selecting her with apply set to true.
    settings().applyProfileSettings();
    ASSERT_TRUE(settings().isFullscreen());

    EXPECT_TRUE(settings().selectUser(u"Ann", true));
    EXPECT_FALSE(settings().isFullscreen());
    EXPECT_TRUE(settings().selectUser(u"Bob", false));
    // Without apply, selecting only changes the current name; the service keeps Ann's windowed
    // state.
    EXPECT_FALSE(settings().isFullscreen());  // not applied
}

TEST_F(SettingsFilesTest, ANewProfileGetsTheContentPacks) {
    std::filesystem::create_directories(resources.file("Scenes"));
    // The basic pack fixture is copied under Scenes/ in the resource root, where profile creation
    // looks for content packs.
    for (const char* name : {"packs.xml", "pack.xml", "texts-en.xml"}) {
        std::filesystem::copy_file(savetest::dataPath(std::string("packs/basic/") + name),
                                   resources.file(std::string("Scenes/") + name));
    }
    settings().createUser(u"Ann");
    const Profile& ann = settings().getCurrentUser();
    ASSERT_EQ(ann.packs.size(), 1u);
    EXPECT_EQ(ann.packs[0].packVersion, "7");
    EXPECT_EQ(ann.world.countries.size(), 2u);
    EXPECT_EQ(ann.world.pictures.size(), 3u);
    for (const auto& [path, picture] : ann.world.pictures) {
        // Every picture of the pack gets exactly one reserved roll.
        EXPECT_EQ(picture.reservedRolls.size(), 1u) << path;
    }

    // From the chooser the packs are read once more and find the pack installed.
    settings().createUserAndStart(u"Bob");
    const Profile& bob = settings().getCurrentUser();
    // Loading the packs a second time finds the version already installed, so Bob still has one
    // pack entry, not two.
    EXPECT_EQ(bob.packs.size(), 1u);
    for (const auto& [path, picture] : bob.world.pictures) {
        EXPECT_EQ(picture.reservedRolls.size(), 1u) << path;
    }
}

// A game update brings version 8 of the pack: the player current at launch gets it then, another
// player when selected, with the progress each had.
TEST_F(SettingsFilesTest, APlayerSelectedAfterAPackUpdateGetsTheNewVersion) {
    // overwrite_existing lets the second install replace the first pack's files. The cache purge
    // makes the new files visible.
    const auto installPack = [&](const char* fixture) {
        std::filesystem::create_directories(resources.file("Scenes"));
        for (const char* name : {"packs.xml", "pack.xml"}) {
            std::filesystem::copy_file(savetest::dataPath(std::string("packs/") + fixture + "/" + name),
                                       resources.file(std::string("Scenes/") + name),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    };
    installPack("basic");
    settings().createUser(u"Ann");
    // Progress on one picture before the update, to check that it survives the upgrade.
    settings().getCurrentUser().world.pictures.at("Dusk").state = 2;
    settings().createUser(u"Bob");
    settings().save();

    installPack("newversion");
    savetest::resetGameState();
    UserDataIO::loadUserData();
    // A launch is simulated: reload the store, then load the packs for whoever is current. Only
    // that player is upgraded.
    DataPackReader::getInstance().load("Scenes", settings().getLanguage(), settings().getCurrentUser());
    ASSERT_EQ(settings().getCurrentUser().name, u"Bob");
    EXPECT_EQ(settings().getCurrentUser().packs.size(), 2u);
    // The player who was not current still holds only the old pack until selected.
    EXPECT_EQ(UserData::getInstance().profiles.at(u"Ann").packs.size(), 1u);

    ASSERT_TRUE(settings().selectUser(u"Ann", false));
    const Profile& ann = settings().getCurrentUser();
    ASSERT_EQ(ann.packs.size(), 2u);
    EXPECT_EQ(ann.packs[1].packVersion, "8");
    // Existing progress is kept, and a picture new in version 8 starts at -1.
    EXPECT_EQ(ann.world.pictures.at("Dusk").state, 2);
    EXPECT_EQ(ann.world.pictures.at("Night").state, -1);
    ASSERT_NE(findPackPicture(PictureKey{"Beta", "Night"}), nullptr);
    EXPECT_EQ(getCollectionPrice("Beta"), 8921);

    // The selection saved the new version with the player.
    savetest::resetGameState();
    UserDataIO::loadUserData();
    // Selecting upgraded the player and saved the result, so a fresh load already shows two packs.
    EXPECT_EQ(UserData::getInstance().profiles.at(u"Ann").packs.size(), 2u);

    // Selecting again finds the version installed and adds nothing.
    ASSERT_TRUE(settings().selectUser(u"Bob", false));
    ASSERT_TRUE(settings().selectUser(u"Ann", false));
    // A second selection finds version 8 recorded and appends nothing more.
    EXPECT_EQ(settings().getCurrentUser().packs.size(), 2u);
}

// The exported wallpaper goes into the XDG pictures folder, made when missing, else into "Wallpaper/"
// under the current directory, made when missing too.
TEST_F(SettingsFilesTest, AWallpaperIsCopiedToThePicturesFolderElseIntoTheWallpaperFolder) {
    savetest::TempFolder config;
    savetest::TempFolder pictures;
    savetest::TempFolder workingFolder;
    savetest::TempFolder exports;
    // copyToPictures reads XDG_PICTURES_DIR from user-dirs.dirs in this config folder; each
    // usePictures call rewrites that file.
    ScopedEnv xdgConfig{"XDG_CONFIG_HOME", config.path().c_str()};
    savetest::writeFileText(exports.file("Kestrova_Dawn.jpg"), "jpeg bytes");
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    // The working folder is changed so that the relative Wallpaper/ fallback lands in a temporary
    // folder. The old folder is restored at the end.
    std::filesystem::current_path(workingFolder.path());

    const auto usePictures = [&](const std::string& folder) {
        savetest::writeFileText(config.file("user-dirs.dirs"), "XDG_PICTURES_DIR=\"" + folder + "\"\n");
    };
    const std::u16string exportFolder = widen(exports.path());

    usePictures(pictures.path());
    std::u16string copy = settings().copyToPictures(u"Kestrova_Dawn.jpg", exportFolder);
    // The returned path is the pictures folder joined with the file name; pictures.path() already
    // ends in a slash.
    EXPECT_EQ(copy, widen(pictures.path() + "Kestrova_Dawn.jpg"));
    EXPECT_EQ(savetest::readFileText(narrow(copy)), "jpeg bytes");

    // A fresh account without a pictures folder gets one.
    usePictures(pictures.path() + "missing");
    copy = settings().copyToPictures(u"Kestrova_Dawn.jpg", exportFolder);
    EXPECT_EQ(copy, widen(pictures.path() + "missing/Kestrova_Dawn.jpg"));
    EXPECT_EQ(savetest::readFileText(narrow(copy)), "jpeg bytes");

    // A pictures folder that cannot be made, for a file stands in its place.
    savetest::writeFileText(pictures.file("blocked"), "not a folder");
    usePictures(pictures.path() + "blocked");
    copy = settings().copyToPictures(u"Kestrova_Dawn.jpg", exportFolder);
    // With a plain file in the way the folder cannot be made, so the copy falls back to a relative
    // path under the working folder. The blocking file is left untouched.
    EXPECT_EQ(copy, u"Wallpaper/Kestrova_Dawn.jpg");
    EXPECT_EQ(savetest::readFileText(workingFolder.file("Wallpaper/Kestrova_Dawn.jpg")), "jpeg bytes");
    EXPECT_EQ(savetest::readFileText(pictures.file("blocked")), "not a folder");

    // A missing source file gives an empty path.
    EXPECT_EQ(settings().copyToPictures(u"NoSuchExport.jpg", exportFolder), u"");
    std::filesystem::current_path(previousFolder);
}

TEST_F(SettingsFilesTest, SaveWritesBothCopiesIntoTheWritableFolder) {
    settings().createUser(u"Ann");
    settings().save();
    const std::string folder = settings().getWritablePath();
    // Every name in kFileNames must exist as a regular file after one save.
    for (const char* name : UserDataIO::kFileNames) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + name)) << name;
    }
}

}  // namespace
