// What the player is told about the saved games: once per kind of failure until a save succeeds, not
// at every save point of a run that could not read the store, never for a save that kept the progress
// in one copy, and always before closing with progress that is not on disk; in the game's own words.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

#include "SaveNotices.h"
#include "SaveProblem.h"
#include "SaveTestSupport.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserData.h"
#include "UserDataIO.h"

namespace {

using Kind = SaveProblem::Kind;
using NoticeKind = SaveNotices::Notice::Kind;

constexpr const char* kFolder = "/home/mara/.local/share/Kestrova/";

SaveProblem problemOf(Kind kind, int error = 0, bool newStoreWritten = false) {
    SaveProblem problem;
    problem.kind = kind;
    problem.folder = kFolder;
    problem.path = std::string(kFolder) + "UserDataSecondary.bin";
    problem.error = error;
    problem.systemText = error != 0 ? std::strerror(error) : "";
    problem.newStoreWritten = newStoreWritten;
    return problem;
}

const SaveProblem kSaved;

// One step of a run: the launch's problem or a save's outcome, and what is to be shown after it
// (nothing, or the notice's kind and the problem's kind).
struct Step {
    bool launch;
    SaveProblem problem;
    std::optional<std::pair<NoticeKind, Kind>> shown;
};

Step launchWith(const SaveProblem& problem, std::optional<std::pair<NoticeKind, Kind>> shown) {
    return {true, problem, shown};
}
Step saveWith(const SaveProblem& problem, std::optional<std::pair<NoticeKind, Kind>> shown) {
    return {false, problem, shown};
}

TEST(SaveNoticesTest, EachKindOfFailureIsToldOnceUntilASaveSucceeds) {
    const auto failed = [](Kind kind) { return std::make_pair(NoticeKind::SaveFailed, kind); };
    const auto unreadable = std::make_pair(NoticeKind::StoreUnreadable, Kind::DiskError);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Whether the game would close with progress that is not on disk, after the last step.
        bool unsavedAtTheEnd;
    };
    const std::vector<Case> cases = {
        {"a full disk, again, a save that works, then full again",
         {saveWith(problemOf(Kind::DiskFull, ENOSPC), failed(Kind::DiskFull)),
          saveWith(problemOf(Kind::DiskFull, ENOSPC), std::nullopt),
          saveWith(problemOf(Kind::DiskFull, ENOSPC), std::nullopt), saveWith(kSaved, std::nullopt),
          saveWith(problemOf(Kind::DiskFull, ENOSPC), failed(Kind::DiskFull))},
         true},
        {"a full disk, then a read-only one: a new reason is told",
         {saveWith(problemOf(Kind::DiskFull, ENOSPC), failed(Kind::DiskFull)),
          saveWith(problemOf(Kind::ReadOnly, EROFS), failed(Kind::ReadOnly)),
          saveWith(problemOf(Kind::DiskFull, ENOSPC), std::nullopt)},
         true},
        // The next launch loads the new store: nothing to tell, nothing lost at exit.
        {"the new store reached one copy only",
         {saveWith(problemOf(Kind::NoPermission, EACCES, true), std::nullopt)},
         false},
        {"a save that reached one copy keeps the told kinds: the same failure is not told again",
         {saveWith(problemOf(Kind::DiskFull, ENOSPC), failed(Kind::DiskFull)),
          saveWith(problemOf(Kind::DiskFull, ENOSPC, true), std::nullopt),
          saveWith(problemOf(Kind::DiskFull, ENOSPC), std::nullopt)},
         true},
        {"a launch that cannot read the store tells it once; its refused saves say nothing more",
         {launchWith(problemOf(Kind::DiskError, EIO), unreadable),
          saveWith(problemOf(Kind::StoreUnreadable, EIO), std::nullopt),
          saveWith(problemOf(Kind::StoreUnreadable, EIO), std::nullopt)},
         true},
        {"a launch that read the store tells nothing",
         {launchWith(kSaved, std::nullopt), saveWith(kSaved, std::nullopt)},
         false},
        {"a store that a later save finds unreadable is told as the launch would",
         {launchWith(kSaved, std::nullopt),
          saveWith(problemOf(Kind::StoreUnreadable, EIO), std::make_pair(NoticeKind::StoreUnreadable,
                                                                       Kind::StoreUnreadable)),
          saveWith(problemOf(Kind::StoreUnreadable, EIO), std::nullopt)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveNotices notices;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = c.steps[i];
            if (step.launch) {
                notices.afterLaunch(step.problem);
            } else {
                notices.afterSave(step.problem);
            }
            const std::optional<SaveNotices::Notice> shown = notices.takePending();
            ASSERT_EQ(shown.has_value(), step.shown.has_value());
            if (shown) {
                EXPECT_EQ(shown->kind, step.shown->first);
                EXPECT_EQ(shown->problem.kind, step.shown->second);
                EXPECT_EQ(shown->problem.folder, kFolder);
            }
            EXPECT_FALSE(notices.hasPending());
        }
        const std::optional<SaveNotices::Notice> atExit = notices.unsavedAtExit();
        ASSERT_EQ(atExit.has_value(), c.unsavedAtTheEnd);
        if (atExit) {
            EXPECT_EQ(atExit->kind, NoticeKind::UnsavedAtExit);
        }
    }
}

// Failures that come while nothing can be shown (the game minimised, a window open) leave one notice,
// the newest; one that a successful save made untrue is dropped; the exit's notice replaces the notice
// of its own save, so the player is not told the same thing twice.
TEST(SaveNoticesTest, NoticesWaitingToBeShownDoNotPileUpAndGoStale) {
    SaveNotices notices;
    notices.afterSave(problemOf(Kind::DiskFull, ENOSPC));
    notices.afterSave(problemOf(Kind::ReadOnly, EROFS));
    std::optional<SaveNotices::Notice> shown = notices.takePending();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->problem.kind, Kind::ReadOnly);
    EXPECT_FALSE(notices.takePending());

