#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using savetest::kSaveFiles;
using savetest::TempFolder;

// A deterministic store whose money says which save wrote it.
UserData storeNumbered(int32_t number) {
    UserData store;
    Profile profile;
    profile.name = u"Ann";
    profile.money = number;
    profile.minigameLevels = {0, 1, 2, 3, 4};
    for (int country = 0; country < 7; ++country) {
        for (int picture = 0; picture < 6; ++picture) {
            PictureProgress record;
            record.path = "Country" + std::to_string(country) + "/picture_" + std::to_string(picture);
            record.earnedTotal = number;
            record.damage = {DamageRecord{1, 10, 20, 2, 1}, DamageRecord{2, 30, 40, 3, 2}};
            record.restoredHistory = {"item_1", "item_2", "item_3"};
            profile.world.pictures[record.path] = record;
        }
    }
    store.profiles[profile.name] = profile;
    store.currentUserName = profile.name;
    return store;
}

std::vector<Bytes> saveFileContents(const std::string& folder) {
    std::vector<Bytes> contents;
    for (const std::string& name : kSaveFiles) {
        contents.push_back(savetest::readFileBytes(folder + name));
    }
    return contents;
}

bool hasTemporaryFile(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp" && !entry.is_directory()) {
            return true;
        }
    }
    return false;
}

// Loads the folder as at launch and returns the current player's money.
int32_t loadMoney(const std::string& folder) {
    savetest::resetGameState();
    UserDataIO::loadUserData(folder);
    return Settings::getInstance().getCurrentUser().money;
}

// As if the clock had been a day ahead when the files were saved and was set right since: each file's
// time then says it was written after anything the next save writes. The order of the saves must
// not rest on the times.
void dateSaveFilesADayAhead(const std::string& folder) {
    for (const std::string& name : kSaveFiles) {
        std::error_code error;
        const auto then = std::filesystem::last_write_time(folder + name, error);
        if (!error) {
            std::filesystem::last_write_time(folder + name, then + std::chrono::hours(24), error);
        }
    }
}

// Whether a file operation as the file layer names it is a rename ("from -> to") onto the file at
// the end of a path ("/UserData.bin").
bool renamesOnto(const std::string& operation, const std::string& path, const std::string& file) {
    return operation == "rename" && path.find(" -> ") != std::string::npos && path.size() >= file.size() &&
           path.compare(path.size() - file.size(), file.size(), file) == 0;
}

bool createsTemporaryOf(const std::string& operation, const std::string& path, const std::string& file) {
    return operation == "create" && path.rfind(file + ".", 0) == 0;
}

// A folder whose path leaves room for the primary's temporary names and not for the secondary's,
// as a data folder deep in a tree may: the secondary can never be written there.
std::string folderWhereOnlyThePrimaryFits(const TempFolder& base) {
    const size_t longestPrimaryName = std::string("UserData.bin.XXXXXX.tmp").size();
    std::string folder = base.path();
    const size_t wanted = PATH_MAX - 1 - longestPrimaryName;
    while (folder.size() < wanted) {
        const size_t part = std::min<size_t>(200, wanted - folder.size() - 1);
        folder += std::string(std::max<size_t>(part, 1), 'd') + "/";
    }
    std::filesystem::create_directories(folder);
    return folder;
}

// A store as a player's folder may hold it when a save begins: a copy blocked or damaged, or a
// failure that the save will meet.
struct Situation {
    explicit Situation(const char* description) : what(description) {}

    const char* what;
    // The data folder inside the test's own; its own path by default.
    std::function<std::string(const TempFolder&)> folderIn = [](const TempFolder& f) { return f.path(); };
    // Done to the folder once the launch's store (111) is saved.
    std::function<void(const std::string&)> prepare = [](const std::string&) {};
    // In force from then on, in the test and in every saving child.
    savefiles::FileOperationFault fault;
    // A save of 222 made in that state before the launch whose save is killed, so that the killed
    // save follows one that could not replace a copy. Its result does not matter.
    bool savedBefore = false;
    // The secondary carries a later time than the primary, as when a save last replaced it alone.
    bool secondaryNewer = false;
};

