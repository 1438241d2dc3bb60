#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
