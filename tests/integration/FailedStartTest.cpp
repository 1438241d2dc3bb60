#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "DataFolderLock.h"
#include "Driver.h"
#include "GameProcess.h"
#include "OwnXServer.h"
#include "ProcessTable.h"
#include "WaitFor.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoxTitle = "Kestrova cannot start";

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The real game on a screen of the test's own whose OpenGL will not do: Mesa made to offer an old
// version, or a context without the compatibility functions the renderer draws with. The start fails
// as before (status 1, the log says why), and first a message box that the player sees names what the
// game needs and what it found. Closed with its key, the game ends.
TEST(FailedStartTest, AnOpenGLTheGameCannotUseIsToldInAMessageBoxBeforeTheStartFails) {
    struct Case {
        const char* what;
        const char* mesaVersion;
        const char* found;
    };
    const Case cases[] = {
        {"an OpenGL older than 2.1", "1.4", "this computer offers OpenGL 1.4"},
        {"a core context without the compatibility functions", "3.3FC",
         "without the compatibility functions"},
    };
    std::string error;
    const std::unique_ptr<testing::OwnXServer> server = testing::OwnXServer::start(1024, 768, false, error);
    ASSERT_TRUE(server) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::temp_directory_path() /
                              ("kestrova-failed-start-" + std::to_string(::getpid()) + "-" + c.mesaVersion);
        fs::remove_all(root);
        testing::GameProcess::Options options;
        options.display = server->display();
        options.environment = {{"MESA_GL_VERSION_OVERRIDE", c.mesaVersion}};
        testing::GameProcess game(root, options);
        ASSERT_GT(game.pid(), 0);

        const std::string box = game.waitForWindow(*server, kBoxTitle);
        ASSERT_FALSE(box.empty()) << "no message box; the game's log:\n" << game.log();
        EXPECT_EQ(firstLine(server->run({"xdotool", "getwindowname", box})), kBoxTitle);
        // All of it on the screen, however long the driver's description.
        const std::string geometry = server->run({"xwininfo", "-id", box});
        const auto number = [&geometry](const std::string& label) {
            const size_t at = geometry.find(label);
            return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + label.size());
        };
        EXPECT_GE(number("Absolute upper-left X:"), 0) << geometry;
        EXPECT_LE(number("Absolute upper-left X:") + number("Width:"), server->width()) << geometry;
        EXPECT_LE(number("Absolute upper-left Y:") + number("Height:"), server->height()) << geometry;
        // The game's own window is gone: the box is all the player sees.
        EXPECT_TRUE(server->windowTitled("Kestrova").empty());
        server->run({"import", "-window", "root",
                     testing::Driver::outputPath(std::string("FailedStart_") + c.mesaVersion + ".png")});
        EXPECT_TRUE(game.logContains("it needs OpenGL 2.1")) << game.log();
        EXPECT_TRUE(game.logContains(c.found)) << game.log();
        EXPECT_TRUE(game.running()) << "the game waits for the player to close the box";

        server->run({"xdotool", "key", "--window", box, "Return"});
        ASSERT_TRUE(game.waitForEnd()) << game.log();
        ASSERT_TRUE(WIFEXITED(game.status())) << game.log();
        EXPECT_EQ(WEXITSTATUS(game.status()), 1) << game.log();
        EXPECT_TRUE(game.logContains("Application: launch failed")) << game.log();
        EXPECT_FALSE(game.logContains("could not be uploaded")) << game.log();

        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

// A game that cannot start is killed while its box shows (the player ends it from a task manager, the
// session ends it). SDL shows the box from a child process forked from the game, which inherits the
// game's open files: the box must hold nothing of the data folder, and it goes with the game. The next
// start then finds the folder free, not "already running".
TEST(FailedStartTest, AGameKilledBehindItsMessageBoxLeavesTheFolderFreeAndNoBox) {
    std::string error;
    const std::unique_ptr<testing::OwnXServer> server = testing::OwnXServer::start(1024, 768, false, error);
    ASSERT_TRUE(server) << error;
    const fs::path root = fs::temp_directory_path() / ("kestrova-killed-behind-box-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "data" / "Kestrova";
    {
        testing::GameProcess::Options options;
        options.display = server->display();
        options.environment = {{"MESA_GL_VERSION_OVERRIDE", "1.4"}};
        testing::GameProcess game(root, options);
        ASSERT_GT(game.pid(), 0);
        const std::string box = game.waitForWindow(*server, kBoxTitle);
        ASSERT_FALSE(box.empty()) << "no message box; the game's log:\n" << game.log();

        // The box and whatever else the game started.
        const std::vector<pid_t> children = testing::childrenOf(game.pid());
        ASSERT_FALSE(children.empty()) << "the box is expected in a child of the game";
        for (const pid_t child : children) {
            for (const std::string& file : testing::openFilesOf(child)) {
                EXPECT_NE(file.rfind(folder.string(), 0), 0u) << "process " << child << " holds " << file;
            }
        }

        ASSERT_EQ(::kill(game.pid(), SIGKILL), 0);
        ASSERT_TRUE(game.waitForEnd());
        const DataFolderLock next(folder.string() + "/");
        EXPECT_EQ(next.state(), DataFolderLock::State::Held) << "the next start would say \"already running\"";
        for (const pid_t child : children) {
            EXPECT_TRUE(testing::waitFor("process " + std::to_string(child) + " to go with the game",
                                         [&] { return testing::processEnded(child); }));
        }
        EXPECT_TRUE(testing::waitFor("the box's window to go",
                                     [&] { return server->windowTitled(kBoxTitle).empty(); }));
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
