#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <mutex>
#include <string>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "platform/MessageLines.h"
#include "platform/sdl/TerminationSignals.h"
#include "platform/sdl/VideoDriver.h"

namespace cocos2d {

namespace {

// SDL's boxes grow to their longest line, past the screen's edge if need be: longer lines are broken.
constexpr size_t kMessageColumns = 64;

// The process showing a box, while it shows one (0 otherwise).
std::atomic<pid_t> gShowingBox{0};

// SDL shows an X11 box from a child it forks (and a Wayland one through a program that child starts),
// then waits for it in a loop of its own. A program killed meanwhile would leave the box behind on the
// screen with no one to answer it: the child asks the kernel to end it with the program, and goes at
// once if the program has gone before it could ask. Runs in the child right after the fork, where only
// async-signal-safe calls are allowed.
extern "C" void boxEndsWithTheProgram() {
    const pid_t program = gShowingBox.load();
    if (program == 0) {
        return;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != program) {
        ::_exit(1);
    }
}

}  // namespace

bool showMessageBox(const std::string& title, const std::string& message) {
    // A box there would be shown to no one, or not at all.
    if (!videoDriverHasScreen()) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: the video driver has no screen", title.c_str());
        return false;
    }
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, boxEndsWithTheProgram); });
    const std::string lines = wrapLines(message, kMessageColumns);
    int result = 0;
    {
        // The player's session may end the program while the box waits (a logout): then both go.
        const TerminationEndsAtOnce endsAtOnce;
        gShowingBox = ::getpid();
        result = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), lines.c_str(), nullptr);
        gShowingBox = 0;
    }
    if (result != 0) {
        logAt(LogLevel::Warning, "MessageBox: \"%s\" not shown: %s", title.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace cocos2d
