#pragma once

#include <optional>
#include <string>

#include "services/xdg/CurrentDesktop.h"
#include "services/xdg/WallpaperAttempt.h"

namespace cocos2d::xdg {

// The GNOME family, Cinnamon and MATE through gsettings: the desktop's background schema gets the
// picture, stretched. Taken only when every write exited cleanly and a fresh gsettings reads our
// values back. `family` is one of those three.
WallpaperAttempt setGsettingsWallpaper(DesktopFamily family, const std::string& path, const std::string& uri);

// A string in GVariant's text form, as gsettings reads it.
std::string gvariantText(const std::string& value);
// The string a gsettings get printed ('...' or "..." with escapes), or nullopt for anything else.
std::optional<std::string> parseGvariantText(const std::string& printed);

}  // namespace cocos2d::xdg
