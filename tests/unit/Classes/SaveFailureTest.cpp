// A save point that fails says why, in a kind the player can be told in plain words, with the
// folder, the file and the system's text; its log line names the real reason and says what is on
// disk now. Full disks and read-only file systems are real ones: a small tmpfs mounted in a mount
// namespace of the test's own child.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataFolderLock.h"
#include "SaveTestSupport.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"
#include "WaitFor.h"

namespace {

using savetest::kSaveFiles;
using savetest::TempFolder;
using Kind = SaveProblem::Kind;

// A store whose size grows with pictures, so that a later one does not fit where an earlier one did.
UserData storeWithMoney(int32_t money, int pictures = 1) {
    UserData store = savetest::storeOf(u"Mara", money);
    Profile& profile = store.profiles.at(u"Mara");
    for (int i = 0; i < pictures; ++i) {
        PictureProgress picture;
        picture.path = "Country/picture_" + std::to_string(i);
        picture.restoredHistory = {"item_a", "item_b"};
        profile.world.pictures[picture.path] = picture;
    }
    return store;
}

int32_t loadedMoney(const std::string& folder) {
    savetest::resetGameState();
    savetest::LogCapture quiet;
    UserDataIO::loadUserData(folder);
    return Settings::getInstance().getCurrentUser().money;
}

// What a save in a child process reported.
struct ChildSave {
    int status = -1;
    bool saved = false;
    SaveProblem problem;
    std::vector<std::string> lines;
    // Every file of the folder as it was before the save.
    bool filesUnchanged = false;
    // The money a launch right after the save loads.
    int32_t loadedAfter = 0;
};

// Runs prepare, then a save of storeWithMoney(222, 40) and a launch in a child process (as a player
// whom file permissions bind, when asked), and reports how the save ended. prepare may give the child
// a mount namespace of its own; it returns false when the child cannot be set up as asked (exit
// status 77).
ChildSave saveInChild(const std::string& folder, bool asPlayer, const std::function<bool()>& prepare) {
    TempFolder reports;
    const std::string reportPath = reports.file("report");
    const auto body = [&]() -> int {
        if (!prepare()) {
            return 77;
        }
        const auto before = savetest::folderContents(folder);
        bool saved = false;
        SaveProblem problem;
        std::vector<std::string> lines;
        {
            savetest::LogCapture log;
            UserData::getInstance() = storeWithMoney(222, 40);
            saved = UserDataIO::saveUserData(folder);
            problem = UserDataIO::lastSaveProblem();
            lines = log.problems;
        }
        const bool unchanged = savetest::folderContents(folder) == before;
        const int32_t loaded = loadedMoney(folder);
        std::ofstream out(reportPath);
        out << unchanged << "\n"
            << loaded << "\n"
            << saved << "\n"
            << static_cast<int>(problem.kind) << "\n"
            << problem.folder << "\n"
            << problem.path << "\n"
            << problem.error << "\n"
            << problem.systemText << "\n"
            << problem.newStoreWritten << "\n";
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        return 0;
    };
    ChildSave result;
    result.status = asPlayer ? savetest::runAsPlayer(body) : savetest::runInChild(body);
    std::ifstream in(reportPath);
    std::string line;
    const auto next = [&] {
        std::getline(in, line);
        return line;
    };
    result.filesUnchanged = next() == "1";
    result.loadedAfter = std::atoi(next().c_str());
    result.saved = next() == "1";
    result.problem.kind = static_cast<Kind>(std::atoi(next().c_str()));
    result.problem.folder = next();
    result.problem.path = next();
    result.problem.error = std::atoi(next().c_str());
    result.problem.systemText = next();
    result.problem.newStoreWritten = next() == "1";
    while (std::getline(in, line)) {
        result.lines.push_back(line);
    }
    return result;
}

// A tmpfs of the given size over folder, seen by this process alone (a mount namespace of its own),
// holding the store with money 111 saved in it. False when it cannot be made (no privilege).
bool mountSmallDisk(const std::string& folder, size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return false;
    }
    savetest::LogCapture quiet;
    UserData::getInstance() = storeWithMoney(111);
    return UserDataIO::saveUserData(folder);
}