// Counts the writes of checksum files in the process it runs in; the count is reset before each
// save, and a forked child counts on from there on its own.
int gChecksumWrites = 0;

std::vector<Situation> situations() {
    const auto copyBlocked = [](const char* what, savefiles::FileOperationFault fault) {
        Situation situation{what};
        situation.fault = std::move(fault);
        situation.savedBefore = true;
        return situation;
    };
    const auto checksumWriteFails = [](int which) {
        Situation situation{nullptr};
        situation.fault = [which](const char* operation, const std::string& path) {
            if (std::string(operation) == "create" && path.find("/CheckSum") != std::string::npos &&
                ++gChecksumWrites == which) {
                return EIO;
            }
            return 0;
        };
        return situation;
    };
    std::vector<Situation> list;
    list.emplace_back("both copies intact");
    Situation damagedPrimary{"the primary with a negative profile count"};
    damagedPrimary.prepare = [](const std::string& f) {
        Bytes bytes = savetest::readFileBytes(f + "UserData.bin");
        bytes.at(4) = 0x00;
        bytes.at(5) = 0x00;
        bytes.at(6) = 0x00;
        bytes.at(7) = 0x80;
        savetest::writeFileBytes(f + "UserData.bin", bytes);
        UserDataIO::writeChecksumFile((f + "UserData.bin").c_str(), (f + "CheckSum.cs").c_str());
    };
    list.push_back(damagedPrimary);
    Situation trailingBytes{"the primary with bytes after its last record"};
    trailingBytes.prepare = [](const std::string& f) {
        Bytes bytes = savetest::readFileBytes(f + "UserData.bin");
        bytes.insert(bytes.end(), {0x01, 0x02, 0x03, 0x04});
        savetest::writeFileBytes(f + "UserData.bin", bytes);
        UserDataIO::writeChecksumFile((f + "UserData.bin").c_str(), (f + "CheckSum.cs").c_str());
    };
    list.push_back(trailingBytes);
    Situation damagedSecondary{"a damaged secondary written after the primary"};
    damagedSecondary.prepare = [](const std::string& f) {
        Bytes bytes = savetest::readFileBytes(f + "UserDataSecondary.bin");
        bytes.at(7) = 0x80;
        savetest::writeFileBytes(f + "UserDataSecondary.bin", bytes);
        UserDataIO::writeChecksumFile((f + "UserDataSecondary.bin").c_str(),
                                      (f + "CheckSumSecondary.cs").c_str());
    };
    damagedSecondary.secondaryNewer = true;
    list.push_back(damagedSecondary);

    // One copy blocked: a save made while it was blocked has gone before, so the other copy holds a
    // newer store than it.
    list.push_back(copyBlocked("the primary's data file cannot be replaced (permission denied)",
                               [](const char* operation, const std::string& path) {
                                   return renamesOnto(operation, path, "/UserData.bin") ? EACCES : 0;
                               }));
    list.push_back(copyBlocked("the secondary's data file cannot be replaced (I/O error)",
                               [](const char* operation, const std::string& path) {
                                   return renamesOnto(operation, path, "/UserDataSecondary.bin") ? EIO : 0;
                               }));
    list.push_back(copyBlocked(
        "the primary's checksum file cannot be written (permission denied)",
        [](const char* operation, const std::string& path) {
            return createsTemporaryOf(operation, path.substr(path.rfind('/') + 1), "CheckSum.cs") ? EACCES
                                                                                                  : 0;
        }));
    list.push_back(copyBlocked("the secondary's checksum file cannot be written (I/O error)",
                               [](const char* operation, const std::string& path) {
                                   return renamesOnto(operation, path, "/CheckSumSecondary.cs") ? EIO : 0;
                               }));
    Situation folderOnPrimary{"a folder in the way of the primary's data file"};
    folderOnPrimary.prepare = [](const std::string& f) {
        std::filesystem::remove(f + "UserData.bin");
        std::filesystem::create_directory(f + "UserData.bin");
    };
    folderOnPrimary.savedBefore = true;
    list.push_back(folderOnPrimary);
    Situation folderOnSecondarySum{"a folder in the way of the secondary's checksum file"};
    folderOnSecondarySum.prepare = [](const std::string& f) {
        std::filesystem::remove(f + "CheckSumSecondary.cs");
        std::filesystem::create_directory(f + "CheckSumSecondary.cs");
    };
    folderOnSecondarySum.savedBefore = true;
    list.push_back(folderOnSecondarySum);
    Situation tooLong{"the secondary's names pass PATH_MAX, the primary's fit"};
    tooLong.folderIn = folderWhereOnlyThePrimaryFits;
    tooLong.savedBefore = true;
    list.push_back(tooLong);

    // Each checksum write of the save fails in turn: the first copy's while its data file is
    // replaced, then once it is in place, then the same for the second copy.
    const char* const checksumCases[] = {
        "the first copy's checksum write before its data rename fails",
        "the first copy's checksum write after its data rename fails",
        "the second copy's checksum write before its data rename fails",
        "the second copy's checksum write after its data rename fails",
    };
    for (int which = 1; which <= 4; ++which) {
        Situation situation = checksumWriteFails(which);
        situation.what = checksumCases[which - 1];
        list.push_back(situation);
    }
    return list;
}

