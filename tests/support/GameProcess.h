#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace testing {

class OwnXServer;

// The game binary as scripts/run.sh starts it: no arguments, its own resource tree, a home and an XDG
// data folder of its own under `root` (root/home, root/data), its output in root/game.log and root as
// its current folder. SDL draws offscreen (asked for through SDL_VIDEODRIVER), or on the X server of the
// test's own that the options name; never on the display that DISPLAY names. The process is killed, if
// it still runs, when this ends.
class GameProcess {
public:
    struct Options {
        // fileSizeLimit, when not 0, is the largest file in bytes the game may write, as `ulimit -f` sets it.
        rlim_t fileSizeLimit = 0;
        // ":N" of an X server of the test's own (OwnXServer) to draw on; empty: offscreen.
        std::string display;
        // Neither a display nor a video driver: a start from a terminal without a desktop.
        bool withoutScreen = false;
        // File permissions bind the game as they bind a player, though the test runs as root.
        bool boundByFilePermissions = false;
        // More variables for the game's environment (MESA_GL_VERSION_OVERRIDE, for example); they win
        // over the ones above.
        std::vector<std::pair<std::string, std::string>> environment;
    };

    explicit GameProcess(const std::filesystem::path& root, rlim_t fileSizeLimit = 0);
    GameProcess(const std::filesystem::path& root, const Options& options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // True while the process runs; once it ended, its status is kept.
    bool running();
    // Until the process has ended; false, failing the test, when it does not.
    bool waitForEnd();
    // Until the loop has run the splash through to the end of the loading screen, which logs where it
    // leads (as the install test waits for it); false when the game ended first or never got there.
    bool waitForTheLoadingScreensEnd();
    bool logContains(const std::string& text) const;
    // Until the log holds text; false, failing the test, when the game ended first or it never came.
    bool waitForLog(const std::string& text);
    // Until the game shows a top-level window of that title on the server (a message box, for
    // example); its id, or "" when the game ended first.
    std::string waitForWindow(const OwnXServer& server, const std::string& title);

    pid_t pid() const { return _pid; }
    // The status waitpid gave, once running() has seen the end.
    int status() const { return _status; }
    std::string log() const;

private:
    std::filesystem::path _log;
    pid_t _pid = -1;
    int _status = 0;
    bool _exited = false;
};

}  // namespace testing
