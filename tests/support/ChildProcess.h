#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testing {

// How a helper program (a sound server, a recorder, an X server, the game) is started. The test support
// starts programs through spawnChild alone: posix_spawn with the child's whole environment handed over,
// never fork() then setenv() in a test process whose other threads may hold the allocator's or the
// environment's lock at the fork.
struct ChildOptions {
    // Where its stdout goes; -1: inherited (or /dev/null when quiet).
    int stdoutFd = -1;
    // Where its stderr goes; -1: to logPath when one is given, else inherited (or /dev/null when quiet).
    int stderrFd = -1;
    // Where its stderr goes, truncated first; empty: see stderrFd.
    std::string logPath;
    // Its standard input, and the standard streams not given above, are /dev/null: the chatter of a
    // helper is not the test's output, and no helper reads the test's terminal.
    bool quiet = false;
    // Descriptors of this process that the child keeps under the same numbers (a pipe it writes to);
    // every other descriptor opened close-on-exec stays behind.
    std::vector<int> keptDescriptors;
    // The folder it starts in; empty: this process's.
    std::string workingFolder;
    // It leads a session of its own, as a program started elsewhere on the desktop does (the scheduler
    // then weighs it as another program).
    bool ownSession = false;
    // When not 0, the signal it gets when the thread that started it ends, so that it ends with the
    // test, even one killed past its deadline.
    int endSignal = 0;
    // When not 0, the largest file in bytes it may write, as `ulimit -f` sets it.
    rlim_t fileSizeLimit = 0;
    // File permissions bind it as they bind a player: a test run as root does not pass its power to
    // read and write past them on to the child.
    bool boundByFilePermissions = false;
    // The environment is this process's, without the variables in `unset` and with those in `set`.
    std::vector<std::string> unset;
    std::vector<std::pair<std::string, std::string>> set;
};

// Starts args[0], looked up along PATH. -1, with the reason in `error`, when it cannot be started. The
// end signal, the file-size limit and the permissions are set by util-linux's setpriv and prlimit, which
// then become the program (the pid is the program's).
pid_t spawnChild(const std::vector<std::string>& args, const ChildOptions& options, std::string& error);

// SIGTERM, then SIGKILL if it has not gone within two seconds; then -1.
void stopChild(pid_t& pid);

// Whether it has ended (and is reaped).
bool childExited(pid_t pid);

}  // namespace testing