class SaveCrashSafetyTest : public savetest::SaveTest {
protected:
    void SetUp() override {
        savetest::SaveTest::SetUp();
        UserData::getInstance() = storeNumbered(111);
        ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
        before = saveFileContents(folder.path());
    }

    // Brings a fresh folder to the state of the set-up and launches from it: the store saved first
    // (111) is on disk, damaged, blocked or followed by a save of 222 in that state, and the store
    // the launch loaded is returned.
    UserData launchFrom(const Situation& situation, const TempFolder& base, std::string& folder) {
        folder = situation.folderIn(base);
        savefiles::setFileOperationFault({});
        savetest::resetGameState();
        UserData::getInstance() = storeNumbered(111);
        {
            savetest::LogCapture quiet;
            UserDataIO::saveUserData(folder);
        }
        situation.prepare(folder);
        dateSaveFilesADayAhead(folder);
        if (situation.secondaryNewer) {
            const auto then = std::filesystem::last_write_time(folder + "UserData.bin");
            std::filesystem::last_write_time(folder + "UserDataSecondary.bin",
                                             then + std::chrono::seconds(30));
        }
        savefiles::setFileOperationFault(situation.fault);
        savetest::LogCapture quiet;
        if (situation.savedBefore) {
            loadMoney(folder);
            Settings::getInstance().getCurrentUser().money = 222;
            gChecksumWrites = 0;
            UserDataIO::saveUserData(folder);
            dateSaveFilesADayAhead(folder);
        }
        savetest::resetGameState();
        UserDataIO::loadUserData(folder);
        return UserData::getInstance();
    }

    TempFolder folder;
    std::vector<Bytes> before;
};

// The file size limit makes the write of the new data fail after its first 4 KiB, as a full disk
// would. The other copy, as large, cannot fit either, so the save stops there with one line that says
// the game is not saved. (The game ignores SIGXFSZ, which would otherwise end it there.)
TEST_F(SaveCrashSafetyTest, AWriteThatFailsPartWayLeavesBothPreviousPairsLoadable) {
    const int status = savetest::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        UserData::getInstance() = storeNumbered(222);
        savetest::LogCapture log;
        const bool saved = UserDataIO::saveUserData(folder.path());
        if (saved) {
            return 10;
        }
        if (log.problems.size() != 1) {
            return 20;
        }
        const std::string& line = log.problems.front();
        const bool says = line.find("UserDataSecondary.bin\": File too large") != std::string::npos &&
                          line.find("the game is not saved") != std::string::npos;
        return says ? 0 : 30;
    });
    EXPECT_EQ(status, 0)
        << "10: the save reported success; 20: not one line; 30: the line does not say why and "
           "what it means";
    EXPECT_EQ(saveFileContents(folder.path()), before);
    EXPECT_FALSE(hasTemporaryFile(folder.path()));
    savetest::LogCapture log;
    EXPECT_EQ(loadMoney(folder.path()), 111);
    EXPECT_TRUE(log.contains("reading ok"));
}

