#include "services/xdg/GsettingsWallpaper.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Utf8.h"
#include "services/xdg/ToolProcess.h"

namespace cocos2d::xdg {
namespace {

struct BackgroundSchema {
    const char* schema;
    const char* pictureKey;
    bool takesUri;        // else a plain path
    const char* darkKey;  // the picture shown in dark mode, where the schema has one
};

BackgroundSchema schemaOf(DesktopFamily family) {
    switch (family) {
        case DesktopFamily::Cinnamon:
            return {"org.cinnamon.desktop.background", "picture-uri", true, nullptr};
        case DesktopFamily::Mate:
            return {"org.mate.background", "picture-filename", false, nullptr};
        default:
            return {"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"};
    }
}

std::optional<std::uint32_t> hexValue(const std::string& text, size_t from, size_t digits) {
    if (from + digits > text.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (size_t i = from; i < from + digits; ++i) {
        const char c = text[i];
        const int digit = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// gsettings exits with 0 even when the store refused the write (dconf unreachable, GLib's memory
// fallback); it says so only on stderr, and prints nothing there after a real write.
std::optional<std::string> writeFailure(const std::string& schema, const std::string& key,
                                        const std::string& text) {
    const ToolRun run = runTool({"gsettings", "set", schema, key, text});
    if (!run.succeeded() || !run.err.empty()) {
        return run.describe("gsettings set " + schema + " " + key);
    }
    return std::nullopt;
}

// Read back in a new process, so the value comes from the store the desktop reads, not from the
// writer's memory.
std::optional<std::string> readFailure(const std::string& schema, const std::string& key,
                                       const std::string& value) {
    const ToolRun run = runTool({"gsettings", "get", schema, key});
    if (!run.succeeded()) {
        return run.describe("gsettings get " + schema + " " + key);
    }
    if (parseGvariantText(run.out) != value) {
        return "gsettings get " + schema + " " + key + ": still " + run.out.substr(0, run.out.find('\n'));
    }
    return std::nullopt;
}

std::optional<std::string> setAndConfirm(const std::string& schema, const std::string& key,
                                         const std::string& value) {
    if (auto failure = writeFailure(schema, key, gvariantText(value))) {
        return failure;
    }
    return readFailure(schema, key, value);
}

// "true" for a key that exists and may be written; a schema without the key fails.
bool writable(const std::string& schema, const std::string& key) {
    const ToolRun run = runTool({"gsettings", "writable", schema, key});
    return run.succeeded() && run.out.compare(0, 4, "true") == 0;
}

}  // namespace

std::string gvariantText(const std::string& value) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "'";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            text.push_back('\\');
            text.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\u00";
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0x0F]);
        } else {
            text.push_back(c);
        }
    }
    text.push_back('\'');
    return text;
}

std::optional<std::string> parseGvariantText(const std::string& printed) {
    std::string text = printed;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.size() < 2 || (text[0] != '\'' && text[0] != '"') || text.back() != text[0]) {
        return std::nullopt;
    }
    const char quote = text[0];
    std::string value;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) {
            return std::nullopt;  // more than one string
        }
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const char e = text[++i];
        switch (e) {
            case 'a':
                value.push_back('\a');
                break;
            case 'b':
                value.push_back('\b');
                break;
            case 'f':
                value.push_back('\f');
                break;
            case 'n':
                value.push_back('\n');
                break;
            case 'r':
                value.push_back('\r');
                break;
            case 't':
                value.push_back('\t');
                break;
            case 'v':
                value.push_back('\v');
                break;
            case 'u':
            case 'U': {
                const size_t digits = e == 'u' ? 4 : 8;
                const std::optional<std::uint32_t> code = hexValue(text, i + 1, digits);
                if (!code || i + digits + 1 >= text.size() || *code > 0x10FFFF) {
                    return std::nullopt;
                }
                utf8::append(value, *code);
                i += digits;
                break;
            }
            default:
                value.push_back(e);
                break;
        }
    }
    return value;
}

WallpaperAttempt setGsettingsWallpaper(DesktopFamily family, const std::string& path,
                                       const std::string& uri) {
    const BackgroundSchema target = schemaOf(family);
    const std::string picture = target.takesUri ? uri : path;
    // The style first: should it fail, the desktop still shows what it showed.
    if (auto failure = setAndConfirm(target.schema, "picture-options", "stretched")) {
        return WallpaperAttempt::refused(*failure);
    }
    if (auto failure = setAndConfirm(target.schema, target.pictureKey, picture)) {
        return WallpaperAttempt::refused(*failure);
    }
    // Newer GNOME shows another key in dark mode; older ones have no such key, and a key an
    // administrator locked is left as they chose.
    if (target.darkKey != nullptr && writable(target.schema, target.darkKey)) {
        if (auto failure = setAndConfirm(target.schema, target.darkKey, picture)) {
            return WallpaperAttempt::refused(*failure);
        }
    }
    return WallpaperAttempt::accepted();
}

}  // namespace cocos2d::xdg
