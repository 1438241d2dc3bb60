// One writer per data folder: the lock a running game holds, what a save or a load does while
// another process holds it, and two processes saving different stores on one folder at the same
// moment.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataFolderLock.h"
#include "SaveTestSupport.h"
#include "SocketFile.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"

namespace {

using savetest::kSaveFiles;
using savetest::TempFolder;

UserData storeWithMoney(int32_t money) {
    return savetest::storeOf(u"Ann", money);
}

std::vector<std::string> saveFileTexts(const TempFolder& folder) {
    std::vector<std::string> texts;
    for (const std::string& name : kSaveFiles) {
        texts.push_back(savetest::readFileText(folder.file(name)));
    }
    return texts;
}

// Blocks until a byte arrives on fd; false when the other end closed first.
bool awaitByte(int fd) {
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

void sendByte(int fd) {
    const char byte = 1;
    ASSERT_EQ(::write(fd, &byte, 1), 1);
}

// Another process that holds the folder's lock, as a running game does, until it is told to end or
// is killed.
class OtherHolder {
public:
    explicit OtherHolder(const std::string& folder) {
        int ready[2];
        int stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            // It never outlives the process that started it, even one stopped as hung.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            ::close(stop[1]);
            const DataFolderLock lock(folder);
            const char held = lock.state() == DataFolderLock::State::Held ? 1 : 0;
            if (::write(ready[1], &held, 1) != 1) {
                ::_exit(1);
            }
            awaitByte(stop[0]);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        _stop = stop[1];
        char held = 0;
        _holds = ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~OtherHolder() { end(); }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    bool holds() const { return _holds; }

    // As a game ends normally, letting go of its lock.
    void end() {
        if (_pid > 0) {
            sendByte(_stop);
            ::waitpid(_pid, nullptr, 0);
            ::close(_stop);
            _pid = -1;
        }
    }
    // As a game crashes.
    void kill() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            ::close(_stop);
            _pid = -1;
        }
    }

private:
    pid_t _pid = -1;
    int _stop = -1;
    bool _holds = false;
};

class DataFolderLockTest : public savetest::SaveTest {
protected:
    TempFolder folder;
};

TEST_F(DataFolderLockTest, OneProcessHoldsAFolderUntilItEndsHoweverItEnds) {
    {
        OtherHolder game(folder.path());
        ASSERT_TRUE(game.holds());
        EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::HeldElsewhere);
        game.end();
        EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::Held);
    }
    {
        // A game that crashed keeps nobody out: the kernel let go of its lock.
        OtherHolder game(folder.path());
        ASSERT_TRUE(game.holds());
        game.kill();
        EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::Held);
    }

    // The holder may take it again, also by another path to the same folder; letting go of the inner
    // one lets go of nothing.
    const DataFolderLock outer(folder.path());
    ASSERT_EQ(outer.state(), DataFolderLock::State::Held);
    std::filesystem::create_directory_symlink(folder.path(), folder.file("same"));
    {
        const DataFolderLock inner(folder.file("same") + "/");
        EXPECT_EQ(inner.state(), DataFolderLock::State::Held);
    }
    // Still held: a process that opens the lock file on its own cannot lock it, as an earlier build
    // would try.
    const int status = savetest::runAsPlayer([&] {
        const int fd = ::open((folder.path() + DataFolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1;
    });
    EXPECT_EQ(status, 0);

    // A folder that is not there cannot be locked, and says why.
    const DataFolderLock nowhere(folder.file("missing/"));
    EXPECT_EQ(nowhere.state(), DataFolderLock::State::Unavailable);
    EXPECT_EQ(nowhere.error(), "No such file or directory");
}

// Whatever stands at the lock file's name, and when the player may not write in the folder, one
// process holds the folder and the next is refused; once the first lets go, the next holds it. Both
// are bound by file permissions as a player is. A lock that blocks for good is a fault too: the process
// trying it is then stopped.
TEST_F(DataFolderLockTest, AFolderIsHeldWhateverStandsAtTheLockFilesName) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string& lockFile)> prepare;
    };
    const std::vector<Case> cases = {
        {"a folder of that name", [](const std::string& lockFile) { fs::create_directory(lockFile); }},
        {"a symbolic link to nowhere",
         [](const std::string& lockFile) { fs::create_symlink(lockFile + ".gone/game.lock", lockFile); }},
        {"a socket", testing::placeSocket},
        {"a FIFO the player may not write",
         [](const std::string& lockFile) { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0444), 0); }},
        {"another user's lock file the player may not write",
         [](const std::string& lockFile) {
             savetest::writeFileText(lockFile, "");
             ASSERT_EQ(::chmod(lockFile.c_str(), 0444), 0);
         }},
        {"a read-only folder without the file",
         [](const std::string& lockFile) {
             const std::string folder = fs::path(lockFile).parent_path().string();
             ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string place = folder.file("case" + std::to_string(++number)) + "/";
        fs::create_directory(place);
        c.prepare(place + DataFolderLock::kFileName);
        const int result = savetest::runAsPlayer([&] {
            ::alarm(60);
            OtherHolder game(place);
            if (!game.holds()) {
                return 1;
            }
            if (DataFolderLock(place).state() != DataFolderLock::State::HeldElsewhere) {
                return 2;
            }
            game.end();
            return DataFolderLock(place).state() == DataFolderLock::State::Held ? 0 : 3;
        });
        EXPECT_EQ(result, 0) << "1: the first holds nothing; 2: the second is not refused; 3: the folder is "
                                "not free after the first; -1: the lock hung";
        ::chmod(place.c_str(), 0755);
    }
}

