#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/VideoOutput.h"

#include "AppDelegate.h"
#include "DataFolderLock.h"

namespace {

// What the player sees when the game is started while it already runs on the same saves.
constexpr const char* kAlreadyRunningTitle = "Kestrova";
constexpr const char* kAlreadyRunningMessage =
    "Kestrova is already running.\n\nGo on playing in its window. This copy closes now and leaves your "
    "saved games as they are.";

}  // namespace

int main() {
    // Nowhere to show the game: it would run unseen, on the saves and holding them. Before anything is
    // loaded, locked or made.
    if (!cocos2d::hasScreenOrChosenDriver()) {
        cocos2d::logAt(cocos2d::LogLevel::Error,
                       "Kestrova: no screen to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                       "start it in a desktop session, or choose a video driver with SDL_VIDEODRIVER");
        return 1;
    }
    // The writable folder of the saves: $XDG_DATA_HOME/Kestrova/.
    cocos2d::Application::setAppName("Kestrova");
    // One running game per data folder, held until the game ends, so that a second start (a double
    // click, a second launcher) neither loads the store nor saves over what the first one plays.
    const std::string folder = cocos2d::FileUtils::getInstance()->getWritablePath();
    const DataFolderLock lock(folder);
    if (lock.state() == DataFolderLock::State::HeldElsewhere) {
        cocos2d::logAt(cocos2d::LogLevel::Error,
                       "Kestrova: another copy of the game is running on \"%s\"; this one ends without "
                       "touching its saves",
                       folder.c_str());
        cocos2d::showMessageBox(kAlreadyRunningTitle, kAlreadyRunningMessage);
        return 1;
    }
    if (lock.state() == DataFolderLock::State::Unavailable) {
        cocos2d::logAt(cocos2d::LogLevel::Warning,
                       "Kestrova: cannot lock \"%s\": %s; a second copy started on these saves would not be "
                       "kept out",
                       lock.path().c_str(), lock.error().c_str());
    }
    AppDelegate app;
    return cocos2d::Application::getInstance()->run();
}
