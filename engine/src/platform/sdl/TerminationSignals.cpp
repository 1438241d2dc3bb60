/*
 * Records termination signals in a flag that the game polls, and lets a scope restore their
 * default action. installTerminationSignalHandlers acts only on its first call; its handler does
 * nothing but store the signal number. TerminationEndsAtOnce saves the current actions in
 * kTerminationSignals order and puts them back in that same order.
 */
#include "platform/sdl/TerminationSignals.h"

#include <SDL.h>

#include <csignal>
#include <cstddef>
#include <iterator>

namespace cocos2d {
namespace {

// A volatile sig_atomic_t is the type a handler may store to. A later signal overwrites the number
// of an earlier one.
volatile std::sig_atomic_t gSignal = 0;

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signal) {
    gSignal = signal;
}

}  // namespace

void installTerminationSignalHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kTerminationSignals) {
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int pendingTerminationSignal() {
    return gSignal;
}

TerminationEndsAtOnce::TerminationEndsAtOnce() : _saved{} {
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) {
        sigaction(kTerminationSignals[i], &byDefault, &_saved[i]);
    }
}

TerminationEndsAtOnce::~TerminationEndsAtOnce() {
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) {
        sigaction(kTerminationSignals[i], &_saved[i], nullptr);
    }
}

}  // namespace cocos2d
