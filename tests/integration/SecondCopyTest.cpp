#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataFolderLock.h"
#include "Driver.h"
#include "GameProcess.h"
#include "OwnXServer.h"
#include "ProcessTable.h"
#include "Profile.h"
#include "ScopedEnv.h"
#include "Settings.h"
#include "SocketFile.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "WaitFor.h"

namespace {

namespace fs = std::filesystem;
using testing::GameProcess;

// Every entry of the folder with its time of last change and its size.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        const auto time = fs::last_write_time(entry.path(), error).time_since_epoch().count();
        std::string what =
            std::to_string(time) + " " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0);
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

// A player in the middle of the intro, as a second start finds the store of a running game: the
// running game does not save again before the intro level ends.
UserData storeOfAnn() {
    UserData store;
    Profile ann;
    ann.name = u"Ann";
    ann.money = 500;
    ann.storyLevel = -1;
    ann.musicVolume = 0.4f;
    ann.soundVolume = 1.0f;
    ann.minigameLevels = {0, 0, 0, 0, 0};
    store.profiles[ann.name] = ann;
    store.currentUserName = ann.name;
    return store;
}

class SecondCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("kestrova-second-copy-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "data" / "Kestrova");
        folder = (base / "data" / "Kestrova").string() + "/";
    }
    void TearDown() override {
        UserData::getInstance() = UserData{};
        Settings::destroyInstance();
        std::error_code error;
        fs::remove_all(base, error);
    }

    // A run folder of its own for each game started (its home and its log, which a reused folder
    // would still hold from the run before), all with the one data folder, reached by a link.
    fs::path runFolder(const std::string& name) const {
        const fs::path root = base / name;
        fs::create_directories(root);
        fs::create_directory_symlink(base / "data", root / "data");
        return root;
    }

    fs::path base;
    std::string folder;
};

// The game started while it runs on the same saves (a double click, a second launcher): the second
// start tells the player and ends before it loads or saves anything; the first plays on and saves its
// own store at its end. Its lock dies with it: a start after it, even after a crash, runs.
TEST_F(SecondCopyTest, ASecondStartOnTheSameSavesEndsWithoutTouchingThemAndTheFirstSavesItsOwn) {
    // A test cannot answer a message box: both draw offscreen, where none is shown.
    const testing::ScopedEnv offscreen("DISPLAY", nullptr);
    UserData::getInstance() = storeOfAnn();
    ASSERT_TRUE(UserDataIO::saveUserData(folder));
    {
        GameProcess running(runFolder("first"));
        ASSERT_TRUE(running.waitForTheLoadingScreensEnd()) << running.log();
        EXPECT_TRUE(running.logContains("reading ok"));
        const auto before = snapshot(folder);

        GameProcess again(runFolder("second"));
        ASSERT_TRUE(again.waitForEnd()) << again.log();
        ASSERT_TRUE(WIFEXITED(again.status())) << again.log();
        EXPECT_EQ(WEXITSTATUS(again.status()), 1) << again.log();
        EXPECT_TRUE(again.logContains("Kestrova: another copy of the game is running on \"")) << again.log();
        EXPECT_TRUE(again.logContains("MessageBox: \"Kestrova\""))
            << "the player is to be told: " << again.log();
        EXPECT_FALSE(again.logContains("UserDataIO::")) << again.log();
        EXPECT_EQ(snapshot(folder), before) << "the second start touched the saves";

        ASSERT_TRUE(running.running()) << running.log();
        ASSERT_EQ(::kill(running.pid(), SIGTERM), 0);
        ASSERT_TRUE(running.waitForEnd()) << running.log();
        ASSERT_TRUE(WIFEXITED(running.status())) << running.log();
        EXPECT_EQ(WEXITSTATUS(running.status()), 0) << running.log();
        EXPECT_TRUE(running.logContains("UserDataIO::saveUserData"));
    }

    // No copy is torn, and the store is the first game's.
    for (const auto& [data, checksum] : {std::pair<const char*, const char*>{"UserData.bin", "CheckSum.cs"},
                                         {"UserDataSecondary.bin", "CheckSumSecondary.cs"}}) {
        UserData::getInstance() = UserData{};
        EXPECT_TRUE(UserDataIO::loadUserFile((folder + data).c_str(), (folder + checksum).c_str())) << data;
        ASSERT_EQ(UserData::getInstance().profiles.count(u"Ann"), 1u) << data;
        EXPECT_EQ(UserData::getInstance().profiles.at(u"Ann").money, 500) << data;
    }

    // A game that crashed holds nothing: the next start runs.
    {
        GameProcess crashing(runFolder("crashing"));
        ASSERT_TRUE(crashing.waitForTheLoadingScreensEnd()) << crashing.log();
        ASSERT_EQ(::kill(crashing.pid(), SIGKILL), 0);
        ASSERT_TRUE(crashing.waitForEnd());
    }
    GameProcess next(runFolder("next"));
    ASSERT_TRUE(next.waitForTheLoadingScreensEnd()) << next.log();
    EXPECT_TRUE(next.logContains("reading ok")) << next.log();
    ASSERT_EQ(::kill(next.pid(), SIGTERM), 0);
    ASSERT_TRUE(next.waitForEnd()) << next.log();
}

