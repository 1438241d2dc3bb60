/*
 * Runs the game's AppDelegate inside the test process, on a temporary folder keyed by name and
 * process id, with XDG_DATA_HOME pointed into it. savePlayer writes a save through the game's own
 * singletons before the launch. launch resets those singletons, then starts a fresh delegate
 * through Driver. close destroys the director before the delegate.
 */
#include "InProcessGame.h"

#include <cstdlib>

#include <unistd.h>

#include "Driver.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

#include "AppDelegate.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "UserData.h"
#include "UserDataIO.h"

namespace testing {

namespace fs = std::filesystem;

InProcessGame::InProcessGame(const std::string& name, const std::string& resourceDir)
    : _root(fs::temp_directory_path() / ("kestrova-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(_root);
    fs::create_directories(dataFolder());
    ::setenv("XDG_DATA_HOME", (_root / "data").c_str(), 1);
    cocos2d::Application::setAppName("Kestrova");
    // Destroying FileUtils first means no earlier resource root survives into the new instance.
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::getInstance()->setResourceRoot(resourceDir + "/");
}

InProcessGame::~InProcessGame() {
    close();
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(_root, error);
}

fs::path InProcessGame::dataFolder() const {
    return _root / "data" / "Kestrova";
}

bool InProcessGame::savePlayer(const std::u16string& name, const std::function<void(Profile&)>& edit) {
    UserData::getInstance() = UserData{};
    Settings::getInstance().createUser(name);
    Profile& player = Settings::getInstance().getCurrentUser();
    player.fullscreen = false;
    if (edit) {
        edit(player);
    }
    return UserDataIO::saveUserData();
}

bool InProcessGame::launch() {
    // close runs first, so a second launch never runs beside the first delegate.
    close();
    UserData::getInstance() = UserData{};
    Settings::destroyInstance();
    TextTable::destroyInstance();
    _app = std::make_unique<AppDelegate>();
    return Driver::get().launch(*_app);
}

void InProcessGame::close() {
    cocos2d::Director::destroyInstance();
    _app.reset();
}

}  // namespace testing
