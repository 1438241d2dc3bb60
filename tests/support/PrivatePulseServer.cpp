/*
 * Runs a PulseAudio daemon confined to one folder and lets tests reach only that daemon. start()
 * creates the subfolders, writes a client config without autospawn, spawns pulseaudio with a null
 * sink and a Unix socket inside the folder, then polls that socket until a connection succeeds.
 * address() and clientEnvironment() hand the same socket, config and cookie to clients, and
 * pactl() runs the tool with them through a shell. The destructor calls stop() to end the child.
 */
#include "PrivatePulseServer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"

namespace testing {
namespace {

namespace fs = std::filesystem;

// Looks for an executable file named program in each PATH folder and skips empty entries; an unset
// PATH finds nothing.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// True only when a connect succeeds, which shows the daemon is listening rather than only that the
// socket file exists.
bool accepts(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path too long for sun_path, counting its terminating zero, fails at once.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    // The copy includes the terminating zero, and the size check above leaves room for it.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::string readFile(const fs::path& path) {
    // A missing or unreadable file gives an empty string.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wraps text in single quotes for the shell and turns each quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

PrivatePulseServer::PrivatePulseServer(std::filesystem::path folder, int rate, int channels)
    : _folder(std::move(folder)), _rate(rate), _channels(channels) {}

PrivatePulseServer::~PrivatePulseServer() {
    stop();
}

bool PrivatePulseServer::installed() {
    return onPath("pulseaudio") && onPath("parec") && onPath("pactl");
}

std::string PrivatePulseServer::address() const {
    return "unix:" + (_folder / "native").string();
}

std::vector<std::pair<std::string, std::string>> PrivatePulseServer::clientEnvironment() const {
    return {{"PULSE_SERVER", address()},
            {"PULSE_CLIENTCONFIG", (_folder / "client.conf").string()},
            {"PULSE_COOKIE", (_folder / "cookie").string()}};
}

bool PrivatePulseServer::start(std::string& error) {
    for (const char* name : {"home", "run", "config", "state", "cache"}) {
        fs::create_directories(_folder / name);
    }
    // Written before the daemon starts, so that any client using this config never spawns a server
    // of its own.
    std::ofstream(_folder / "client.conf") << "autospawn = no\n";
    const std::string socket = (_folder / "native").string();
    ChildOptions options;
    options.logPath = (_folder / "pulseaudio.log").string();
    // Everything the server looks for or writes stays inside the folder.
    options.set = {{"HOME", (_folder / "home").string()},
                   {"XDG_RUNTIME_DIR", (_folder / "run").string()},
                   {"PULSE_RUNTIME_PATH", (_folder / "run").string()},
                   {"XDG_CONFIG_HOME", (_folder / "config").string()},
                   {"XDG_STATE_HOME", (_folder / "state").string()},
                   {"PULSE_STATE_PATH", (_folder / "state").string()},
                   {"XDG_CACHE_HOME", (_folder / "cache").string()}};
    // Removes the client settings, DISPLAY and the session bus address that the test process may
    // carry, so the daemon's environment names no other server, display or bus.
    options.unset = {"PULSE_SERVER",       "PULSE_SINK",         "PULSE_SOURCE", "PULSE_COOKIE",
                     "PULSE_CLIENTCONFIG", "PULSE_LATENCY_MSEC", "DISPLAY",      "DBUS_SESSION_BUS_ADDRESS"};
    // -n skips the default startup script, so only the two -L modules load; an idle time of -1
    // keeps the daemon alive with no clients, and the stderr log lands in logPath.
    _pid = spawnChild({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                       "--log-target=stderr", "--log-level=info", "-L",
                       std::string("module-null-sink sink_name=") + kSinkName + " rate=" +
                           std::to_string(_rate) + " channels=" + std::to_string(_channels) + " format=s16le",
                       "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
                      options, error);
    if (_pid < 0) {
        return false;
    }
    // Polls every 20 ms against a 15 s deadline and checks first whether the child has ended, so a
    // daemon that fails at startup reports its log at once instead of after the deadline.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!accepts(socket)) {
        if (childExited(_pid)) {
            // The child has already ended, so its pid is dropped rather than kept for later use.
            _pid = -1;
            error = "pulseaudio ended at once:\n" + readFile(_folder / "pulseaudio.log");
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            // A daemon that is still running but never opened its socket is stopped before start()
            // fails, so no process is left behind.
            stop();
            error =
                "pulseaudio did not open its socket within 15 s:\n" + readFile(_folder / "pulseaudio.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void PrivatePulseServer::stop() {
    stopChild(_pid);
}

std::string PrivatePulseServer::log() const {
    return readFile(_folder / "pulseaudio.log");
}

std::string PrivatePulseServer::pactl(const std::string& arguments) const {
    std::string command;
    for (const auto& [name, value] : clientEnvironment()) {
        command += name + "=" + quoted(value) + " ";
    }
    // The arguments go in unquoted so that a caller can pass several, and stderr is discarded, so
    // only what pactl prints on stdout is returned.
    command += "pactl --server=" + quoted(address()) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    std::string text;
    char line[512];
    // Reads the output in pieces of up to 511 characters and joins them, so longer lines come
    // through whole.
    while (std::fgets(line, sizeof line, pipe)) {
        text += line;
    }
    ::pclose(pipe);
    return text;
}

}  // namespace testing
