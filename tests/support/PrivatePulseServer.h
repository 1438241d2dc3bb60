#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing {

// A PulseAudio server of the caller's own, for the benchmark and the tests that play through a real
// sound server: it runs in the foreground from `folder` (its runtime, state and config folders and
// its socket are all in there), loads only a null sink and the native protocol on that socket, never
// opens a sound card, and is stopped when this ends. Nothing here ever reaches the user's own server:
// clients are given this socket and told not to autospawn one.
class PrivatePulseServer {
public:
    static constexpr const char* kSinkName = "kestrova_sink";

    // The sink runs at `rate` frames a second of `channels` 16-bit samples.
    PrivatePulseServer(std::filesystem::path folder, int rate, int channels);
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // Whether the server and its tools are installed (Debian's pulseaudio and pulseaudio-utils).
    static bool installed();

    // Until the server accepts connections on its socket; false, with the reason and its log in
    // `error`, when it does not within 15 s.
    bool start(std::string& error);
    void stop();

    // "unix:" and the socket: what PULSE_SERVER or a tool's --server names it by.
    std::string address() const;
    // The variables with which a client (this process's libpulse, or a tool it starts) reaches this
    // server and no other: the server's address, a client configuration without autospawn and a
    // cookie in the folder.
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;
    // What `pactl <arguments>` prints for this server; empty when it cannot run.
    std::string pactl(const std::string& arguments) const;
    // What the server has logged so far, down to its informational lines (among them, for each stream
    // that connects, "Requested tlength=<ms> ms": the queue the stream asked for).
    std::string log() const;

private:
    std::filesystem::path _folder;
    int _rate;
    int _channels;
    pid_t _pid = -1;
};

}  // namespace testing
