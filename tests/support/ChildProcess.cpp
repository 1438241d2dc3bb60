/*
 * Starts helper programs with posix_spawnp, builds each child's argv and whole environment in this
 * process, and then ends or reaps them. spawnChild turns ChildOptions into spawn attributes and
 * file actions, puts setpriv and prlimit in front of the command when an option needs them, and
 * merges the inherited environment with the set and unset lists. stopChild and childExited act on
 * the pid it returns. stopChild sets the caller's pid to -1, so a second call does nothing.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

extern char** environ;

namespace testing {

namespace {

// The programs that set, for the program they then become, what posix_spawn cannot.
std::vector<std::string> wrapped(const std::vector<std::string>& args, const ChildOptions& options) {
    std::vector<std::string> command;
    // setpriv comes before prlimit. For example, endSignal SIGTERM and fileSizeLimit 1000 with
    // args {"game"} give {"setpriv", "--pdeathsig", "TERM", "--", "prlimit", "--fsize=1000:1000",
    // "--", "game"}.
    if (options.endSignal != 0 || options.boundByFilePermissions) {
        command.push_back("setpriv");
        if (options.endSignal != 0) {
            // sigabbrev_np gives the name without "SIG", and null for a number it does not know;
            // KILL is used then.
            const char* name = sigabbrev_np(options.endSignal);
            command.insert(command.end(), {"--pdeathsig", name != nullptr ? name : "KILL"});
        }
        if (options.boundByFilePermissions) {
            // Out of the bounding set, root's program starts without them.
            command.insert(command.end(), {"--bounding-set", "-dac_override,-dac_read_search,-fowner"});
        }
        command.push_back("--");
    }
    if (options.fileSizeLimit != 0) {
        const std::string limit = std::to_string(options.fileSizeLimit);
        // The soft and hard limits are set to the same value, so the child cannot raise its own
        // limit.
        command.insert(command.end(), {"prlimit", "--fsize=" + limit + ":" + limit, "--"});
    }
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace

pid_t spawnChild(const std::vector<std::string>& args, const ChildOptions& options, std::string& error) {
    if (args.empty()) {
        error = "nothing to start";
        return -1;
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (options.ownSession) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // When quiet, only the streams no other option names go to /dev/null.
        if (options.stdoutFd < 0) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (options.stderrFd < 0 && options.logPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
    }
    if (options.stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, STDOUT_FILENO);
    }
    if (options.stderrFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.stderrFd, STDERR_FILENO);
    } else if (!options.logPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // A descriptor given to dup2 as itself loses its close-on-exec flag in the child.
    for (const int fd : options.keptDescriptors) {
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    }
    if (!options.workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    const std::vector<std::string> command = wrapped(args, options);
    std::vector<char*> argv;
    // The pointers point into command's strings, so command must live until posix_spawnp returns.
    // The const_cast only fits the exec interface.
    for (const std::string& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    auto named = [](const char* entry, const std::string& name) {
        return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
    };
    // A variable set twice takes the later value.
    std::vector<std::string> added;
    // Only the last setting of a name is kept. For example, set {{"A","1"},{"A","2"}} adds "A=2"
    // alone.
    for (auto it = options.set.begin(); it != options.set.end(); ++it) {
        const bool setAgain = std::any_of(std::next(it), options.set.end(),
                                          [&](const auto& later) { return later.first == it->first; });
        if (!setAgain) {
            added.push_back(it->first + "=" + it->second);
        }
    }
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Inherited entries named in set are dropped so that the added ones replace them rather
        // than appear twice. named needs '=' right after the name, so "PATH" does not match
        // "PATHS=x".
        const bool dropped = std::any_of(options.unset.begin(), options.unset.end(),
                                         [&](const std::string& n) { return named(*entry, n); }) ||
                             std::any_of(options.set.begin(), options.set.end(),
                                         [&](const auto& s) { return named(*entry, s.first); });
        if (!dropped) {
            env.push_back(*entry);
        }
    }
    for (std::string& entry : added) {
        // env points into added's strings, which stay alive through the spawn call below.
        env.push_back(entry.data());
    }
    env.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawnp returns the error number instead of setting errno. argv[0] may be setpriv or
    // prlimit, so the error names the first program that was run.
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error = command[0] + ": " + std::strerror(result);
        return -1;
    }
    return pid;
}

void stopChild(pid_t& pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    // Polls every 10 ms. WNOHANG gives 0 while the child runs. A waitpid failure such as -1 also
    // ends the loop, without SIGKILL.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
}

bool childExited(pid_t pid) {
    int status = 0;
    // A successful check reaps the child, so a later call on the same pid returns false.
    return pid > 0 && waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace testing
