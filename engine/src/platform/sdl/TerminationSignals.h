#pragma once

#include <csignal>

namespace cocos2d {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) end the program the way entering the
// background does: the application's background hook runs (the game saves there), then the director
// ends. SDL would otherwise turn them into a window-close request, which the game answers with a
// confirmation nobody can see. SIGXFSZ is ignored: a write past the file-size limit (ulimit -f) then
// fails with EFBIG, as on a full disk, and the writer reports it, instead of the signal ending the
// program in the middle of a save.
void installTerminationSignalHandlers();

// The signal received since start-up, or 0. Safe to call at any time.
int pendingTerminationSignal();

// While it lives, SIGTERM, SIGINT and SIGHUP end the program at once, as they do where no handler is
// installed; what was installed before comes back after. For a wait that the handlers above cannot end,
// as nothing looks at their flag meanwhile: a message box, which SDL waits for in a loop of its own.
class TerminationEndsAtOnce {
public:
    TerminationEndsAtOnce();
    ~TerminationEndsAtOnce();
    TerminationEndsAtOnce(const TerminationEndsAtOnce&) = delete;
    TerminationEndsAtOnce& operator=(const TerminationEndsAtOnce&) = delete;

private:
    struct sigaction _saved[3];
};

}  // namespace cocos2d
