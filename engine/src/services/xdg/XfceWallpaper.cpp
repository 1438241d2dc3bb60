/*
 * Sets the Xfce wallpaper through xfconf-query alone. One run lists the xfce4-desktop channel, and
 * backdropImages picks out each property under /backdrop/ that ends in /last-image. Then, for each
 * of them in listed order, one run writes its image style, one writes the picture path and one
 * reads the path back. The first run that fails, or a read-back that differs from the path, ends
 * the attempt with a refusal naming the command, and backdrops handled before it keep what was
 * written. The attempt is accepted only when every listed backdrop passes all three steps.
 */
#include "services/xdg/XfceWallpaper.h"

#include <string>
#include <vector>

#include "services/xdg/ToolProcess.h"

namespace cocos2d::xdg {
namespace {

constexpr const char* kChannel = "xfce4-desktop";
const std::string kImageSuffix = "/last-image";
constexpr const char* kStretched = "3";

std::vector<std::string> backdropImages(const std::string& listing) {
    std::vector<std::string> properties;
    size_t from = 0;
    while (from < listing.size()) {
        size_t end = listing.find('\n', from);
        if (end == std::string::npos) {
            end = listing.size();
        }
        const std::string line = listing.substr(from, end - from);
        // The length check comes first, so the offset size() minus the suffix length is valid in
        // the end comparison. A last line without a trailing newline still counts.
        if (line.compare(0, 10, "/backdrop/") == 0 && line.size() > kImageSuffix.size() &&
            line.compare(line.size() - kImageSuffix.size(), kImageSuffix.size(), kImageSuffix) == 0) {
            properties.push_back(line);
        }
        // At the last line, end equals the listing's size, so from passes it and the loop stops.
        from = end + 1;
    }
    return properties;
}

// Only names a property's command in refusal texts; it is never run.
std::string query(const std::string& property) {
    return "xfconf-query -c " + std::string(kChannel) + " -p " + property;
}

}  // namespace

WallpaperAttempt setXfceWallpaper(const std::string& path) {
    const ToolRun listed = runTool({"xfconf-query", "-c", kChannel, "-l"});
    if (!listed.succeeded()) {
        return WallpaperAttempt::refused(listed.describe("xfconf-query -c " + std::string(kChannel) + " -l"));
    }
    const std::vector<std::string> images = backdropImages(listed.out);
    if (images.empty()) {
        return WallpaperAttempt::refused("xfconf-query: no backdrop in the " + std::string(kChannel) +
                                         " channel");
    }
    for (const std::string& image : images) {
        // For example, "/backdrop/screen0/monitor0/workspace0/last-image" gives
        // "/backdrop/screen0/monitor0/workspace0/image-style".
        const std::string style = image.substr(0, image.size() - kImageSuffix.size()) + "/image-style";
        // The style first: should it fail, the backdrop still shows what it showed.
        const ToolRun styled =
            runTool({"xfconf-query", "-c", kChannel, "-p", style, "-n", "-t", "int", "-s", kStretched});
        if (!styled.succeeded()) {
            return WallpaperAttempt::refused(styled.describe(query(style)));
        }
        const ToolRun written = runTool({"xfconf-query", "-c", kChannel, "-p", image, "-s", path});
        if (!written.succeeded()) {
            return WallpaperAttempt::refused(written.describe(query(image)));
        }
        const ToolRun read = runTool({"xfconf-query", "-c", kChannel, "-p", image});
        if (!read.succeeded()) {
            return WallpaperAttempt::refused(read.describe(query(image)));
        }
        // One trailing newline of the printed value is dropped before comparing it with the path.
        std::string held = read.out;
        if (!held.empty() && held.back() == '\n') {
            held.pop_back();
        }
        if (held != path) {
            // Only the first line of the held value goes into the refusal.
            return WallpaperAttempt::refused(query(image) + ": still " + held.substr(0, held.find('\n')));
        }
    }
    return WallpaperAttempt::accepted();
}

}  // namespace cocos2d::xdg
