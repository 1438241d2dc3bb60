#pragma once

#include <string>

// One running game per data folder: an exclusive lock (flock) on the file "game.lock" in the
// folder, held while this lives. The kernel lets go of it when its holder ends however it ends, so a
// game that crashed never keeps the next start out. The game takes it at start and holds it while it
// runs; a load or a save made without it takes it for as long as they last. A process that holds a
// folder's lock may take it again: the inner one holds it as well and lets go of nothing.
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
    const std::string& error() const { return _error; }
    // The lock file's path.
    const std::string& path() const { return _path; }

    static constexpr const char* kFileName = "game.lock";

private:
    std::string _path;
    State _state = State::Unavailable;
    std::string _error;
    // The descriptor this lock took, or -1 when it holds through an outer lock or holds nothing.
    int _fd = -1;
};
