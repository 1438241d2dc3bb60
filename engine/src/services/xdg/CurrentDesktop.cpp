/*
 * Maps an XDG_CURRENT_DESKTOP value to a desktop family. desktopFamily splits the value at colons,
 * and entryFamily looks each entry up in a fixed table with an exact, case-insensitive comparison;
 * the first entry that matches decides. currentDesktop reads the variable and gives "" when it is
 * unset, which then maps to Unknown.
 */
#include "services/xdg/CurrentDesktop.h"

#include <cstdlib>
#include <string>

namespace cocos2d::xdg {
namespace {

// Only ASCII letters are lowercased, and the lengths must match as well, so "gnome" equals "GNOME"
// but "GNOME-Classic" does not match "GNOME". An entry shorter than the name fails inside the
// loop.
bool sameName(const std::string& entry, const char* name) {
    size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i == entry.size()) {
            return false;
        }
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(entry[i]) != lower(name[i])) {
            return false;
        }
    }
    return i == entry.size();
}

DesktopFamily entryFamily(const std::string& entry) {
    struct Known {
        const char* name;
        DesktopFamily family;
    };
    static constexpr Known kKnown[] = {
        {"GNOME", DesktopFamily::Gnome},
        {"GNOME-Classic", DesktopFamily::Gnome},
        {"GNOME-Flashback", DesktopFamily::Gnome},
        {"Unity", DesktopFamily::Gnome},
        {"Budgie", DesktopFamily::Gnome},
        {"Pantheon", DesktopFamily::Gnome},
        {"X-Cinnamon", DesktopFamily::Cinnamon},
        {"Cinnamon", DesktopFamily::Cinnamon},
        {"MATE", DesktopFamily::Mate},
        {"KDE", DesktopFamily::Plasma},
        {"XFCE", DesktopFamily::Xfce},
    };
    for (const Known& known : kKnown) {
        if (sameName(entry, known.name)) {
            return known.family;
        }
    }
    return DesktopFamily::Unknown;
}

}  // namespace

DesktopFamily desktopFamily(const std::string& currentDesktop) {
    size_t start = 0;
    // The `<=` lets an empty value, or the empty entry after a trailing colon, be looked up once
    // as "", which is Unknown. For "ubuntu:GNOME", "ubuntu" is Unknown, start moves to 7, and
    // "GNOME" gives Gnome.
    while (start <= currentDesktop.size()) {
        const size_t end = currentDesktop.find(':', start);
        const std::string entry =
            currentDesktop.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const DesktopFamily family = entryFamily(entry);
        if (family != DesktopFamily::Unknown) {
            return family;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return DesktopFamily::Unknown;
}

std::string currentDesktop() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    return value != nullptr ? value : "";
}

}  // namespace cocos2d::xdg
