#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <csignal>
#include <unistd.h>

#include "Driver.h"
#include "GameProcess.h"
#include "OwnXServer.h"
#include "ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// The windows on a server's screen, as its root window lists them.
std::string childrenOfTheRoot(const testing::OwnXServer& server) {
    const std::string tree = server.run({"xwininfo", "-root", "-children"});
    const size_t at = tree.find("child");
    return at == std::string::npos ? tree : tree.substr(at > 4 ? at - 4 : 0, 20);
}

bool screenIsEmpty(const testing::OwnXServer& server) {
    return server.run({"xwininfo", "-root", "-children"}).find("0 children") != std::string::npos;
}

// A developer runs the tests on their desktop: DISPLAY names their X server (here an Xvfb standing in
// for it). Neither the game binary that a test starts nor the test's own view may open a window there.
class OwnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        desktop = testing::OwnXServer::start(1280, 1024, false, error);
        ASSERT_TRUE(desktop) << error;
        ASSERT_TRUE(screenIsEmpty(*desktop)) << childrenOfTheRoot(*desktop);
    }

    std::unique_ptr<testing::OwnXServer> desktop;
};

TEST_F(OwnDisplayTest, TheGameATestStartsNeverDrawsOnTheDisplayThatDisplayNames) {
    const testing::ScopedEnv display("DISPLAY", desktop->display().c_str());
    const fs::path root = fs::temp_directory_path() / ("kestrova-own-display-" + std::to_string(::getpid()));
    fs::remove_all(root);
    {
        testing::GameProcess game(root);
        ASSERT_TRUE(game.waitForTheLoadingScreensEnd()) << game.log();
        EXPECT_TRUE(screenIsEmpty(*desktop))
            << "the game opened a window on DISPLAY's server: " << childrenOfTheRoot(*desktop);
        ::kill(game.pid(), SIGTERM);
        EXPECT_TRUE(game.waitForEnd());
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST_F(OwnDisplayTest, TheTestsOwnViewNeverOpensOnTheDisplayThatDisplayNames) {
    testing::Driver& driver = testing::Driver::get();
    driver.close();
    {
        const testing::ScopedEnv display("DISPLAY", desktop->display().c_str());
        ASSERT_TRUE(driver.open());
        driver.stepFrames(2);
        EXPECT_TRUE(screenIsEmpty(*desktop))
            << "the test's view opened on DISPLAY's server: " << childrenOfTheRoot(*desktop);
        const char* now = std::getenv("DISPLAY");
        EXPECT_TRUE(now == nullptr || desktop->display() != now)
            << "the test process still names the desktop";
        driver.close();
    }
    ASSERT_TRUE(driver.open());
}

}  // namespace
