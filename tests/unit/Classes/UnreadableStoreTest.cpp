// A store whose files are there but cannot be read now (a disk error, files the player may not read)
// may hold the newest store: the launch loads what it can, says why the rest cannot be read, and the
// run writes nothing in the folder, so that the next launch that can read the files loads them. A
// name that holds no file at all (a folder, a pipe, a device) or a file larger than any store is
// refused at once, without waiting and without reading it.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"
#include "WaitFor.h"
#include "WideString.h"

namespace {

using savetest::kSaveFiles;
using savetest::storeOf;
using savetest::TempFolder;
using Report = std::map<std::string, std::string>;

void save(const UserData& store, const std::string& folder) {
    savetest::LogCapture quiet;
    UserData::getInstance() = store;
    ASSERT_TRUE(UserDataIO::saveUserData(folder));
}

// Whether a path is one of the store's data files (not their temporary files).
bool isDataFile(const std::string& path, const std::string& folder, const char* name) {
    return path == folder + name;
}

// Runs body in a child process (as a player whom file permissions bind, when asked) that writes what
// it found as "key=value" lines; returns them, with "status" the child's exit status.
Report inChild(bool asPlayer, const std::function<void(Report&)>& body) {
    TempFolder reportFolder;
    const std::string reportPath = reportFolder.file("report");
    const auto run = [&] {
        Report report;
        body(report);
        std::ofstream out(reportPath);
        for (const auto& [key, value] : report) {
            out << key << "=" << value << "\n";
        }
        return 0;
    };
    const int status = asPlayer ? savetest::runAsPlayer(run) : savetest::runInChild(run);
    Report report;
    std::ifstream in(reportPath);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        report[line.substr(0, equals)] = line.substr(equals + 1);
    }
    report["status"] = std::to_string(status);
    return report;
}

std::string describe(const SaveProblem& problem) {
    return std::string(SaveProblem::nameOf(problem.kind)) + " | " + problem.path + " | " +
           problem.systemText + " | " + problem.folder;
}

class UnreadableStoreTest : public savetest::SaveTest {};

