#pragma once

#include <future>
#include <string>

namespace cocos2d {

// The Linux desktop services the game's picture export needs.
class DesktopServices {
public:
    // XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else
    // $HOME/Pictures. Ends without a separator. The folder is not created here: copyFile makes it.
    static std::string getPicturesFolder();

    // Copies with overwrite, creating the destination's folder (and its parents) when missing. Gives
    // the destination, or "" with one log line when the folder cannot be made or the copy fails.
    static std::string copyFile(const std::string& source, const std::string& destination);

    // The file:// address of an absolute path: every byte but the unreserved characters of an address
    // and '/' is written as %XX, so spaces, '#', '%', '?' and UTF-8 names survive.
    static std::string fileUri(const std::string& absolutePath);

    // Sets the image, stretched, as the wallpaper of the desktop named by XDG_CURRENT_DESKTOP, in
    // that desktop's own way: the GNOME family, Cinnamon and MATE through gsettings, KDE Plasma
    // through its shell's scripting interface on the session bus, Xfce through xfconf-query. True
    // only when that desktop took it: the tool succeeded and, where it can be read, the setting now
    // names the image. Any other desktop, a missing or failing tool, or tools that together take
    // longer than one deadline for the whole attempt (the one then running is killed) give false and
    // one log line, on every call, saying why and where the picture is. An empty path or a missing
    // file is refused with its own line. Blocks until the desktop's tools have answered or the
    // deadline passed: the game asks through setDesktopWallpaperInBackground.
    static bool setDesktopWallpaper(const std::string& imagePath);

    // setDesktopWallpaper on a thread of the engine's own, one attempt after another; returns at once
    // and the future gives the outcome when it is known. The game thread never waits for a desktop
    // tool. Attempts still waiting or running when the program ends are given up.
    static std::shared_future<bool> setDesktopWallpaperInBackground(const std::string& imagePath);
};

}  // namespace cocos2d