// When no lock can be taken at all, the reason given is the first failure met (the folder may not be
// read), not what a fallback met after it (no lock file there).
TEST_F(DataFolderLockTest, AFolderThatCannotBeLockedIsToldWithTheFirstReason) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0111), 0);
    std::string error;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int status = savetest::runAsPlayer([&] {
        const DataFolderLock lock(folder.path());
        const std::string text = lock.error();
        if (::write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return 2;
        }
        return lock.state() == DataFolderLock::State::Unavailable ? 0 : 1;
    });
    ::close(pipeEnds[1]);
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        error.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(status, 0) << "a folder the player may not read was locked";
    EXPECT_EQ(error, std::strerror(EACCES));
}

// An earlier build locks the file "game.lock" alone. Started while it plays (an upgrade while playing),
// the game is refused; an earlier build started while the game plays is refused too.
TEST_F(DataFolderLockTest, AnEarlierBuildAndThisOneKeepEachOtherOut) {
    const std::string lockFile = folder.file(DataFolderLock::kFileName);
    const auto lockAsEarlierBuilds = [&lockFile] {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? fd : -1;
    };
    {
        int release[2];
        int locked[2];
        ASSERT_EQ(::pipe(release), 0);
        ASSERT_EQ(::pipe(locked), 0);
        const pid_t earlier = ::fork();
        if (earlier == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const char held = lockAsEarlierBuilds() >= 0 ? 1 : 0;
            if (::write(locked[1], &held, 1) != 1) {
                ::_exit(1);
            }
            awaitByte(release[0]);
            ::_exit(0);
        }
        char held = 0;
        ASSERT_EQ(::read(locked[0], &held, 1), 1);
        ASSERT_EQ(held, 1);
        EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::HeldElsewhere);
        sendByte(release[1]);
        ::waitpid(earlier, nullptr, 0);
        for (const int fd : {release[0], release[1], locked[0], locked[1]}) {
            ::close(fd);
        }
    }
    const DataFolderLock ours(folder.path());
    ASSERT_EQ(ours.state(), DataFolderLock::State::Held);
    const int status = savetest::runAsPlayer([&] { return lockAsEarlierBuilds() < 0 ? 0 : 1; });
    EXPECT_EQ(status, 0) << "an earlier build could lock the folder this game holds";
}

