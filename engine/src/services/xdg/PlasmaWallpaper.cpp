#include "services/xdg/PlasmaWallpaper.h"

#include <algorithm>
#include <string>
#include <vector>

#include "services/xdg/ToolProcess.h"

namespace cocos2d::xdg {
namespace {

constexpr const char* kService = "org.kde.plasmashell";
constexpr const char* kObject = "/PlasmaShell";
constexpr const char* kMethod = "org.kde.PlasmaShell.evaluateScript";
// What the script prints before the list of addresses the desktops hold; the script's own text
// never has it followed by an address, so a tool that echoed its input cannot pass for an answer.
constexpr const char* kReportMark = "wallpapers=[";

std::vector<std::vector<std::string>> scriptCalls(const std::string& script) {
    const std::string replyLimit = "--reply-timeout=" + std::to_string(std::max<long long>(1, toolTimeLeft().count()));
    std::vector<std::vector<std::string>> calls = {
        {"dbus-send", "--session", "--print-reply", replyLimit, std::string("--dest=") + kService, kObject,
         kMethod, "string:" + script},
    };
    for (const char* qdbus : {"qdbus6", "qdbus-qt6", "qdbus", "qdbus-qt5"}) {
        calls.push_back({qdbus, kService, kObject, kMethod, script});
    }
    return calls;
}

// The addresses the script reported, in any client's output format (dbus-send's quoted string,
// qdbus's plain text): the addresses hold no space, quote or bracket.
bool allDesktopsHold(const std::string& output, const std::string& uri) {
    const size_t mark = output.find(kReportMark);
    if (mark == std::string::npos) {
        return false;
    }
    const size_t start = mark + std::string(kReportMark).size();
    const size_t end = output.find(']', start);
    if (end == std::string::npos || end == start) {
        return false;  // no desktop at all
    }
    const std::string list = output.substr(start, end - start);
    size_t from = 0;
    for (;;) {
        const size_t space = list.find(' ', from);
        if (list.substr(from, space == std::string::npos ? std::string::npos : space - from) != uri) {
            return false;
        }
        if (space == std::string::npos) {
            return true;
        }
        from = space + 1;
    }
}

}  // namespace

std::string plasmaWallpaperScript(const std::string& uri) {
    // FillMode 0 is Stretch. One line: some clients take the script as a single token.
    return "var uri = \"" + uri +
           "\"; var held = []; var all = desktops(); "
           "for (var i = 0; i < all.length; i++) { var d = all[i]; d.wallpaperPlugin = \"org.kde.image\"; "
           "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"]; "
           "d.writeConfig(\"FillMode\", 0); d.writeConfig(\"Image\", uri); "
           "held.push(String(d.readConfig(\"Image\"))); } "
           "print(\"" +
           std::string(kReportMark) + "\" + held.join(\" \") + \"]\");";
}

WallpaperAttempt setPlasmaWallpaper(const std::string& path, const std::string& uri) {
    const std::string script = plasmaWallpaperScript(uri);
    for (const std::vector<std::string>& call : scriptCalls(script)) {
        const ToolRun run = runTool(call);
        if (run.ending == ToolRun::Ending::NotStarted) {
            continue;
        }
        // The first client there speaks for the shell: another would get the same answer.
        if (!run.succeeded()) {
            return WallpaperAttempt::refused(run.describe(call[0] + " " + kMethod));
        }
        if (!allDesktopsHold(run.out, uri)) {
            return WallpaperAttempt::refused(call[0] + " " + kMethod + ": the desktops did not take " + uri);
        }
        return WallpaperAttempt::accepted();
    }
    const ToolRun apply = runTool({"plasma-apply-wallpaperimage", path});
    if (!apply.succeeded()) {
        return WallpaperAttempt::refused(
            apply.ending == ToolRun::Ending::NotStarted
                ? "neither a D-Bus client nor plasma-apply-wallpaperimage is installed"
                : apply.describe("plasma-apply-wallpaperimage"));
    }
    return WallpaperAttempt::accepted();
}

}  // namespace cocos2d::xdg