    SaveNotices healed;
    healed.afterSave(problemOf(Kind::DiskFull, ENOSPC));
    healed.afterSave(kSaved);
    EXPECT_FALSE(healed.takePending());
    EXPECT_FALSE(healed.unsavedAtExit());

    SaveNotices closing;
    closing.afterSave(problemOf(Kind::DiskFull, ENOSPC));
    const std::optional<SaveNotices::Notice> atExit = closing.unsavedAtExit();
    ASSERT_TRUE(atExit);
    EXPECT_EQ(atExit->problem.kind, Kind::DiskFull);
    EXPECT_FALSE(closing.takePending());

    // The launch's notice is not a save's: the exit does not swallow it.
    SaveNotices unreadable;
    unreadable.afterLaunch(problemOf(Kind::DiskError, EIO));
    ASSERT_TRUE(unreadable.unsavedAtExit());
    EXPECT_TRUE(unreadable.hasPending());
}

class SaveNoticeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->setResourceRoot(std::string(KESTROVA_RESOURCE_DIR) + "/res/");
        TextTable::getInstance().loadTexts("texts", "en", true);
    }
    void TearDown() override {
        TextTable::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
    }
};

// Every reason the store gives reads as a sentence of the game's texts (a missing text would show its
// key), and every notice names the folder and says what happens next.
TEST_F(SaveNoticeTextTest, EveryNoticeSaysWhyInPlainWordsAndWhereTheSavedGamesAre) {
    struct Case {
        NoticeKind notice;
        SaveProblem problem;
        const char* reason;
        const char* next;
    };
    const std::vector<Case> cases = {
        {NoticeKind::StoreUnreadable, problemOf(Kind::DiskError, EIO),
         "The disk reported an error while the game read them.", "You can play on"},
        {NoticeKind::StoreUnreadable, problemOf(Kind::NoPermission, EACCES), "not allowed to read them",
         "You can play on"},
        {NoticeKind::StoreUnreadable, problemOf(Kind::Other, ENAMETOOLONG),
         "The system said: File name too long.", "You can play on"},
        // Found by a save: the reason is the read's.
        {NoticeKind::StoreUnreadable, problemOf(Kind::StoreUnreadable, EACCES), "not allowed to read them",
         "You can play on"},
        {NoticeKind::SaveFailed, problemOf(Kind::DiskFull, ENOSPC), "The disk is full.", "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::ReadOnly, EROFS), "can only be read, not written",
         "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::NoPermission, EACCES), "not allowed to write in that folder",
         "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::DiskError, EIO), "The disk reported an error.", "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::HeldByAnotherGame), "Another running copy of the game",
         "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::StoreTooLarge), "larger than the game can store", "try again"},
        {NoticeKind::SaveFailed, problemOf(Kind::Other, EMFILE), "The system said: Too many open files.",
         "try again"},
        {NoticeKind::UnsavedAtExit, problemOf(Kind::DiskFull, ENOSPC), "The disk is full.",
         "If you close the game now"},
        {NoticeKind::UnsavedAtExit, problemOf(Kind::StoreUnreadable, EIO),
         "could not be read when the game started", "If you close the game now"},
    };
    for (const Case& c : cases) {
        const SaveNotices::Notice notice{c.notice, c.problem};
        const std::string text = SaveNotices::textOf(notice);
        SCOPED_TRACE(text);
        EXPECT_NE(text.find(c.reason), std::string::npos);
        EXPECT_NE(text.find(c.next), std::string::npos);
        EXPECT_NE(text.find(kFolder), std::string::npos);
        EXPECT_EQ(text.find("save_"), std::string::npos);
        EXPECT_EQ(text.find('{'), std::string::npos);
    }
}

