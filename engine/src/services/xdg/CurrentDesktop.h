#pragma once

#include <string>

namespace cocos2d::xdg {

// The desktops whose own way of setting the wallpaper is known. The GNOME family covers the
// desktops that show org.gnome.desktop.background (GNOME, its Classic and Flashback sessions, Unity,
// Budgie, Pantheon); Cinnamon and MATE keep their own schemas.
enum class DesktopFamily { Unknown, Gnome, Cinnamon, Mate, Plasma, Xfce };

// The first entry of an XDG_CURRENT_DESKTOP value (a colon-separated list, most specific first)
// that names a known desktop, compared without regard to case: "ubuntu:GNOME" is GNOME,
// "X-Cinnamon" Cinnamon, "KDE" Plasma; "LXQt", "openbox" or nothing are Unknown.
DesktopFamily desktopFamily(const std::string& currentDesktop);

// XDG_CURRENT_DESKTOP as the session set it, "" when unset.
std::string currentDesktop();

}  // namespace cocos2d::xdg
