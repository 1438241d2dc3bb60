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

// The longest a desktop tool may take before it and everything it started are killed, so a hung
// settings daemon or session bus cannot freeze the game.
std::chrono::milliseconds toolTimeLimit();
// Tests shorten it to see a hang end without waiting seconds.
void setToolTimeLimit(std::chrono::milliseconds limit);

// Runs args[0] (looked up on PATH) with the arguments as given: no shell, so any byte in them stays
// itself. Its stdin is /dev/null; stdout and stderr are captured (the first 64 KiB of each). The
// tool runs in a process group of its own, all of which is killed when the limit passes.
ToolRun runTool(const std::vector<std::string>& args);

}  // namespace cocos2d::xdg
