#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testing {

// An X server of this test's own: Xvfb on a display number it picks itself, one screen of the size
// asked for, optionally with a window manager (openbox) on it, so that a test sees the screen a player
// would without touching the display the developer works on. Both are stopped when this ends.
class OwnXServer {
public:
    // Null, with the reason in `error`, when Xvfb (or openbox) is missing or does not come up.
    static std::unique_ptr<OwnXServer> start(int width, int height, bool withWindowManager,
                                             std::string& error);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return _display; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool hasWindowManager() const { return _windowManagerPid > 0; }

    // Runs an X client (xdotool, xwininfo, xprop, import) against this server and gives what it wrote
    // on its standard output; its exit status goes to `status` when given.
    std::string run(const std::vector<std::string>& command, int* status = nullptr) const;

    // The id ("0x...") of a top-level window with exactly that title, as the server lists them, or "".
    // (xdotool's search passes over windows without a class, as SDL's message boxes are.)
    std::string windowTitled(const std::string& title) const;

private:
    OwnXServer() = default;
    bool startWindowManager(std::string& error);

    std::string _display;
    int _width = 0;
    int _height = 0;
    pid_t _serverPid = -1;
    pid_t _windowManagerPid = -1;
};

}  // namespace testing
