#include "DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The lock files this process holds, by the file itself, so that the same folder reached by another
// spelling of its path is known as well.
std::map<FileId, int>& heldHere() {
    static std::map<FileId, int> held;
    return held;
}

int openLockFile(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS || errno == EPERM)) {
        // A lock file left by another user, a folder of that name or a read-only folder: a
        // descriptor for reading locks as well.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = std::strerror(errno);
    }
    return fd;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) : _path(folder + kFileName) {
    const int fd = openLockFile(_path, _error);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        _error = std::strerror(errno);
        ::close(fd);
        return;
    }
    const FileId id{status.st_dev, status.st_ino};
    if (heldHere().count(id) != 0) {
        ::close(fd);
        _state = State::Held;
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            _state = State::HeldElsewhere;
        } else {
            _error = std::strerror(error);
        }
        return;
    }
    heldHere()[id] = fd;
    _fd = fd;
    _state = State::Held;
}

DataFolderLock::~DataFolderLock() {
    if (_fd < 0) {
        return;
    }
    for (auto it = heldHere().begin(); it != heldHere().end(); ++it) {
        if (it->second == _fd) {
            heldHere().erase(it);
            break;
        }
    }
    // Closing the last descriptor of the open file lets go of the lock.
    ::close(_fd);
}