// SDL shows a message box from a child forked without exec, and such a child inherits every open
// descriptor. It must hold no share of the lock: it neither counts as holding the folder itself nor
// keeps it once the process that took the lock has let go (or was killed behind the box).
TEST_F(DataFolderLockTest, AChildForkedWithoutExecKeepsNoShareOfTheLock) {
    int looked[2];
    int release[2];
    ASSERT_EQ(::pipe(looked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = -1;
    {
        const DataFolderLock lock(folder.path());
        ASSERT_EQ(lock.state(), DataFolderLock::State::Held);
        child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const bool refused = DataFolderLock(folder.path()).state() == DataFolderLock::State::HeldElsewhere;
            sendByte(looked[1]);
            awaitByte(release[0]);
            ::_exit(refused ? 0 : 1);
        }
        ASSERT_TRUE(awaitByte(looked[0]));
    }
    // Let go here while the child lives on, as a box does.
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::Held)
        << "the forked child kept the lock";
    sendByte(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the forked child took itself for the folder's holder";
    for (const int fd : {looked[0], looked[1], release[0], release[1]}) {
        ::close(fd);
    }
}

// While another game runs on the folder, a save writes nothing and says so in one line; a load
// reads the store but leaves the temporary files, which may be that game's save under way. Once the
// folder is free, the load clears the temporary files that saves cut short left, and only those.
TEST_F(DataFolderLockTest, WhileAnotherGameHoldsTheFolderASaveWritesNothingAndALoadRemovesNothing) {
    UserData::getInstance() = storeWithMoney(100);
    ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
    const std::vector<std::string> before = saveFileTexts(folder);
    const std::vector<std::string> ours = {"UserData.bin.tmp", "UserDataSecondary.bin.Ab3xY9.tmp",
                                           "CheckSum.cs.zzzzzz.tmp", "CheckSumSecondary.cs.000000.tmp"};
    const std::vector<std::string> notOurs = {"notes.tmp", "UserData.bin.toolong1.tmp", "UserData.bin.ab.tmp",
                                              "UserData.bin.bak", "Other.bin.abcdef.tmp"};
    for (const std::string& name : ours) {
        savetest::writeFileText(folder.file(name), "partial");
    }
    for (const std::string& name : notOurs) {
        savetest::writeFileText(folder.file(name), "someone's");
    }
    std::filesystem::create_directory(folder.file("UserDataSecondary.bin.abcdef.tmp"));

    {
        OtherHolder game(folder.path());
        ASSERT_TRUE(game.holds());
        UserData::getInstance() = storeWithMoney(200);
        savetest::LogCapture log;
        EXPECT_FALSE(UserDataIO::saveUserData(folder.path()));
        ASSERT_EQ(log.problems.size(), 1u);
        EXPECT_EQ(log.problems.front(), "UserDataIO: another running copy of the game holds \"" +
                                            folder.path() + "\"; the game is not saved");
        EXPECT_EQ(saveFileTexts(folder), before);

        savetest::resetGameState();
        UserDataIO::loadUserData(folder.path());
        EXPECT_EQ(Settings::getInstance().getCurrentUser().money, 100);
        for (const std::string& name : ours) {
            EXPECT_TRUE(std::filesystem::exists(folder.file(name))) << name;
        }
    }

    savetest::resetGameState();
    savetest::LogCapture log;
    UserDataIO::loadUserData(folder.path());
    EXPECT_EQ(Settings::getInstance().getCurrentUser().money, 100);
    for (const std::string& name : ours) {
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    }
    for (const std::string& name : notOurs) {
        EXPECT_EQ(savetest::readFileText(folder.file(name)), "someone's") << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("UserDataSecondary.bin.abcdef.tmp")));
    EXPECT_TRUE(log.problems.empty());
    int lines = 0;
    for (const std::string& line : log.lines) {
        lines += line.find("temporary files") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

// What a folder holds at some moment: each copy loads on its own, and the store a launch loads.
struct FolderState {
    bool primaryLoads = false;
    bool secondaryLoads = false;
    int32_t money = -1;
};

FolderState stateOf(const TempFolder& folder) {
    savetest::LogCapture quiet;
    FolderState state;
    savetest::resetGameState();
    state.primaryLoads =
        UserDataIO::loadUserFile(folder.file("UserData.bin").c_str(), folder.file("CheckSum.cs").c_str());
    savetest::resetGameState();
    state.secondaryLoads = UserDataIO::loadUserFile(folder.file("UserDataSecondary.bin").c_str(),
                                                    folder.file("CheckSumSecondary.cs").c_str());
    savetest::resetGameState();
    UserDataIO::loadUserData(folder.path());
    state.money = Settings::getInstance().getCurrentUser().money;
    return state;
}

// Two copies of the game on one folder, each holding a different store, saving at the same moment
// (a logout ends both): the first is stopped after each of its file operations in turn while the
// second saves from start to end. The second's save is refused while the first writes, so no copy is
// ever torn (each loads on its own, at the pause and after), nothing of the second replaces what the
// first saves, and the launch after reads the first's store.
TEST_F(DataFolderLockTest, TwoProcessesSavingInAForcedInterleavingNeverTearACopy) {
    UserData::getInstance() = storeWithMoney(100);
    ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
    int operations = 0;
    for (int pauseAfter = 1;; ++pauseAfter) {
        ASSERT_LT(pauseAfter, 200) << "the first save never finished";
        SCOPED_TRACE("the first paused after its file operation " + std::to_string(pauseAfter));
        int paused[2];
        int resume[2];
        ASSERT_EQ(::pipe(paused), 0);
        ASSERT_EQ(::pipe(resume), 0);
        const pid_t first = ::fork();
        if (first == 0) {
            ::close(paused[0]);
            ::close(resume[1]);
            cocos2d::setLogSink([](cocos2d::LogLevel, const std::string&) {});
            int count = 0;
            savefiles::setFileOperationObserver([&](const char*, const std::string&) {
                if (++count == pauseAfter) {
                    sendByte(paused[1]);
                    awaitByte(resume[0]);
                }
            });
            UserData::getInstance() = storeWithMoney(200);
            ::_exit(UserDataIO::saveUserData(folder.path()) ? 0 : 1);
        }
        ::close(paused[1]);
        ::close(resume[0]);
        const bool pausedThere = awaitByte(paused[0]);

        const pid_t second = ::fork();
        if (second == 0) {
            cocos2d::setLogSink([](cocos2d::LogLevel, const std::string&) {});
            UserData::getInstance() = storeWithMoney(300);
            ::_exit(UserDataIO::saveUserData(folder.path()) ? 0 : 1);
        }
        int secondStatus = 0;
        ::waitpid(second, &secondStatus, 0);
        const FolderState during = stateOf(folder);

        if (pausedThere) {
            sendByte(resume[1]);
        }
        ::close(resume[1]);
        ::close(paused[0]);
        int firstStatus = 0;
        ::waitpid(first, &firstStatus, 0);
        const FolderState after = stateOf(folder);

        ASSERT_TRUE(WIFEXITED(firstStatus));
        EXPECT_EQ(WEXITSTATUS(firstStatus), 0) << "the first save failed";
        ASSERT_TRUE(WIFEXITED(secondStatus));
        EXPECT_TRUE(after.primaryLoads && after.secondaryLoads) << "a copy is torn";
        if (!pausedThere) {
            // The first save had finished before it reached that operation; the second then saved.
            EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
            EXPECT_EQ(after.money, 300);
            operations = pauseAfter - 1;
            break;
        }
        EXPECT_EQ(after.money, 200);
        EXPECT_EQ(WEXITSTATUS(secondStatus), 1) << "the second saved while the first was writing";
        EXPECT_TRUE(during.primaryLoads && during.secondaryLoads) << "a copy is torn";
        EXPECT_TRUE(during.money == 100 || during.money == 200) << during.money;
        // Both back to the store before the next round.
        UserData::getInstance() = storeWithMoney(100);
        ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
    }
    EXPECT_GE(operations, 10);
}

}  // namespace
