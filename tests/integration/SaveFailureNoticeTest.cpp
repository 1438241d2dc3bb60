// The real game on a data folder that stops taking saves: a full disk, a read-only file system and a
// folder the game may not write in. The player is told once per reason, in the game's window, and
// before the game closes from its own menu; a logout's signal only logs. The disk is a small tmpfs in
// a mount namespace of this test binary's own, made before any thread starts.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "FilePermissions.h"
#include "InProcessGame.h"
#include "TopLayerWindow.h"
#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Scene.h"

#include "Settings.h"
#include "UserDataIO.h"
#include "WaitFor.h"
#include "ui/TopLayer.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Director;
using Key = cocos2d::EventKeyboard::KeyCode;

// Mounts made here are this process's own. unshare refuses a process that already runs threads, so
// this runs before main.
const bool gOwnMounts = ::unshare(CLONE_NEWNS) == 0 &&
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;

std::map<std::string, std::string> storeFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const char* name : UserDataIO::kFileNames) {
        std::ifstream in(folder / name, std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void fillDisk(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

class SaveFailureNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gOwnMounts) {
            GTEST_SKIP() << "no mount namespace of the test's own (the test needs root)";
        }
        game = std::make_unique<testing::InProcessGame>("save-notice", KESTROVA_RESOURCE_DIR);
        folder = game->dataFolder();
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=262144,mode=0755") != 0) {
            GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
        }

        ASSERT_TRUE(game->savePlayer(u"Mara"));
        ASSERT_TRUE(game->launch());
        driver().stepFrames(2);
        ASSERT_FALSE(topLayer()->isConfirmationOpen());
    }

    void TearDown() override {
        testing::passFilePermissions();
        if (game) {
            game->close();
            ::umount2(folder.c_str(), MNT_DETACH);
            game.reset();
        }
    }

    testing::Driver& driver() { return testing::Driver::get(); }
    TopLayer* topLayer() { return dynamic_cast<TopLayer*>(Director::getInstance()->getNotificationNode()); }

    std::string windowText() { return testing::windowText(topLayer(), "notice_text"); }
    void tapButton(const std::string& name) { testing::tapWindowButton(topLayer(), name); }
    // A save point the player reaches without a word of the game: minimising the window.
    void minimiseAndReturn() {
        driver().minimize();
        driver().stepFrames(1);
        driver().restore();
        driver().stepFrames(3);
    }
    std::string folderText() const { return folder.string() + "/"; }

    std::unique_ptr<testing::InProcessGame> game;
    fs::path folder;
};

TEST_F(SaveFailureNoticeTest, EachReasonIsToldOnceAndTheGameDoesNotCloseOverUnsavedProgress) {
    const auto before = storeFiles(folder);
    std::vector<std::string>& log = driver().captureLog();
    const auto logged = [&log](const std::string& part) {
        for (const std::string& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };

    // The disk fills: the next save point tells it, with the folder and what happens next.
    fillDisk(folder);
    Settings::getInstance().getCurrentUser().money = 40;
    minimiseAndReturn();
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_NE(windowText().find("Your progress could not be saved."), std::string::npos) << windowText();
    EXPECT_NE(windowText().find("The disk is full."), std::string::npos) << windowText();
    EXPECT_NE(windowText().find(folderText()), std::string::npos) << windowText();
    EXPECT_NE(windowText().find("try again"), std::string::npos) << windowText();
    EXPECT_EQ(testing::windowPart(topLayer(), "Quit"), nullptr);
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-disk-full.png"));
    tapButton("Stay");
    EXPECT_FALSE(topLayer()->isConfirmationOpen());

    // Full again: the log says so, the player is not told twice.
    log.clear();
    minimiseAndReturn();
    EXPECT_TRUE(logged("the game is not saved"));
    EXPECT_FALSE(logged("show save notice"));
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    EXPECT_EQ(storeFiles(folder), before);

    // Room again: the save goes through without a word.
    fs::remove(folder / "filler");
    minimiseAndReturn();
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    const auto saved = storeFiles(folder);
    EXPECT_NE(saved, before);

    // The file system turns read-only.
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Settings::getInstance().getCurrentUser().money = 41;
    minimiseAndReturn();
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_NE(windowText().find("can only be read, not written"), std::string::npos) << windowText();
    EXPECT_NE(windowText().find(folderText()), std::string::npos) << windowText();
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-read-only.png"));
    tapButton("Stay");

    // Writable again, but the folder is one the player may not write in.
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_TRUE(testing::bindByFilePermissions());
    minimiseAndReturn();
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_NE(windowText().find("not allowed to write in that folder"), std::string::npos) << windowText();
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-read-only-folder.png"));
    tapButton("Stay");
    EXPECT_EQ(storeFiles(folder), saved);

    // Closing from the game's menu: the exit's save fails, and the player hears it before the game
    // closes; keeping on playing keeps the game.
    driver().key(Key::KEY_ESCAPE, true);
    driver().key(Key::KEY_ESCAPE, false);
    driver().stepFrames(1);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    tapButton("Yes");
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_NE(windowText().find("If you close the game now"), std::string::npos) << windowText();
    EXPECT_NE(windowText().find("not allowed to write in that folder"), std::string::npos) << windowText();
    EXPECT_NE(windowText().find(folderText()), std::string::npos) << windowText();
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-exit.png"));
    tapButton("Stay");
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    // The notice of the exit's own save is not shown after it.
    driver().stepFrames(3);
    EXPECT_FALSE(topLayer()->isConfirmationOpen());

    // A logout: a new reason, but the game ends at once and only the log says it.
    ASSERT_TRUE(testing::passFilePermissions());
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    fillDisk(folder);
    log.clear();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    driver().stepFrames(2);
    EXPECT_TRUE(Director::getInstance()->hasEnded());
    EXPECT_TRUE(logged("No space left on device; the game is not saved"));
    EXPECT_FALSE(logged("show save notice"));
    driver().stopCapturingLog();
    EXPECT_EQ(storeFiles(folder), saved);
}

}  // namespace