// Launches on a store that cannot be read in whole or in part, plays on and reaches two save points.
// Both saves are refused with a line each that says why, the launch and the saves say which file and
// why, and every file is as it was, byte for byte, with nothing kept aside; the next launch that can
// read the files loads the newest store.
TEST_F(UnreadableStoreTest, ARunThatCannotReadTheStoreWritesNothingAndTheNextLaunchLoadsIt) {
    struct Case {
        const char* what;
        // Makes the files unreadable in the child that launches; the folder is passed.
        std::function<void(const std::string&)> block;
        bool asPlayer;
        // The file that cannot be read, and the system's text for why.
        const char* unreadable;
        const char* why;
        SaveProblem::Kind kind;
        // The player the blocked launch starts with ("" for a new one) and the money the next
        // launch loads.
        const char* launchedWith;
        int32_t loadedLater;
        // The secondary holds a newer store than the primary (a save could not replace the primary).
        bool secondaryNewer;
    };
    const auto failReads = [](std::vector<std::string> names, int error) {
        return [names, error](const std::string& folder) {
            savefiles::setFileOperationFault([=](const char* operation, const std::string& path) {
                for (const std::string& name : names) {
                    if (std::string(operation) == "read" && isDataFile(path, folder, name.c_str())) {
                        return error;
                    }
                }
                return 0;
            });
        };
    };
    const auto ownedByAnother = [](std::vector<std::string> names) {
        return [names](const std::string& folder) {
            for (const std::string& name : names) {
                // Another user's, readable by no one else: as a run under sudo with umask 077 leaves them.
                if (::chmod((folder + name).c_str(), 0600) != 0 ||
                    ::chown((folder + name).c_str(), 65534, 65534) != 0) {
                    ::_exit(250);
                }
            }
        };
    };
    const std::vector<Case> cases = {
        {"both data files give an I/O error", failReads({"UserData.bin", "UserDataSecondary.bin"}, EIO),
         false, "UserData.bin", "Input/output error", SaveProblem::Kind::DiskError, "", 2, false},
        {"both data files belong to another user", ownedByAnother({"UserData.bin", "UserDataSecondary.bin"}),
         true, "UserData.bin", "Permission denied", SaveProblem::Kind::NoPermission, "", 2, false},
        {"the primary gives an I/O error, the secondary loads", failReads({"UserData.bin"}, EIO), false,
         "UserData.bin", "Input/output error", SaveProblem::Kind::DiskError, "Mara", 2, false},
        {"the secondary's checksum file belongs to another user, the primary loads",
         ownedByAnother({"CheckSumSecondary.cs"}), true, "CheckSumSecondary.cs", "Permission denied",
         SaveProblem::Kind::NoPermission, "Mara", 2, false},
        // The older copy loads; saving over the newer one would lose it for good.
        {"the newer secondary gives an I/O error, the older primary loads",
         failReads({"UserDataSecondary.bin"}, EIO), false, "UserDataSecondary.bin", "Input/output error",
         SaveProblem::Kind::DiskError, "Mara", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.secondaryNewer) {
            save(storeOf(u"Mara", 1), folder.path());
            savefiles::setFileOperationFault([&](const char* operation, const std::string& path) {
                return std::string(operation) == "rename" &&
                               path.find(" -> " + folder.file("UserData.bin")) != std::string::npos
                           ? EACCES
                           : 0;
            });
            UserData::getInstance() = storeOf(u"Mara", 2);
            savetest::LogCapture quiet;
            ASSERT_FALSE(UserDataIO::saveUserData(folder.path()));
            savefiles::setFileOperationFault({});
        } else {
            save(storeOf(u"Mara", 2), folder.path());
        }
        const auto before = savetest::folderContents(folder.path());

        const Report report = inChild(c.asPlayer, [&](Report& r) {
            c.block(folder.path());
            savetest::LogCapture log;
            savetest::resetGameState();
            UserDataIO::loadUserData(folder.path());
            r["launched with"] = narrow(UserData::getInstance().currentUserName);
            r["launch problem"] = describe(UserDataIO::launchProblem());
            Settings::getInstance().getCurrentUser().money = 999;
            r["first save"] = UserDataIO::saveUserData(folder.path()) ? "saved" : "refused";
            r["first save problem"] = describe(UserDataIO::lastSaveProblem());
            r["second save"] = UserDataIO::saveUserData(folder.path()) ? "saved" : "refused";
            int refusals = 0;
            for (const std::string& line : log.problems) {
                refusals += line.find("the game is not saved") != std::string::npos ? 1 : 0;
            }
            r["refusal lines"] = std::to_string(refusals);
        });
        ASSERT_EQ(report.at("status"), "0");
        const std::string path = folder.file(c.unreadable);
        const std::string launchProblem = describe({c.kind, folder.path(), path, 0, c.why, false});
        EXPECT_EQ(report.at("launched with"), c.launchedWith);
        EXPECT_EQ(report.at("launch problem"), launchProblem);
        EXPECT_EQ(report.at("first save"), "refused");
        EXPECT_EQ(report.at("first save problem"),
                  describe({SaveProblem::Kind::StoreUnreadable, folder.path(), path, 0, c.why, false}));
        EXPECT_EQ(report.at("second save"), "refused");
        EXPECT_EQ(report.at("refusal lines"), "2");
        EXPECT_EQ(savetest::folderContents(folder.path()), before);

        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(folder.path());
        EXPECT_FALSE(UserDataIO::launchProblem().any()) << describe(UserDataIO::launchProblem());
        EXPECT_EQ(Settings::getInstance().getCurrentUser().money, c.loadedLater);
    }
}

// A launch that reads the store whole has nothing to report, and its saves report nothing either.
TEST_F(UnreadableStoreTest, AReadableStoreGivesNoProblem) {
    TempFolder folder;
    save(storeOf(u"Mara", 5), folder.path());
    savetest::resetGameState();
    UserDataIO::loadUserData(folder.path());
    EXPECT_FALSE(UserDataIO::launchProblem().any());
    ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
    EXPECT_FALSE(UserDataIO::lastSaveProblem().any());
}

