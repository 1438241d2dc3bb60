// The real game launched on saved games that the disk cannot read now (every read of the data files
// fails with EIO): the player is told at once, over whatever screen comes first, why and where the
// saves are; plays on unsaved without being told again; hears it once more before closing; and every
// file of the store is left as it was, so that the next launch that can read it loads it.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Driver.h"
#include "InProcessGame.h"
#include "TopLayerWindow.h"
#include "engine/base/Director.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Scene.h"

#include "Profile.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"
#include "ui/TopLayer.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Director;
using Key = cocos2d::EventKeyboard::KeyCode;

std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "game.lock") {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

class UnreadableStoreNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.savePlayer(u"Mara", [](Profile& mara) { mara.money = 5; }));
    }

    void TearDown() override { savefiles::setFileOperationFault({}); }

    testing::Driver& driver() { return testing::Driver::get(); }
    TopLayer* topLayer() { return dynamic_cast<TopLayer*>(Director::getInstance()->getNotificationNode()); }
    std::string windowText() { return testing::windowText(topLayer(), "notice_text"); }
    void tapButton(const std::string& name) { testing::tapWindowButton(topLayer(), name); }
    // The name of the first node of the running scene (the screen the player is on).
    std::string screenName() {
        cocos2d::Scene* scene = Director::getInstance()->getRunningScene();
        if (scene == nullptr || scene->getChildrenCount() == 0) {
            return "";
        }
        const cocos2d::Node& screen = *scene->getChildren().at(0);
        return typeid(screen).name();
    }

    testing::InProcessGame game{"unreadable-notice", KESTROVA_RESOURCE_DIR};
    fs::path folder = game.dataFolder();
};

TEST_F(UnreadableStoreNoticeTest, ThePlayerIsToldAtOnceAndTheStoreIsLeftAsItWas) {
    const auto before = folderFiles(folder);
    ASSERT_EQ(before.size(), 4u);
    const std::string dataFolder = folder.string() + "/";
    savefiles::setFileOperationFault([dataFolder](const char* operation, const std::string& path) {
        const bool dataFile = path == dataFolder + "UserData.bin" || path == dataFolder + "UserDataSecondary.bin";
        return std::string(operation) == "read" && dataFile ? EIO : 0;
    });

    ASSERT_TRUE(game.launch());
    driver().stepFrames(2);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    const std::string text = windowText();
    EXPECT_NE(text.find("Your saved games cannot be read now."), std::string::npos) << text;
    EXPECT_NE(text.find("The disk reported an error"), std::string::npos) << text;
    EXPECT_NE(text.find("They are in " + dataFolder), std::string::npos) << text;
    EXPECT_NE(text.find("You can play on"), std::string::npos) << text;
    ASSERT_NE(testing::windowPart(topLayer(), "Quit"), nullptr);
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-unreadable.png"));

    // The game goes on under the notice to the first screen that waits for the player (a new player
    // is asked for a name, as the store was not read); the notice stays over it, and a tap under it
    // reaches nothing.
    const std::string splash = screenName();
    for (int i = 0; i < 1200 && screenName() == splash; ++i) {
        driver().stepFrames(1);
    }
    driver().stepFrames(120);
    EXPECT_NE(screenName(), splash);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_EQ(windowText(), text);
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-unreadable-over-first-screen.png"));

    // Playing on: the save points of the run are refused and not told again.
    tapButton("Stay");
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    std::vector<std::string>& log = driver().captureLog();
    driver().minimize();
    driver().stepFrames(1);
    driver().restore();
    driver().stepFrames(3);
    EXPECT_FALSE(topLayer()->isConfirmationOpen());
    bool refused = false;
    for (const std::string& line : log) {
        refused = refused || line.find("UserDataIO: ") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    driver().stopCapturingLog();

    // Closing from the game's menu says once more that nothing of this run is saved; the player may
    // close anyway.
    driver().key(Key::KEY_ESCAPE, true);
    driver().key(Key::KEY_ESCAPE, false);
    driver().stepFrames(1);
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    tapButton("Yes");
    ASSERT_TRUE(topLayer()->isConfirmationOpen());
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    EXPECT_NE(windowText().find("could not be read when the game started"), std::string::npos) << windowText();
    driver().saveScreenshot(testing::Driver::outputPath("save-notice-unreadable-exit.png"));
    tapButton("Quit");
    EXPECT_TRUE(Director::getInstance()->isEndRequested() || Director::getInstance()->hasEnded());

    // Every file as it was, nothing set aside; the next launch that can read them loads the player.
    EXPECT_EQ(folderFiles(folder), before);
    savefiles::setFileOperationFault({});
    UserData::getInstance() = UserData{};
    UserDataIO::loadUserData(dataFolder);
    ASSERT_EQ(UserData::getInstance().profiles.count(u"Mara"), 1u);
    EXPECT_EQ(UserData::getInstance().profiles.at(u"Mara").money, 5);
}

}  // namespace