// Whatever stands at the name of the lock file that earlier builds use, or when the player may not
// write in the data folder, a second start on the saves of a running game is refused as above, and the
// first runs without a word about its lock.
TEST_F(SecondCopyTest, ASecondStartIsRefusedWhateverStandsAtTheLockFilesName) {
    struct Case {
        const char* what;
        std::function<void(const std::string& lockFile)> prepare;
        bool boundByFilePermissions;
    };
    const std::vector<Case> cases = {
        {"a symbolic link to nowhere",
         [](const std::string& lockFile) { fs::create_symlink(lockFile + ".gone/game.lock", lockFile); },
         false},
        {"a socket", testing::placeSocket, false},
        {"a read-only folder without the file",
         [](const std::string& lockFile) {
             ASSERT_EQ(::chmod(fs::path(lockFile).parent_path().c_str(), 0555), 0);
         },
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        UserData::getInstance() = storeOfAnn();
        ASSERT_TRUE(UserDataIO::saveUserData(folder));
        fs::remove(folder + DataFolderLock::kFileName);
        c.prepare(folder + DataFolderLock::kFileName);
        GameProcess::Options options;
        options.boundByFilePermissions = c.boundByFilePermissions;
        {
            GameProcess running(runFolder("first-" + std::to_string(number)), options);
            ASSERT_TRUE(running.waitForLog("reading ok")) << running.log();
            EXPECT_FALSE(running.logContains("cannot lock")) << running.log();

            GameProcess again(runFolder("second-" + std::to_string(number)), options);
            ASSERT_TRUE(again.waitForEnd()) << again.log();
            ASSERT_TRUE(WIFEXITED(again.status())) << again.log();
            EXPECT_EQ(WEXITSTATUS(again.status()), 1) << again.log();
            EXPECT_TRUE(again.logContains("Kestrova: another copy of the game is running on \"")) << again.log();
            EXPECT_FALSE(again.logContains("UserDataIO::")) << again.log();
            EXPECT_TRUE(running.running()) << running.log();
        }
        ::chmod(folder.c_str(), 0755);
        fs::remove(folder + DataFolderLock::kFileName);
    }
}

// A second copy shows its "already running" box on the player's screen; the session then ends it with a
// signal (a logout's SIGHUP or SIGTERM) before anyone closes the box. The box, a process SDL forked from
// the game, goes with it: no window is left behind, however often it happens.
TEST_F(SecondCopyTest, ASecondCopyEndedByASignalWhileItsBoxShowsTakesTheBoxAlong) {
    std::string error;
    const std::unique_ptr<testing::OwnXServer> server = testing::OwnXServer::start(1024, 768, false, error);
    ASSERT_TRUE(server) << error;
    GameProcess running(runFolder("playing"));
    ASSERT_TRUE(running.waitForLog("UserDataIO::loadUserData")) << running.log();
    int round = 0;
    for (const int signal : {SIGTERM, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(std::string("ended by SIG") + sigabbrev_np(signal));
        ++round;
        GameProcess::Options options;
        options.display = server->display();
        GameProcess again(runFolder("again-" + std::to_string(round)), options);
        const std::string box = again.waitForWindow(*server, "Kestrova");
        ASSERT_FALSE(box.empty()) << "no box; the second copy's log:\n" << again.log();
        if (round == 1) {
            server->run({"import", "-window", "root", testing::Driver::outputPath("SecondCopy_box.png")});
        }
        const std::vector<pid_t> children = testing::childrenOf(again.pid());
        ASSERT_FALSE(children.empty()) << "the box is expected in a child of the game";

        ASSERT_EQ(::kill(again.pid(), signal), 0);
        ASSERT_TRUE(again.waitForEnd()) << again.log();
        EXPECT_FALSE(WIFEXITED(again.status()) && WEXITSTATUS(again.status()) == 0) << again.log();
        for (const pid_t child : children) {
            EXPECT_TRUE(testing::waitFor("process " + std::to_string(child) + " to go with the game",
                                         [&] { return testing::processEnded(child); }));
        }
        EXPECT_TRUE(testing::waitFor("the box's window to go",
                                     [&] { return server->windowTitled("Kestrova").empty(); }));
    }
    EXPECT_TRUE(running.running()) << running.log();
}

}  // namespace
