#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace cocos2d::xdg {

// How one run of a desktop's command-line tool ended, with what it printed.
struct ToolRun {
    enum class Ending { Exited, NotStarted, TimedOut, Signalled };

    Ending ending = Ending::NotStarted;
    int exitStatus = -1;  // for Exited
    std::string out;
    std::string err;

    bool succeeded() const { return ending == Ending::Exited && exitStatus == 0; }
    // "gsettings: exit status 1 (No such schema ...)", for a log line.
    std::string describe(const std::string& program) const;
};

// The longest the desktop's tools may take together for one wallpaper attempt before the one
// running is killed with everything it started, so a hung settings daemon or session bus ends the
// attempt.
std::chrono::milliseconds toolTimeLimit();
// Tests shorten it to see a hang end without waiting seconds.
void setToolTimeLimit(std::chrono::milliseconds limit);

// While one lives, every tool run on its thread shares one deadline, toolTimeLimit() from its making:
// the tools of one attempt cannot add up their limits. Without one each run has the whole limit.
class SharedToolDeadline {
public:
    SharedToolDeadline();
    ~SharedToolDeadline();
    SharedToolDeadline(const SharedToolDeadline&) = delete;
    SharedToolDeadline& operator=(const SharedToolDeadline&) = delete;
};
// What is left of it for a tool started now on this thread.
std::chrono::milliseconds toolTimeLeft();

// Ends the tool running now, and every later one at once, as if its time were up: the game is ending.
void cancelTools();

// Runs args[0] (looked up on PATH) with the arguments as given: no shell, so any byte in them stays
// itself. Its stdin is /dev/null; stdout and stderr are captured (the first 64 KiB of each); it
// inherits no other open file of the game's. The tool runs in a process group of its own, all of
// which is killed when the time left passes.
ToolRun runTool(const std::vector<std::string>& args);

}  // namespace cocos2d::xdg
