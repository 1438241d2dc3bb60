#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testing {

// How a helper program (a sound server, a recorder, a load) is started.
struct ChildOptions {
    // Where its stdout goes; -1: inherited.
    int stdoutFd = -1;
    // Where its stderr goes, truncated first; empty: inherited.
    std::string logPath;
    // It leads a session of its own, as a program started elsewhere on the desktop does (the scheduler
    // then weighs it as another program).
    bool ownSession = false;
    // The environment is this process's, without the variables in `unset` and with those in `set`.
    std::vector<std::string> unset;
    std::vector<std::pair<std::string, std::string>> set;
};

// Starts args[0], looked up along PATH. -1, with the reason in `error`, when it cannot be started.
pid_t spawnChild(const std::vector<std::string>& args, const ChildOptions& options, std::string& error);

// SIGTERM, then SIGKILL if it has not gone within two seconds; then -1.
void stopChild(pid_t& pid);

// Whether it has ended (and is reaped).
bool childExited(pid_t pid);

}  // namespace testing
