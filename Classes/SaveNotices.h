#pragma once

#include <optional>
#include <set>
#include <string>

#include "SaveProblem.h"

// What the player is told about the saved games: a store that could not be read at launch, a save
// point whose progress did not reach the disk, and progress that is not saved when the game is
// closed from its own menu. It decides whether a problem is told and words it; the always-on-top
// layer shows what is pending. Every save point of the game reports here through
// UserDataIO::saveUserData(), so no caller has to tell the player itself.
//
// The rules:
// - A store that cannot be read at launch is told once, as soon as there is a screen to show it on.
//   The saves of that run are refused for that same reason and are not told again.
// - A failed save is told once per kind (disk full, read-only, ...) until a save succeeds again;
//   a new failure of a kind already told waits in the log only.
// - A save that stored the new progress in one copy but not the other (newStoreWritten) is not told:
//   the progress is kept and the next launch loads it; the log says what happened, and the next save
//   writes the spare copy again.
// - A pending notice that a later successful save made stale is dropped.
class SaveNotices {
public:
    struct Notice {
        enum class Kind {
            // The saved games cannot be read now; the player may play on unsaved or quit.
            StoreUnreadable,
            // A save point did not store the progress; the game tries again at the next one.
            SaveFailed,
            // The game is about to close with progress that is not saved.
            UnsavedAtExit,
        };
        Kind kind = Kind::SaveFailed;
        SaveProblem problem;

        bool operator==(const Notice&) const = default;
    };

    // The launch's loadUserData ended with this problem (Kind::None: the store was read).
    void afterLaunch(const SaveProblem& problem);
    // A save point ended with this outcome (Kind::None: both copies written).
    void afterSave(const SaveProblem& outcome);

    // The notice waiting to be shown, taken out; nothing when there is none.
    std::optional<Notice> takePending();
    bool hasPending() const { return _pending.has_value(); }

    // When the progress of the last save point is not on disk: the notice to show before the game
    // closes. It replaces a pending notice of the same save, which it tells in its place.
    std::optional<Notice> unsavedAtExit();

    // The notice in plain words, from the texts of section "ui".
    static std::string textOf(const Notice& notice);
    // Why, in one sentence: what went wrong reading (StoreUnreadable) or writing the store.
    static std::string reasonOf(const Notice& notice);

private:
    std::optional<Notice> _pending;
    // The kinds of failed saves told since the last save that succeeded.
    std::set<SaveProblem::Kind> _told;
    // How the last save point ended, when its progress did not reach the disk.
    std::optional<SaveProblem> _unsaved;
};
