#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace testing {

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
    if (options.stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, STDOUT_FILENO);
    }
    if (!options.logPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    auto named = [](const char* entry, const std::string& name) {
        return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
    };
    std::vector<std::string> added;
    for (const auto& [name, value] : options.set) {
        added.push_back(name + "=" + value);
    }
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool dropped = std::any_of(options.unset.begin(), options.unset.end(),
                                         [&](const std::string& n) { return named(*entry, n); }) ||
                             std::any_of(options.set.begin(), options.set.end(),
                                         [&](const auto& s) { return named(*entry, s.first); });
        if (!dropped) {
            env.push_back(*entry);
        }
    }
    for (std::string& entry : added) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);

    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error = args[0] + ": " + std::strerror(result);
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
    return pid > 0 && waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace testing
