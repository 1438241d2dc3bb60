#pragma once

#include <string>
#include <utility>

namespace cocos2d::xdg {

// What one desktop made of a request to show a picture as its wallpaper.
struct WallpaperAttempt {
    bool taken = false;
    std::string refusal;  // when not taken: what refused or failed, for the log line

    static WallpaperAttempt accepted() { return {true, {}}; }
    static WallpaperAttempt refused(std::string why) { return {false, std::move(why)}; }
};

}  // namespace cocos2d::xdg
