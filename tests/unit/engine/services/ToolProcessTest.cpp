#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "WaitFor.h"
#include "services/xdg/ToolProcess.h"

namespace {

using cocos2d::xdg::runTool;
using cocos2d::xdg::ToolRun;

// Gives the tool time limit back to the game's own when a test is done with it.
class ToolProcessTest : public ::testing::Test {
protected:
    void SetUp() override { saved = cocos2d::xdg::toolTimeLimit(); }
    void TearDown() override { cocos2d::xdg::setToolTimeLimit(saved); }

    static bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

    std::chrono::milliseconds saved{};
};

TEST_F(ToolProcessTest, ArgumentsReachTheToolByteForByteWithNoShellBetween) {
    const std::vector<std::string> given = {
        "/home/bob/Bob's Pictures #2/Kestrova_Dawn.jpg",
        "$(touch /tmp/x) `id` ; | & > *",
        "line\nbreak\ttab",
        "\xff\xfe not UTF-8 \xc3",
        "",
        "--looks-like-an-option",
    };
    // The shell here is the tool: it prints each argument it received, NUL-terminated.
    std::vector<std::string> args = {"/bin/sh", "-c", "printf '%s\\0' \"$@\"", "sh"};
    args.insert(args.end(), given.begin(), given.end());
    const ToolRun run = runTool(args);
    ASSERT_TRUE(run.succeeded()) << run.describe("sh");
    std::vector<std::string> received;
    size_t from = 0;
    for (size_t end; (end = run.out.find('\0', from)) != std::string::npos; from = end + 1) {
        received.push_back(run.out.substr(from, end - from));
    }
    EXPECT_EQ(received, given);
}

TEST_F(ToolProcessTest, ExitStatusOutputAndComplaintAreKeptApart) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        ToolRun::Ending ending;
        int status;
        std::string out;
        std::string err;
        std::string described;
    };
    const Case cases[] = {
        {"success",
         {"/bin/sh", "-c", "echo yes"},
         ToolRun::Ending::Exited,
         0,
         "yes\n",
         "",
         "t: exit status 0"},
        {"failure with a reason",
         {"/bin/sh", "-c", "echo partial; echo 'No such schema' >&2; echo more >&2; exit 3"},
         ToolRun::Ending::Exited,
         3,
         "partial\n",
         "No such schema\nmore\n",
         "t: exit status 3 (No such schema)"},
        {"a warning on a clean exit",
         {"/bin/sh", "-c", "printf '\\n(process:7): dconf-WARNING **: lost\\n' >&2"},
         ToolRun::Ending::Exited,
         0,
         "",
         "\n(process:7): dconf-WARNING **: lost\n",
         "t: exit status 0 ((process:7): dconf-WARNING **: lost)"},
        {"killed",
         {"/bin/sh", "-c", "kill -9 $$"},
         ToolRun::Ending::Signalled,
         -1,
         "",
         "",
         "t: killed by a signal"},
        {"not installed",
         {"kestrova-no-such-tool"},
         ToolRun::Ending::NotStarted,
         -1,
         "",
         "",
         "t: not found or cannot be started"},
        {"stdin is empty, not the game's",
         {"/bin/sh", "-c", "read x; echo \"[$x]\""},
         ToolRun::Ending::Exited,
         0,
         "[]\n",
         "",
         "t: exit status 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.ending, c.ending);
        if (c.ending == ToolRun::Ending::Exited) {
            EXPECT_EQ(run.exitStatus, c.status);
        }
        EXPECT_EQ(run.succeeded(), c.ending == ToolRun::Ending::Exited && c.status == 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.describe("t"), c.described);
    }
}

TEST_F(ToolProcessTest, AToolThatHangsIsKilledAtTheLimitWithWhatItStarted) {
    cocos2d::xdg::setToolTimeLimit(std::chrono::milliseconds(300));
    // A helper of its own that would outlive it, then a wait that never ends.
    const ToolRun run = runTool({"/bin/sh", "-c", "sleep 1000 & echo $!; wait"});
    EXPECT_EQ(run.ending, ToolRun::Ending::TimedOut);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.describe("gsettings"), "gsettings: no answer in time");
    const pid_t helper = static_cast<pid_t>(std::stol(run.out));
    ASSERT_GT(helper, 1);
    EXPECT_TRUE(testing::waitFor("the tool's helper to be gone", [&] { return gone(helper); }));
}

TEST_F(ToolProcessTest, ADaemonLeftHoldingTheOutputDoesNotKeepTheGameWaiting) {
    // A settings tool that starts a service on the way keeps its pipes open in that service; the run
    // ends with the tool itself, well inside a limit only a hang would reach.
    cocos2d::xdg::setToolTimeLimit(std::chrono::minutes(5));
    const ToolRun run = runTool({"/bin/sh", "-c", "sleep 1000 & echo $!; echo done"});
    ASSERT_EQ(run.ending, ToolRun::Ending::Exited);
    EXPECT_EQ(run.exitStatus, 0);
    const pid_t daemon = static_cast<pid_t>(std::stol(run.out));
    EXPECT_NE(run.out.find("done\n"), std::string::npos) << run.out;
    ASSERT_GT(daemon, 1);
    // It is the tool's business, not the game's: it still runs. The test ends it.
    EXPECT_FALSE(gone(daemon));
    ::kill(daemon, SIGKILL);
}

TEST_F(ToolProcessTest, TheToolInheritsNoneOfTheGamesOpenFiles) {
    // What the game holds open without close-on-exec, as libraries leave them: a file (the music, a
    // font), the same at a high descriptor, and both ends of a pipe.
    const std::string marker = ::testing::TempDir() + "kestrova-open-file-" + std::to_string(::getpid());
    const int file = ::open(marker.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    const int high = ::fcntl(file, F_DUPFD, 60);
    ASSERT_GE(high, 60);
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);

    const ToolRun run = runTool({"/bin/ls", "-l", "/proc/self/fd"});
    ::close(file);
    ::close(high);
    ::close(ends[0]);
    ::close(ends[1]);
    std::remove(marker.c_str());
    ASSERT_TRUE(run.succeeded()) << run.describe("ls");

    // Each line: "... N -> target". Only stdin, the two captured outputs and ls's own look at the
    // folder may be there.
    std::istringstream lines(run.out);
    std::string line;
    std::vector<int> open;
    while (std::getline(lines, line)) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) {
            continue;
        }
        const size_t number = line.rfind(' ', arrow - 1) + 1;
        const int fd = std::stoi(line.substr(number, arrow - number));
        const std::string target = line.substr(arrow + 4);
        open.push_back(fd);
        EXPECT_EQ(target.find(marker), std::string::npos) << line;
        if (fd > 2) {
            EXPECT_EQ(target.rfind("/proc/", 0), 0u) << "inherited: " << line;
        }
    }
    EXPECT_GE(open.size(), 3u) << run.out;
}

}  // namespace
