/*
 * Provides the desktop services: the user's pictures folder from user-dirs.dirs, copying a file
 * into a folder it creates on demand, percent-encoded file URIs, and setting the wallpaper through
 * the tools of the running desktop family. setDesktopWallpaper blocks while external tools run.
 * setDesktopWallpaperInBackground queues the request on one worker thread, which is started by the
 * first request and runs attempts in queue order, fulfilling each promise with the result. The
 * worker is a function-local static, so at program exit its destructor stops the loop and cancels
 * any tool still running.
 */
#include "engine/services/DesktopServices.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "services/xdg/CurrentDesktop.h"
#include "services/xdg/GsettingsWallpaper.h"
#include "services/xdg/PlasmaWallpaper.h"
#include "services/xdg/ToolProcess.h"
#include "services/xdg/WallpaperAttempt.h"
#include "services/xdg/XfceWallpaper.h"

namespace cocos2d {
namespace {

namespace fs = std::filesystem;

std::string home() {
    const char* h = std::getenv("HOME");
    // An empty HOME falls back to /tmp just like an unset one.
    return h && *h ? h : "/tmp";
}

// One value of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (quoted, $HOME at the start only).
std::string readUserDir(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The key must be followed directly by '=', so a longer key that starts with it is
        // skipped. The first matching line wins.
        if (line.empty() || line[0] == '#' || line.compare(0, key.size() + 1, key + "=") != 0) {
            continue;
        }
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // Only a leading $HOME is expanded: with HOME=/h, "$HOME/Pictures" becomes "/h/Pictures".
        if (value.compare(0, 5, "$HOME") == 0) {
            value = home() + value.substr(5);
        }
        if (value.empty() || value[0] != '/') {
            return "";  // the format allows only absolute paths or $HOME-relative ones
        }
        // Trailing slashes are dropped, but a lone "/" is kept. This lets "$HOME/" compare equal
        // to home() in getPicturesFolder.
        while (value.size() > 1 && value.back() == '/') {
            value.pop_back();
        }
        return value;
    }
    return "";
}

// The thread that runs the desktop's tools, one attempt after another, started with the first.
class WallpaperWorker {
public:
    static WallpaperWorker& get() {
        static WallpaperWorker worker;
        return worker;
    }

    // On the first call, the thread is started while the mutex is held, so concurrent first calls
    // cannot start two threads. The notify comes after the lock is released.
    std::shared_future<bool> start(const std::string& imagePath) {
        std::promise<bool> outcome;
        std::shared_future<bool> future = outcome.get_future().share();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _attempts.emplace_back(imagePath, std::move(outcome));
            if (!_thread.joinable()) {
                _thread = std::thread([this] { run(); });
            }
        }
        _wake.notify_one();
        return future;
    }

    // At the program's end: a running tool is killed, nothing more is started.
    ~WallpaperWorker() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // _stopping is set under the mutex so the worker's wait predicate cannot miss it.
            _stopping = true;
        }
        _wake.notify_one();
        // cancelTools makes a running tool loop give up and kill its process group, so join does
        // not wait out the tool time limit. Promises still queued are destroyed unfulfilled, and
        // their futures report std::future_error (broken_promise).
        xdg::cancelTools();
        if (_thread.joinable()) {
            _thread.join();
        }
    }

private:
    WallpaperWorker() = default;

    void run() {
        for (;;) {
            std::pair<std::string, std::promise<bool>> attempt;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                // _stopping is checked before the queue, so attempts still waiting when the worker
                // stops are never run.
                _wake.wait(lock, [this] { return _stopping || !_attempts.empty(); });
                if (_stopping) {
                    return;
                }
                // The attempt is taken out under the lock, but the tools run without it, so start
                // can keep queueing meanwhile.
                attempt = std::move(_attempts.front());
                _attempts.pop_front();
            }
            attempt.second.set_value(DesktopServices::setDesktopWallpaper(attempt.first));
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::pair<std::string, std::promise<bool>>> _attempts;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace

std::string DesktopServices::getPicturesFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is used only when it is absolute; an empty or relative value falls back to
    // ~/.config.
    const std::string configDir = (config && config[0] == '/') ? std::string(config) : home() + "/.config";
    const std::string fromFile = readUserDir(configDir + "/user-dirs.dirs", "XDG_PICTURES_DIR");
    // A pictures folder equal to home itself, or a missing or unusable entry, gives
    // home()/Pictures instead.
    if (!fromFile.empty() && fromFile != home()) {
        return fromFile;
    }
    return home() + "/Pictures";
}

