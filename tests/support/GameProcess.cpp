#include "GameProcess.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "OwnXServer.h"
#include "WaitFor.h"

namespace testing {

namespace {

namespace fs = std::filesystem;

// A whole game process on a loaded machine: as long as the install test gives it.
constexpr std::chrono::minutes kLoadingDeadline{4};

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

GameProcess::GameProcess(const fs::path& root, rlim_t fileSizeLimit)
    : GameProcess(root, [fileSizeLimit] {
          Options options;
          options.fileSizeLimit = fileSizeLimit;
          return options;
      }()) {}

GameProcess::GameProcess(const fs::path& root, const Options& options) : _log(root / "game.log") {
    fs::create_directories(root / "home");
    fs::create_directories(root / "data");
    // Opened (and emptied) before the start: on a reused root, a wait must never read the last run's
    // log and signal a child that has not yet become the game.
    const int log = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ChildOptions child;
    child.stdoutFd = log;
    child.stderrFd = log;
    child.workingFolder = root.string();
    // The game ends with the test, even one killed past its deadline.
    child.endSignal = SIGKILL;
    child.fileSizeLimit = options.fileSizeLimit;
    child.boundByFilePermissions = options.boundByFilePermissions;
    child.set = {{"HOME", (root / "home").string()},
                 {"XDG_DATA_HOME", (root / "data").string()},
                 {"XDG_CONFIG_HOME", (root / "home" / ".config").string()},
                 {"SDL_AUDIODRIVER", "dummy"}};
    // Whatever display the developer works on, the game sees only the one the test gives it.
    child.unset = {"WAYLAND_DISPLAY", "DISPLAY", "SDL_VIDEODRIVER"};
    if (!options.display.empty()) {
        child.set.insert(child.set.end(), {{"DISPLAY", options.display}, {"SDL_VIDEODRIVER", "x11"}});
    } else if (!options.withoutScreen) {
        child.set.emplace_back("SDL_VIDEODRIVER", "offscreen");
    }
    child.set.insert(child.set.end(), options.environment.begin(), options.environment.end());
    std::string error;
    _pid = spawnChild({KESTROVA_GAME_BINARY}, child, error);
    if (_pid < 0) {
        ADD_FAILURE() << "the game did not start: " << error;
    }
    if (log >= 0) {
        ::close(log);
    }
}

GameProcess::~GameProcess() {
    if (_pid > 0 && !_exited) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
}

bool GameProcess::running() {
    if (_exited || _pid <= 0) {
        return false;
    }
    if (::waitpid(_pid, &_status, WNOHANG) == _pid) {
        _exited = true;
    }
    return !_exited;
}

bool GameProcess::waitForEnd() {
    return waitFor("the game to end", [this] { return !running(); });
}

bool GameProcess::waitForTheLoadingScreensEnd() {
    waitFor(
        "the game to reach the end of its loading screen",
        [this] { return !running() || logContains("loading -> "); }, [] {}, kLoadingDeadline);
    return running() && logContains("loading -> ");
}

bool GameProcess::logContains(const std::string& text) const {
    return readText(_log).find(text) != std::string::npos;
}

bool GameProcess::waitForLog(const std::string& text) {
    waitFor("the game to log \"" + text + "\"", [&] { return !running() || logContains(text); });
    return logContains(text);
}

std::string GameProcess::waitForWindow(const OwnXServer& server, const std::string& title) {
    std::string window;
    waitFor("the game's window \"" + title + "\"", [&] {
        window = server.windowTitled(title);
        return !window.empty() || !running();
    });
    return window;
}

std::string GameProcess::log() const {
    return readText(_log);
}

}  // namespace testing
