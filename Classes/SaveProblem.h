#pragma once

#include <string>

// Why the save store could not be read at launch or written at a save point, sorted into what a
// player can be told in plain words, with the folder, the file and the system's own text. Kind::None
// means nothing went wrong. A plain value: copy it, compare it, keep it.
struct SaveProblem {
    enum class Kind {
        None,
        // No room for the store: the disk is full, or the player's quota or file-size limit is
        // reached (ENOSPC, EDQUOT, EFBIG).
        DiskFull,
        // The folder is on a file system that is mounted read-only (EROFS).
        ReadOnly,
        // The game may not read or write there: the permissions of the file or the folder (EACCES,
        // EPERM).
        NoPermission,
        // The disk reported an error (EIO), as a failing disk or a lost network home does.
        DiskError,
        // Another running copy of the game holds the folder; that copy saves there.
        HeldByAnotherGame,
        // A save refused because the launch could not read the store: this run writes nothing over
        // files it could not read, so that a launch that can read them loads them. path, error and
        // systemText are those of the launch's problem.
        StoreUnreadable,
        // The store has grown larger than any the loader accepts, so it is not written.
        StoreTooLarge,
        // Anything else; systemText says what.
        Other,
    };

    Kind kind = Kind::None;
    // The data folder, ending with "/".
    std::string folder;
    // The file the problem concerns; empty when it concerns no one file.
    std::string path;
    // The errno value; 0 when there is none.
    int error = 0;
    // The system's text for error ("No space left on device"), or what went wrong when the system
    // gave no error ("is a folder", "the write did not complete"); empty for None.
    std::string systemText;
    // For a save: the new store was written into a copy that the next launch loads, although the save
    // did not complete (the other copy could not be written, or the disk did not confirm the last
    // step). The player's progress is kept; the store has lost its spare copy, or may not be on the
    // disk if the machine stops now.
    bool newStoreWritten = false;

    bool any() const { return kind != Kind::None; }

    // The kind that a failed read or write with this errno value falls under; Other for 0.
    static Kind kindOfError(int error);
    // A short name of a kind, for log lines and test messages ("disk full").
    static const char* nameOf(Kind kind);

    bool operator==(const SaveProblem&) const = default;
};