// The game's own path, launch and save points as the game calls them, on saved games that belong to
// another user and may not be read (as a run under sudo with umask 077 leaves them): the launch leaves
// one notice that says so, the save points of the run add none and write nothing, and closing is told.
TEST_F(SaveNoticeTextTest, ALaunchOnFilesItMayNotReadIsToldOnceAndItsSavePointsLeaveThemAsTheyWere) {
    savetest::TempFolder home;
    const char* previousHome = std::getenv("XDG_DATA_HOME");
    const std::string keptHome = previousHome != nullptr ? previousHome : "";
    const std::string keptAppName = cocos2d::Application::getAppName();
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    cocos2d::Application::setAppName("Kestrova");
    savetest::resetGameState();
    const std::string folder = Settings::getInstance().getWritablePath();
    {
        savetest::LogCapture quiet;
        Settings::getInstance().createUser(u"Mara");
        ASSERT_TRUE(UserDataIO::saveUserData(folder));
    }
    for (const char* name : UserDataIO::kFileNames) {
        const std::string path = folder + name;
        if (::chown(path.c_str(), 65534, 65534) != 0 || ::chmod(path.c_str(), 0600) != 0) {
            GTEST_SKIP() << "the files cannot be given to another user (the test needs root)";
        }
    }
    const auto before = savetest::readFileText(folder + "UserData.bin") +
                        savetest::readFileText(folder + "UserDataSecondary.bin");
    const auto entries = [&folder] {
        std::map<std::string, uintmax_t> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            found[entry.path().filename().string()] = entry.file_size();
        }
        return found;
    };
    const auto listed = entries();

    // Each failed check ends the child with its own status.
    const int status = savetest::runAsPlayer([&folder] {
        savetest::resetGameState();
        savetest::LogCapture quiet;
        UserDataIO::loadUserData();
        SaveNotices& notices = Settings::getInstance().saveNotices();
        const std::optional<SaveNotices::Notice> launch = notices.takePending();
        if (!launch || launch->kind != NoticeKind::StoreUnreadable || launch->problem.kind != Kind::NoPermission) {
            return 10;
        }
        const std::string text = SaveNotices::textOf(*launch);
        if (text.find("not allowed to read them") == std::string::npos ||
            text.find("They are in " + folder) == std::string::npos) {
            return 11;
        }
        Settings::getInstance().getCurrentUser().money = 99;
        if (Settings::getInstance().save() || Settings::getInstance().save() || notices.hasPending()) {
            return 12;
        }
        const std::optional<SaveNotices::Notice> atExit = notices.unsavedAtExit();
        return atExit && atExit->problem.kind == Kind::StoreUnreadable ? 0 : 13;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries(), listed);
    EXPECT_EQ(savetest::readFileText(folder + "UserData.bin") +
                  savetest::readFileText(folder + "UserDataSecondary.bin"),
              before);
    savetest::resetGameState();
    cocos2d::Application::setAppName(keptAppName);
    if (previousHome != nullptr) {
        ::setenv("XDG_DATA_HOME", keptHome.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
