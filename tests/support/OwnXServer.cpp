#include "OwnXServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "WaitFor.h"

namespace testing {

namespace {

// The window that shows the window manager at work, and how long it waits for its frame before another
// is tried.
constexpr const char* kProbeTitle = "kestrova-window-manager-probe";
constexpr std::chrono::seconds kProbeWait{5};

// A helper process ends with the test that started it, even one killed past its deadline; its standard
// streams go nowhere, as its chatter is not the test's output.
ChildOptions helperOptions() {
    ChildOptions options;
    options.quiet = true;
    options.endSignal = SIGTERM;
    return options;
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
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildOptions options = helperOptions();
    options.keptDescriptors = {ready[1]};
    std::string spawnError;
    server->_serverPid = spawnChild({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"},
                                    options, spawnError);
    ::close(ready[1]);
    if (server->_serverPid < 0) {
        ::close(ready[0]);
        error = "cannot start Xvfb: " + spawnError;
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
        died = died || childExited(server->_serverPid);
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
    ChildOptions options = helperOptions();
    options.set = {{"DISPLAY", _display}};
    std::string spawnError;
    _windowManagerPid = spawnChild({"openbox", "--sm-disable"}, options, spawnError);
    if (_windowManagerPid < 0) {
        error = "cannot start openbox: " + spawnError;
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
        pid_t probe = spawnChild({"xmessage", "-title", kProbeTitle, "probe"}, options, spawnError);
        bool probeEnded = probe < 0;
        pollUntil(
            [&] {
                died = died || childExited(_windowManagerPid);
                probeEnded = probeEnded || childExited(probe);
                managing = !died && !probeEnded && framed();
                return died || probeEnded || managing;
            },
            {}, kProbeWait);
        if (!probeEnded) {
            stopChild(probe);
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
    stopChild(_windowManagerPid);
    stopChild(_serverPid);
}

std::string OwnXServer::run(const std::vector<std::string>& command, int* status) const {
    int out[2];
    if (command.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        if (status != nullptr) {
            *status = -1;
        }
        return {};
    }
    ChildOptions options;
    options.quiet = true;
    options.stdoutFd = out[1];
    options.set = {{"DISPLAY", _display}};
    std::string error;
    const pid_t pid = spawnChild(command, options, error);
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

std::string OwnXServer::windowTitled(const std::string& title) const {
    const std::string tree = run({"xwininfo", "-root", "-children"});
    const std::string quoted = "\"" + title + "\":";
    const size_t at = tree.find(quoted);
    if (at == std::string::npos) {
        return {};
    }
    const size_t lineStart = tree.rfind('\n', at) + 1;
    const size_t id = tree.find("0x", lineStart);
    return id < at ? tree.substr(id, tree.find(' ', id) - id) : std::string();
}

}  // namespace testing
