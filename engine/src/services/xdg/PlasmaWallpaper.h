#pragma once

#include <string>

#include "services/xdg/WallpaperAttempt.h"

namespace cocos2d::xdg {

// KDE Plasma through its shell's scripting interface on the session bus (evaluateScript of
// org.kde.PlasmaShell): every desktop gets the image plugin with the picture, stretched, and the
// script reports what each desktop now holds; taken only when all of them hold our address. Called
// through the first D-Bus client found (dbus-send, else Qt's qdbus); where there is none,
// Plasma's own plasma-apply-wallpaperimage, whose success can only be taken on its word.
WallpaperAttempt setPlasmaWallpaper(const std::string& path, const std::string& uri);

// The desktop script for a file address (which fileUri keeps to characters safe in a JS string).
std::string plasmaWallpaperScript(const std::string& uri);

}  // namespace cocos2d::xdg