// What is at the primary's name (or its checksum file's) holds no store: it is refused at once with
// one line that says what it is, is not read (a pipe is never waited on, a huge file or a device
// costs no memory), is never moved aside, and does not stop the run's saves; the secondary loads.
TEST_F(UnreadableStoreTest, APipeAFolderADeviceOrAHugeFileAtASaveNameIsRefusedAtOnce) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string&)> place;
        const char* line;  // what the one line says after the file's path
        bool savedOver;    // the save can put a store in its place
    };
    const std::vector<Case> cases = {
        {"a named pipe", "UserData.bin", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); },
         "\" is a named pipe, not a save file; not read", true},
        {"a link to /dev/zero", "UserData.bin",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "\" is a device, not a save file; not read", true},
        {"a folder", "UserData.bin", [](const std::string& path) { std::filesystem::create_directory(path); },
         "\" is a folder, not a save file; not read", false},
        {"a 300 MB file", "UserData.bin",
         [](const std::string& path) {
             std::ofstream(path).close();
             std::filesystem::resize_file(path, 300u << 20);
         },
         "\" is larger than 67108864 bytes, more than any store the game writes; not read", true},
        {"a named pipe as the checksum file", "CheckSum.cs",
         [](const std::string& path) { ::mkfifo(path.c_str(), 0644); },
         "\" cannot be checked: \"{}CheckSum.cs\" is a named pipe, not a checksum file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        save(storeOf(u"Mara", 7), folder.path());
        std::filesystem::remove(folder.file(c.name));
        c.place(folder.file(c.name));

        // In a child, so that a launch that waits on the pipe fails the test instead of hanging it.
        TempFolder reportFolder;
        const std::string reportPath = reportFolder.file("report");
        const pid_t child = ::fork();
        if (child == 0) {
            int bytesRead = 0;
            savefiles::setFileOperationObserver([&](const char* operation, const std::string& path) {
                if (std::string(operation) == "read" && path == folder.file(c.name)) {
                    ++bytesRead;
                }
            });
            savetest::LogCapture log;
            savetest::resetGameState();
            UserDataIO::loadUserData(folder.path());
            {
                std::ofstream out(reportPath);
                out << narrow(UserData::getInstance().currentUserName) << "\n"
                    << (UserDataIO::launchProblem().any() ? "problem" : "no problem") << "\n"
                    << (bytesRead == 0 ? "not read" : "read") << "\n";
                for (const std::string& line : log.problems) {
                    out << line << "\n";
                }
            }
            ::_exit(0);
        }
        int status = 0;
        const bool ended = testing::waitFor("the launch to end",
                                            [&] { return ::waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            continue;
        }
        std::ifstream in(reportPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 4u) << "one problem line expected";
        EXPECT_EQ(lines[0], "Mara");
        EXPECT_EQ(lines[1], "no problem");
        EXPECT_EQ(lines[2], "not read");
        std::string expected = "UserDataIO: \"" + folder.file("UserData.bin") + c.line;
        if (const size_t marker = expected.find("{}"); marker != std::string::npos) {
            expected.replace(marker, 2, folder.path());
        }
        EXPECT_EQ(lines[3], expected);

        // The run saves: over the entry where a file can take its place, else into the secondary.
        savetest::resetGameState();
        {
            savetest::LogCapture quiet;
            UserDataIO::loadUserData(folder.path());
        }
        Settings::getInstance().getCurrentUser().money = 8;
        savetest::LogCapture log;
        EXPECT_EQ(UserDataIO::saveUserData(folder.path()), c.savedOver);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("UserDataSecondary.bin")));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().string().find(".unloadable"), std::string::npos) << entry.path();
        }
        savetest::resetGameState();
        UserDataIO::loadUserData(folder.path());
        EXPECT_EQ(Settings::getInstance().getCurrentUser().money, 8);
    }
}

}  // namespace
