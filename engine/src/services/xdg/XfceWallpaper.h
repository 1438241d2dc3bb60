#pragma once

#include <string>

#include "services/xdg/WallpaperAttempt.h"

namespace cocos2d::xdg {

// Xfce through its settings store: every monitor's and workspace's backdrop in the xfce4-desktop
// channel (each ".../last-image" property xfconf-query lists) gets the picture and image style 3,
// stretched. Taken only when every write succeeded and each property reads back as our path.
WallpaperAttempt setXfceWallpaper(const std::string& path);

}  // namespace cocos2d::xdg