// A disk whose syncs fail (an I/O error, or a full disk that tells only then) has taken nothing
// that can be relied on: the save stops before its first rename with one line, removes its
// temporary file and reports failure; every file is as it was.
TEST_F(SaveCrashSafetyTest, WhenEverySyncFailsTheSaveFailsWithOneLineAndReplacesNothing) {
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        savefiles::setFileOperationFault([error](const char* operation, const std::string&) {
            return std::string(operation) == "sync" ? error : 0;
        });
        UserData::getInstance() = storeNumbered(222);
        savetest::LogCapture log;
        EXPECT_FALSE(UserDataIO::saveUserData(folder.path()));
        savefiles::setFileOperationFault({});
        ASSERT_EQ(log.problems.size(), 1u);
        EXPECT_NE(log.problems.front().find(std::string(std::strerror(error)) +
                                            " when syncing it to the disk; the game "
                                            "is not saved"),
                  std::string::npos)
            << log.problems.front();
        EXPECT_EQ(saveFileContents(folder.path()), before);
        EXPECT_FALSE(hasTemporaryFile(folder.path()));
        EXPECT_EQ(loadMoney(folder.path()), 111);
    }
}

// A copy that cannot be replaced keeps its pair, the other copy is still written, and the launch
// reads the newer store. A root-owned temporary file left by an earlier release (or a folder of
// that name) no longer stands in the way: each save writes through a name of its own.
TEST_F(SaveCrashSafetyTest, ACopyThatCannotBeWrittenKeepsItsPairAndTheOtherCopyIsStillWritten) {
    struct Case {
        const char* what;
        std::function<void()> block;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"a folder holds the name earlier releases wrote through",
         [&] { std::filesystem::create_directory(folder.file("UserData.bin.tmp")); }, true},
        {"the data file cannot be renamed over",
         [&] {
             savefiles::setFileOperationFault([](const char* operation, const std::string& path) {
                 return renamesOnto(operation, path, "/UserData.bin") ? EACCES : 0;
             });
         },
         false},
        {"a folder holds the data file's name",
         [&] {
             std::filesystem::remove(folder.file("UserData.bin"));
             std::filesystem::create_directory(folder.file("UserData.bin"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserData::getInstance() = storeNumbered(111);
        ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
        c.block();
        dateSaveFilesADayAhead(folder.path());
        const Bytes oldChecksum = savetest::readFileBytes(folder.file("CheckSum.cs"));
        const Bytes oldPrimary = savetest::readFileBytes(folder.file("UserData.bin"));

        UserData::getInstance() = storeNumbered(222);
        savetest::LogCapture log;
        EXPECT_EQ(UserDataIO::saveUserData(folder.path()), c.saved);
        savefiles::setFileOperationFault({});
        EXPECT_EQ(log.problems.size(), c.saved ? 0u : 1u);
        if (!c.saved) {
            EXPECT_EQ(savetest::readFileBytes(folder.file("UserData.bin")), oldPrimary);
        }
        if (!c.saved && !oldPrimary.empty()) {
            // The old store's checksum still comes first, for earlier releases.
            const std::string checksum = savetest::readFileText(folder.file("CheckSum.cs"));
            const std::string old(oldChecksum.begin(), oldChecksum.end());
            EXPECT_EQ(checksum.substr(0, checksum.find(' ')), old.substr(0, old.find(' ')));
        }
        EXPECT_NE(savetest::readFileBytes(folder.file("UserDataSecondary.bin")), before[2]);
        EXPECT_FALSE(hasTemporaryFile(folder.path()));
        EXPECT_EQ(loadMoney(folder.path()), 222);

        std::filesystem::remove_all(folder.file("UserData.bin.tmp"));
        std::filesystem::remove_all(folder.file("UserData.bin"));
    }
}

// The primary stays unwritable over several save points: each launch reads the store of the last
// one from the secondary, and once the primary can be written again both copies agree.
TEST_F(SaveCrashSafetyTest, WhileThePrimaryCannotBeReplacedEachLaunchReadsTheLastSave) {
    savefiles::setFileOperationFault([](const char* operation, const std::string& path) {
        return renamesOnto(operation, path, "/UserData.bin") ? EACCES : 0;
    });
    dateSaveFilesADayAhead(folder.path());
    for (const int32_t number : {222, 333, 444}) {
        SCOPED_TRACE(number);
        UserData::getInstance() = storeNumbered(number);
        EXPECT_FALSE(UserDataIO::saveUserData(folder.path()));
        EXPECT_EQ(savetest::readFileBytes(folder.file("UserData.bin")), before[0]);
        savetest::LogCapture log;
        EXPECT_EQ(loadMoney(folder.path()), number);
        EXPECT_TRUE(log.contains("reading secondary userdata success!"));
        EXPECT_EQ(UserData::getInstance(), storeNumbered(number));
    }

    savefiles::setFileOperationFault({});
    UserData::getInstance() = storeNumbered(555);
    EXPECT_TRUE(UserDataIO::saveUserData(folder.path()));
    EXPECT_EQ(savetest::readFileBytes(folder.file("UserData.bin")),
              savetest::readFileBytes(folder.file("UserDataSecondary.bin")));
    EXPECT_EQ(savetest::readFileText(folder.file("CheckSum.cs")),
              savetest::readFileText(folder.file("CheckSumSecondary.cs")));
    savetest::LogCapture log;
    EXPECT_EQ(loadMoney(folder.path()), 555);
    EXPECT_TRUE(log.contains("reading ok"));
}

// How a save run in a child process ended when it was killed after its given file operation.
struct KilledSave {
    // The saves finished before it reached that operation.
    bool finished = false;
    // The first of two saves had returned when it was killed.
    bool firstSaveDone = false;
    // The operation it was killed after, as the file code names it.
    std::string operation;
};

// Saves the given stores one after the other in a child process that kills itself (SIGKILL, as a
// player's crash or a power cut would stop it) right after file operation number `operation` of
// them, counted from 1. The kill points follow the saves' own steps, so a loaded machine moves
// nothing. The file operation fault in force, if any, is in force in the child as well.
KilledSave savesKilledAfter(const std::string& folder, const std::vector<int32_t>& money, int operation) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        cocos2d::setLogSink([](cocos2d::LogLevel, const std::string&) {});
        int count = 0;
        const auto report = [&](const std::string& line) {
            if (::write(pipeEnds[1], line.data(), line.size()) < 0) {
                ::_exit(3);
            }
        };
        savefiles::setFileOperationObserver([&](const char* what, const std::string& path) {
            if (++count == operation) {
                report(std::string(what) + " " + path);
                std::raise(SIGKILL);
            }
        });
        for (size_t i = 0; i < money.size(); ++i) {
            Settings::getInstance().getCurrentUser().money = money[i];
            gChecksumWrites = 0;
            UserDataIO::saveUserData(folder);
            if (i == 0) {
                report("#");
            }
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    KilledSave result;
    std::string reported;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        reported.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    result.firstSaveDone = !reported.empty() && reported.front() == '#';
    result.operation = result.firstSaveDone ? reported.substr(1) : reported;
    int status = 0;
    ::waitpid(child, &status, 0);
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.finished && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        result.operation = "(the saving process ended otherwise, status " + std::to_string(status) + ")";
    }
    return result;
}

std::string describe(const UserData& store) {
    const auto found = store.profiles.find(u"Ann");
    return "money " +
           (found != store.profiles.end() ? std::to_string(found->second.money) : std::string("-")) + ", " +
           std::to_string(store.profiles.size()) + " profile(s)";
}

// The first save after a launch, killed after each of its file operations in turn, from each store a
// launch may find: intact, damaged (with a matching checksum, as an edited file or a fault that
// rewrote the checksum would leave it), with one copy that cannot be replaced after a save made
// that way, or with one of its checksum writes failing. The next launch always loads the store the
// launch loaded or the one that was being saved, whole; once the save has run to its end, the new
// one.
TEST_F(SaveCrashSafetyTest, AFirstSaveKilledAfterAnyFileOperationLeavesTheOldStoreOrTheNew) {
    for (const Situation& situation : situations()) {
        SCOPED_TRACE(situation.what);
        int operations = 0;
        for (int operation = 1;; ++operation) {
            ASSERT_LT(operation, 200) << "the save never finished";
            TempFolder base;
            std::string folder;
            const UserData oldStore = launchFrom(situation, base, folder);
            UserData launched = storeNumbered(111);
            launched.profiles.at(u"Ann").money = situation.savedBefore ? 222 : 111;
            ASSERT_EQ(oldStore, launched) << describe(oldStore);
            UserData newStore = oldStore;
            newStore.profiles.at(u"Ann").money = 333;

            const KilledSave save = savesKilledAfter(folder, {333}, operation);
            savetest::resetGameState();
            savetest::LogCapture log;
            UserDataIO::loadUserData(folder);
            if (save.finished) {
                EXPECT_EQ(UserData::getInstance(), newStore)
                    << "the save ran to its end: " << describe(UserData::getInstance());
                operations = operation - 1;
                break;
            }
            const bool whole = UserData::getInstance() == oldStore || UserData::getInstance() == newStore;
            EXPECT_TRUE(whole) << "killed after operation " << operation << ", " << save.operation
                               << ": the next launch loaded " << describe(UserData::getInstance());
        }
        std::printf("%s: killed after each of %d file operations\n", situation.what, operations);
        // A copy is at least a data file and a checksum file, each created, written, synced, closed
        // and renamed into place.
        EXPECT_GE(operations, 10) << "too few kill points: the observer misses operations";
    }
}

// Two save points one after the other (a level's result, then leaving the gallery), killed after
// each file operation of either: until the first has returned, the next launch loads the store the
// launch loaded or the first save's; once it has, the first save's or the second's, never an older
// one. Also while one copy cannot be replaced.
TEST_F(SaveCrashSafetyTest, TwoSavesInARowKilledAfterAnyFileOperationNeverGoBack) {
    std::vector<Situation> chosen;
    for (const Situation& situation : situations()) {
        const std::string what = situation.what;
        if (what == "both copies intact" ||
            what.find("primary's data file cannot be replaced") != std::string::npos ||
            what.find("secondary's checksum file cannot be written") != std::string::npos) {
            chosen.push_back(situation);
            chosen.back().savedBefore = false;
        }
    }
    ASSERT_EQ(chosen.size(), 3u);
    for (const Situation& situation : chosen) {
        SCOPED_TRACE(situation.what);
        int operations = 0;
        int killsInTheSecond = 0;
        for (int operation = 1;; ++operation) {
            ASSERT_LT(operation, 400) << "the saves never finished";
            TempFolder base;
            std::string folder;
            const UserData launched = launchFrom(situation, base, folder);
            ASSERT_EQ(launched, storeNumbered(111));
            UserData first = launched;
            first.profiles.at(u"Ann").money = 222;
            UserData second = launched;
            second.profiles.at(u"Ann").money = 333;

            const KilledSave saves = savesKilledAfter(folder, {222, 333}, operation);
            savetest::resetGameState();
            savetest::LogCapture log;
            UserDataIO::loadUserData(folder);
            const UserData& loaded = UserData::getInstance();
            if (saves.finished) {
                EXPECT_EQ(loaded, second) << "both saves ran to their end: " << describe(loaded);
                operations = operation - 1;
                break;
            }
            killsInTheSecond += saves.firstSaveDone ? 1 : 0;
            const bool allowed = saves.firstSaveDone ? (loaded == first || loaded == second)
                                                     : (loaded == launched || loaded == first);
            EXPECT_TRUE(allowed) << "killed after operation " << operation
                                 << (saves.firstSaveDone ? " (second save), " : " (first save), ")
                                 << saves.operation << ": the next launch loaded " << describe(loaded);
        }
        std::printf("%s: killed after each of %d file operations of two saves\n", situation.what, operations);
        EXPECT_GE(killsInTheSecond, 10);
    }
}

}  // namespace