std::string DesktopServices::copyFile(const std::string& source, const std::string& destination) {
    std::error_code ec;
    if (source.empty() || destination.empty()) {
        return "";
    }
    const fs::path folder = fs::path(destination).parent_path();
    // The folder is empty when the destination has no directory part (for example "a.png"), and
    // the file is then copied relative to the working directory.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        // A fresh account may have no pictures folder yet.
        fs::create_directories(folder, ec);
        if (ec) {
            logAt(LogLevel::Warning, "DesktopServices: cannot create the folder [%s]: %s", folder.c_str(),
                  ec.message().c_str());
            return "";
        }
    }
    // An existing file is replaced. Any failure is logged and yields "", while success returns the
    // destination unchanged.
    fs::copy_file(source, destination, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        logAt(LogLevel::Warning, "DesktopServices: cannot copy [%s] to [%s]: %s", source.c_str(),
              destination.c_str(), ec.message().c_str());
        return "";
    }
    return destination;
}

std::string DesktopServices::fileUri(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Three characters per byte is the worst case, when every byte is escaped.
    uri.reserve(uri.size() + absolutePath.size() * 3);
    for (const char ch : absolutePath) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            // Each byte is encoded on its own: a space 0x20 becomes "%20", and each byte of a
            // UTF-8 character gets its own %XX. '/' stays, so the path keeps its separators.
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 0x0F]);
        }
    }
    return uri;
}

bool DesktopServices::setDesktopWallpaper(const std::string& imagePath) {
    std::error_code ec;
    // Errors from the check are caught in ec and count as no file.
    if (imagePath.empty() || !fs::is_regular_file(imagePath, ec)) {
        logAt(LogLevel::Warning, "DesktopServices: no wallpaper image [%s]", imagePath.c_str());
        return false;
    }
    // A relative path is resolved against the working directory and then normalized without
    // touching the filesystem: "./a/../b.png" with working directory /g becomes "/g/b.png".
    const std::string path = fs::absolute(imagePath, ec).lexically_normal().string();
    // Every tool run during this call shares one deadline, held for this thread until the function
    // returns.
    const xdg::SharedToolDeadline deadline;
    const std::string uri = fileUri(path);
    // Only the desktop that is running shows a wallpaper: another desktop's settings may well be
    // installed (GNOME's schemas under Xfce) and take a value nobody ever reads.
    const std::string desktop = xdg::currentDesktop();
    const xdg::DesktopFamily family = xdg::desktopFamily(desktop);
    xdg::WallpaperAttempt attempt;
    switch (family) {
        case xdg::DesktopFamily::Gnome:
        case xdg::DesktopFamily::Cinnamon:
        case xdg::DesktopFamily::Mate:
            attempt = xdg::setGsettingsWallpaper(family, path, uri);
            break;
        case xdg::DesktopFamily::Plasma:
            attempt = xdg::setPlasmaWallpaper(path, uri);
            break;
        case xdg::DesktopFamily::Xfce:
            attempt = xdg::setXfceWallpaper(path);
            break;
        case xdg::DesktopFamily::Unknown:
            attempt = xdg::WallpaperAttempt::refused(
                desktop.empty() ? "no desktop named in XDG_CURRENT_DESKTOP"
                                : "no known way to set the wallpaper of the desktop '" + desktop + "'");
            break;
    }
    // A refusal is only logged; the picture file stays where it is, and the log gives its path.
    if (!attempt.taken) {
        log("DesktopServices: the desktop did not take the wallpaper (%s); the picture is saved as %s",
            attempt.refusal.c_str(), path.c_str());
    }
    return attempt.taken;
}

// Returns at once; the caller waits on, or polls, the future for the same result
// setDesktopWallpaper would have returned.
std::shared_future<bool> DesktopServices::setDesktopWallpaperInBackground(const std::string& imagePath) {
    return WallpaperWorker::get().start(imagePath);
}

}  // namespace cocos2d