// Fills what is left of the file system under folder.
void fillDisk(const std::string& folder) {
    std::ofstream filler(folder + "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

class SaveFailureTest : public savetest::SaveTest {};

// A full disk and a read-only file system: the save stops at its first copy with one line that names
// the reason and says that the game is not saved; every file is as it was.
TEST_F(SaveFailureTest, AFullDiskOrAReadOnlyFileSystemStopsTheSaveWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> then;
        Kind kind;
        int error;
    };
    const std::vector<Case> cases = {
        {"the disk is full", fillDisk, Kind::DiskFull, ENOSPC},
        {"the file system is read-only",
         [](const std::string& folder) {
             ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
         },
         Kind::ReadOnly, EROFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const ChildSave save = saveInChild(folder.path(), false, [&] {
            if (!mountSmallDisk(folder.path(), 256 * 1024)) {
                return false;
            }
            c.then(folder.path());
            return true;
        });
        if (save.status == 77) {
            GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
        }
        ASSERT_EQ(save.status, 0);
        EXPECT_FALSE(save.saved);
        EXPECT_EQ(save.problem.kind, c.kind) << SaveProblem::nameOf(save.problem.kind);
        EXPECT_EQ(save.problem.folder, folder.path());
        EXPECT_EQ(save.problem.path, folder.file("UserDataSecondary.bin"));
        EXPECT_EQ(save.problem.error, c.error);
        EXPECT_EQ(save.problem.systemText, std::strerror(c.error));
        EXPECT_FALSE(save.problem.newStoreWritten);
        ASSERT_EQ(save.lines.size(), 1u);
        EXPECT_EQ(save.lines[0], "UserDataIO: cannot write \"" + folder.file("UserDataSecondary.bin") +
                                     "\": " + std::strerror(c.error) + "; the game is not saved");
        EXPECT_TRUE(save.filesUnchanged);
        EXPECT_EQ(save.loadedAfter, 111);
    }
}

// The folder may not be written (its permissions), one copy may not be replaced, or another running
// game holds the folder: each gives its kind, its file and its reason, and the line says whether the
// new store reached a copy.
TEST_F(SaveFailureTest, EachFailedSaveSaysWhyAndWhetherTheNewStoreIsKept) {
    struct Case {
        const char* what;
        bool asPlayer;
        // Run in the child before the save; returns false when it could not be done.
        std::function<bool(const std::string&)> prepare;
        Kind kind;
        const char* file;  // "" when the problem names none
        std::string systemText;
        bool newStoreWritten;
        // The lines, "{}" standing for the folder.
        std::vector<std::string> lines;
        int32_t loadedAfter;
    };
    const std::vector<Case> cases = {
        {"the folder is not writable",
         true,
         [](const std::string& folder) { return ::chmod(folder.c_str(), 0500) == 0; },
         Kind::NoPermission,
         "UserDataSecondary.bin",
         "Permission denied",
         false,
         {"UserDataIO: cannot write \"{}UserDataSecondary.bin\": Permission denied; the game is not saved",
          "UserDataIO: cannot write \"{}UserData.bin\": Permission denied; the game is not saved"},
         111},
        {"the primary's data file may not be replaced",
         false,
         [](const std::string& folder) {
             savefiles::setFileOperationFault([folder](const char* operation, const std::string& path) {
                 return std::string(operation) == "rename" &&
                                path.find(" -> " + folder + "UserData.bin") != std::string::npos
                            ? EACCES
                            : 0;
             });
             return true;
         },
         Kind::NoPermission,
         "UserData.bin",
         "Permission denied",
         true,
         {"UserDataIO: cannot write \"{}UserData.bin\": Permission denied; the new store is saved in "
          "\"{}UserDataSecondary.bin\" alone"},
         222},
        {"the folder's sync fails just after the first copy's data file was renamed into place",
         false,
         [](const std::string& folder) {
             auto renamed = std::make_shared<bool>(false);
             savefiles::setFileOperationObserver([=](const char* operation, const std::string& path) {
                 *renamed =
                     *renamed || (std::string(operation) == "rename" &&
                                  path.find(" -> " + folder + "UserDataSecondary.bin") != std::string::npos);
             });
             savefiles::setFileOperationFault([=](const char* operation, const std::string& path) {
                 return *renamed && std::string(operation) == "sync" && path == folder ? EIO : 0;
             });
             return true;
         },
         Kind::DiskError,
         "UserDataSecondary.bin",
         "Input/output error",
         true,
         {"UserDataIO: cannot write \"{}UserDataSecondary.bin\": Input/output error when syncing it to the "
          "disk; the new store is in place in \"{}UserDataSecondary.bin\" but may not be on the disk yet, "
          "and "
          "\"{}UserData.bin\" keeps the previous store"},
         222},
        {"another running game holds the folder",
         false,
         [](const std::string& folder) {
             // ready: the holder says it holds the folder; hold: it holds it until this child ends
             // and the write end closes.
             int ready[2];
             int hold[2];
             if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
                 return false;
             }
             if (::fork() == 0) {
                 ::close(hold[1]);
                 const DataFolderLock lock(folder);
                 char byte = lock.state() == DataFolderLock::State::Held ? 1 : 0;
                 if (::write(ready[1], &byte, 1) != 1) {
                     ::_exit(1);
                 }
                 while (::read(hold[0], &byte, 1) > 0) {
                 }
                 ::_exit(0);
             }
             ::close(hold[0]);
             char held = 0;
             return ::read(ready[0], &held, 1) == 1 && held == 1;
         },
         Kind::HeldByAnotherGame,
         "",
         "another running copy of the game holds the folder",
         false,
         {"UserDataIO: another running copy of the game holds \"{}\"; the game is not saved"},
         111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        {
            savetest::LogCapture quiet;
            UserData::getInstance() = storeWithMoney(111);
            ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
        }
        const ChildSave save =
            saveInChild(folder.path(), c.asPlayer, [&] { return c.prepare(folder.path()); });
        ::chmod(folder.path().c_str(), 0700);
        ASSERT_EQ(save.status, 0);
        EXPECT_FALSE(save.saved);
        EXPECT_EQ(save.problem.kind, c.kind) << SaveProblem::nameOf(save.problem.kind);
        EXPECT_EQ(save.problem.folder, folder.path());
        EXPECT_EQ(save.problem.path, *c.file ? folder.file(c.file) : std::string());
        EXPECT_EQ(save.problem.systemText, c.systemText);
        EXPECT_EQ(save.problem.newStoreWritten, c.newStoreWritten);
        std::vector<std::string> expected;
        for (std::string line : c.lines) {
            for (size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}")) {
                line.replace(at, 2, folder.path());
            }
            expected.push_back(line);
        }
        EXPECT_EQ(save.lines, expected);
        EXPECT_EQ(save.filesUnchanged, !c.newStoreWritten);
        EXPECT_EQ(save.loadedAfter, c.loadedAfter);
        EXPECT_EQ(loadedMoney(folder.path()), c.loadedAfter);

        // The next save that can write clears the problem (once a holder of the folder has ended).
        ASSERT_TRUE(testing::waitFor("the folder to be free", [&] {
            return DataFolderLock(folder.path()).state() == DataFolderLock::State::Held;
        }));
        ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
        EXPECT_FALSE(UserDataIO::lastSaveProblem().any());
    }
}

}  // namespace
