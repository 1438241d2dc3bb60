#include "services/xdg/ToolProcess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cocos2d::xdg {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kOutputCap = 64 * 1024;

// Long enough for a slow settings daemon that answers (Xfce asks 1 + 3 questions per backdrop);
// the game draws on meanwhile, so a hang costs the player only the wait for the notice.
std::atomic<long long> gLimitMs{10000};
std::atomic<bool> gCancelled{false};
// How often a wait looks whether the tools were cancelled.
constexpr int kCancelCheckMs = 100;

thread_local std::optional<Clock::time_point> tSharedDeadline;

Clock::time_point deadlineForNewRun() {
    return tSharedDeadline ? *tSharedDeadline : Clock::now() + toolTimeLimit();
}

// Both ends close on exec; the child gets its own copies through dup2.
class Pipe {
public:
    Pipe() { _ok = ::pipe2(_ends, O_CLOEXEC) == 0; }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    bool ok() const { return _ok; }
    int read() const { return _ends[0]; }
    int write() const { return _ends[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int i) {
        if (_ok && _ends[i] >= 0) {
            ::close(_ends[i]);
            _ends[i] = -1;
        }
    }
    int _ends[2] = {-1, -1};
    bool _ok = false;
};

// Reads what is there without blocking (a bounded amount, so a writer that never stops cannot hold
// us here); false once the writer is gone.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    for (int reads = 0; reads < 256; ++reads) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            into.append(buffer,
                        std::min(static_cast<size_t>(n), kOutputCap - std::min(kOutputCap, into.size())));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// A descriptor that becomes readable when the child exits, where the kernel offers one.
int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

bool reap(pid_t pid, bool block, int& status) {
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

}  // namespace

std::string ToolRun::describe(const std::string& program) const {
    std::string text = program + ": ";
    switch (ending) {
        case Ending::NotStarted:
            text += "not found or cannot be started";
            break;
        case Ending::TimedOut:
            text += "no answer in time";
            break;
        case Ending::Signalled:
            text += "killed by a signal";
            break;
        case Ending::Exited:
            text += "exit status " + std::to_string(exitStatus);
            break;
    }
    // The tool's own first line of complaint says most (GLib's warnings start with an empty one).
    const size_t start = std::min(err.find_first_not_of("\n"), err.size());
    std::string first = err.substr(start, err.find('\n', start) - start);
    if (first.size() > 200) {
        first.resize(200);
    }
    if (!first.empty()) {
        text += " (" + first + ")";
    }
    return text;
}

std::chrono::milliseconds toolTimeLimit() {
    return std::chrono::milliseconds(gLimitMs.load());
}

void setToolTimeLimit(std::chrono::milliseconds limit) {
    gLimitMs.store(limit.count());
}

SharedToolDeadline::SharedToolDeadline() {
    tSharedDeadline = Clock::now() + toolTimeLimit();
}

SharedToolDeadline::~SharedToolDeadline() {
    tSharedDeadline.reset();
}

std::chrono::milliseconds toolTimeLeft() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadlineForNewRun() - Clock::now());
    return std::max(std::chrono::milliseconds(0), left);
}

void cancelTools() {
    gCancelled.store(true);
}

ToolRun runTool(const std::vector<std::string>& args) {
    ToolRun run;
    if (args.empty()) {
        return run;
    }
    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok()) {
        return run;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write(), STDERR_FILENO);
    // Nothing else of the game's: descriptors opened without close-on-exec (by libraries, or by another
    // thread at this moment) would otherwise live on in the tool and whatever daemon it leaves behind.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so a timeout ends whatever the tool started too; signals the game ignores
    // or blocks go back to their defaults in the tool.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&defaults, s);
    }
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    out.closeWrite();
    err.closeWrite();
    if (spawned != 0) {
        return run;
    }
    ::fcntl(out.read(), F_SETFL, O_NONBLOCK);
    ::fcntl(err.read(), F_SETFL, O_NONBLOCK);
    const int pidFd = openPidFd(pid);

    const Clock::time_point deadline = deadlineForNewRun();
    bool outOpen = true;
    bool errOpen = true;
    bool exited = false;
    int status = 0;
    // Until the tool exits: a daemon it leaves behind may hold the pipes open much longer.
    while (!exited) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || gCancelled.load()) {
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (outOpen) {
            fds[count++] = {out.read(), POLLIN, 0};
        }
        if (errOpen) {
            fds[count++] = {err.read(), POLLIN, 0};
        }
        if (pidFd >= 0) {
            fds[count++] = {pidFd, POLLIN, 0};
        }
        // Without a process descriptor, look for the exit every few milliseconds.
        const int wait = std::min<int>(pidFd >= 0 ? kCancelCheckMs : 10, static_cast<int>(left.count()));
        if (::poll(fds, count, wait) < 0 && errno != EINTR) {
            break;
        }
        if (outOpen) {
            outOpen = drain(out.read(), run.out);
        }
        if (errOpen) {
            errOpen = drain(err.read(), run.err);
        }
        exited = reap(pid, false, status);
    }
    if (pidFd >= 0) {
        ::close(pidFd);
    }
    if (!exited) {
        ::kill(-pid, SIGKILL);
        reap(pid, true, status);
        run.ending = ToolRun::Ending::TimedOut;
        return run;
    }
    // What it wrote just before it exited is still in the pipes.
    if (outOpen) {
        drain(out.read(), run.out);
    }
    if (errOpen) {
        drain(err.read(), run.err);
    }
    if (WIFEXITED(status)) {
        run.ending = ToolRun::Ending::Exited;
        run.exitStatus = WEXITSTATUS(status);
    } else {
        run.ending = ToolRun::Ending::Signalled;
    }
    return run;
}

}  // namespace cocos2d::xdg
