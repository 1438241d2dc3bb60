#include "GameProcess.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    : GameProcess(root, Options{fileSizeLimit, {}, {}}) {}

GameProcess::GameProcess(const fs::path& root, const Options& options) : _log(root / "game.log") {
    fs::create_directories(root / "home");
    fs::create_directories(root / "data");
    // Opened (and emptied) before the fork: on a reused root, a wait must never read the last run's log
    // and signal a child that has not yet become the game.
    const int log = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    _pid = ::fork();
    if (_pid == 0) {
        // The game ends with the test, even one killed past its deadline.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        if (options.fileSizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(126);
        }
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Whatever display the developer works on, the game sees only the one the test gives it.
        ::unsetenv("WAYLAND_DISPLAY");
        if (options.display.empty()) {
            ::unsetenv("DISPLAY");
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            ::setenv("DISPLAY", options.display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        for (const auto& [name, value] : options.environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        if (::chdir(root.c_str()) != 0) {
            ::_exit(126);
        }
        ::execl(KESTROVA_GAME_BINARY, KESTROVA_GAME_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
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
    if (_exited) {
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

std::string GameProcess::log() const {
    return readText(_log);
}

}  // namespace testing
