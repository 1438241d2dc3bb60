#pragma once

#include <string>
#include <sys/types.h>

// One running game per data folder: an exclusive lock (flock) on the folder itself, held while this
// lives. It needs no file of its own, so it holds whatever stands in the folder (a lock file that cannot
// be opened, a read-only folder). Besides, where it can be opened, the file "game.lock" in the folder is
// locked as well, as earlier builds lock it alone: a copy started while an earlier build plays (an
// upgrade while playing) is kept out, and so is an earlier build started while this one plays.
//
// The kernel lets go of the lock when its holder ends however it ends, so a game that crashed never
// keeps the next start out. The game takes it at start and holds it while it runs; a load or a save
// made without it takes it for as long as they last. A process that holds a folder's lock may take it
// again: the inner one holds it as well and lets go of nothing. A child process forked without exec
// (SDL shows its message boxes from one) keeps no share of it: the lock goes with the process that took
// it, never with a box left on the screen.
class DataFolderLock {
public:
    enum class State {
        // This process holds the folder.
        Held,
        // Another process holds it: another copy of the game runs on the folder.
        HeldElsewhere,
        // The lock could not be tried (the folder cannot be read, its file system locks nothing);
        // error() says why.
        Unavailable,
    };

    // folder ends with "/", as the writable folder does.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return _state; }
    // Why the folder could not be locked: the first failure met.
    const std::string& error() const { return _error; }
    // The folder locked.
    const std::string& path() const { return _path; }

    // The lock file of earlier builds.
    static constexpr const char* kFileName = "game.lock";

private:
    void release();

    std::string _path;
    State _state = State::Unavailable;
    std::string _error;
    // The descriptors this lock took (the folder's and the lock file's), or -1 when it holds through an
    // outer lock or holds nothing.
    int _folderFd = -1;
    int _fileFd = -1;
    // The process that took them: a child forked since holds none of them.
    pid_t _owner = -1;
    // The folder, as the file system knows it whatever the path's spelling.
    dev_t _device = 0;
    ino_t _inode = 0;
};
