#include "OwnXServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WaitFor.h"

namespace testing {

namespace {

// The window that shows the window manager at work, and how long it waits for its frame before another
// is tried.
constexpr const char* kProbeTitle = "kestrova-window-manager-probe";
constexpr std::chrono::seconds kProbeWait{5};

// A helper process ends with the test that started it, even one killed past its deadline.
void endWithTheTest() {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// Standard input and error of a helper process go nowhere: their chatter is not the test's output.
void quietStandardStreams() {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

bool stopped(pid_t pid) {
    return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

void stop(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

}  // namespace

std::unique_ptr<OwnXServer> OwnXServer::start(int width, int height, bool withWindowManager,
                                              std::string& error) {
    std::unique_ptr<OwnXServer> server(new OwnXServer());
    server->_width = width;
    server->_height = height;

    // Xvfb picks a free display number itself and writes it here once clients can connect, so that
    // test processes running side by side never race for one.
    int ready[2];
    if (::pipe(ready) != 0) {
        error = "no pipe for Xvfb";
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(ready[1]);
    server->_serverPid = ::fork();
    if (server->_serverPid == 0) {
        endWithTheTest();
        ::close(ready[0]);
        quietStandardStreams();
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (server->_serverPid < 0) {
        ::close(ready[0]);
        error = "cannot start Xvfb";
        return nullptr;
    }
    std::string number;
    bool ended = false;
    bool died = false;
    pollUntil([&] {
        pollfd wait{ready[0], POLLIN, 0};
        if (::poll(&wait, 1, 10) > 0) {
            char c = 0;
            const ssize_t n = ::read(ready[0], &c, 1);
            if (n <= 0) {
                ended = true;
            } else if (c == '\n') {
                return true;
            } else {
                number += c;
            }
        }
        died = died || stopped(server->_serverPid);
        return ended || died;
    });
    ::close(ready[0]);
    if (died) {
        server->_serverPid = -1;
    }
    if (number.empty() || ended || died) {
        error = "Xvfb did not come up (is the xvfb package installed?)";
        return nullptr;
    }
    server->_display = ":" + number;
    if (withWindowManager && !server->startWindowManager(error)) {
        return nullptr;
    }
    return server;
}

bool OwnXServer::startWindowManager(std::string& error) {
    _windowManagerPid = ::fork();
    if (_windowManagerPid == 0) {
        endWithTheTest();
        quietStandardStreams();
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::setenv("DISPLAY", _display.c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (_windowManagerPid < 0) {
        error = "cannot start openbox";
        return false;
    }
    // Managing once a window mapped now gets its frame: a window mapped while the manager still starts
    // up may be lost to it and never be shown. A probe that is not framed soon is tried again.
    bool died = false;
    const auto framed = [this] {
        return run({"xprop", "-name", kProbeTitle, "_NET_FRAME_EXTENTS"}).find('=') != std::string::npos;
    };
    bool managing = false;
    pollUntil([&] {
        const pid_t probe = ::fork();
        if (probe == 0) {
            endWithTheTest();
            quietStandardStreams();
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::setenv("DISPLAY", _display.c_str(), 1);
            ::execlp("xmessage", "xmessage", "-title", kProbeTitle, "probe", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool probeEnded = false;
        pollUntil(
            [&] {
                died = died || stopped(_windowManagerPid);
                probeEnded = probeEnded || stopped(probe);
                managing = !died && !probeEnded && framed();
                return died || probeEnded || managing;
            },
            {}, kProbeWait);
        if (!probeEnded) {
            ::kill(probe, SIGTERM);
            ::waitpid(probe, nullptr, 0);
        }
        return died || managing || probeEnded;
    });
    if (died) {
        _windowManagerPid = -1;
    }
    if (!managing) {
        error = "openbox does not manage windows (are the openbox and x11-utils packages installed?)";
        return false;
    }
    // The probe's window is gone before the test maps its own.
    pollUntil([&] { return !framed(); });
    return true;
}

OwnXServer::~OwnXServer() {
    stop(_windowManagerPid);
    stop(_serverPid);
}

std::string OwnXServer::run(const std::vector<std::string>& command, int* status) const {
    int out[2];
    if (command.empty() || ::pipe(out) != 0) {
        if (status != nullptr) {
            *status = -1;
        }
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        quietStandardStreams();
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[1]);
        ::setenv("DISPLAY", _display.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& part : command) {
            argv.push_back(const_cast<char*>(part.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int result = -1;
    if (pid > 0) {
        ::waitpid(pid, &result, 0);
    }
    if (status != nullptr) {
        *status = pid > 0 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return text;
}

}  // namespace testing
