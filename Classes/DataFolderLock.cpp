#include "DataFolderLock.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The folders this process holds, by the folder itself, so that the same folder reached by another
// spelling of its path is known as well; with the process that took each, as a forked child inherits
// this table but not the locks.
std::map<FileId, pid_t>& heldHere() {
    static std::map<FileId, pid_t> held;
    return held;
}

// The descriptors that hold a lock, each plus one (0: a free slot). A child forked without exec closes
// them at once: holding a descriptor of the locked file, it would hold the lock for as long as it lives
// (a message box left on the screen after the game was killed). Slots of atomics, as the child may touch
// nothing that another thread of the parent could have held locked at the fork.
std::array<std::atomic<int>, 32> gLockDescriptors;

extern "C" void dropLocksInForkedChild() {
    for (std::atomic<int>& slot : gLockDescriptors) {
        const int value = slot.exchange(0);
        if (value > 0) {
            ::close(value - 1);
        }
    }
}

void keepFromForkedChildren(int fd) {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, dropLocksInForkedChild); });
    for (std::atomic<int>& slot : gLockDescriptors) {
        int free = 0;
        if (slot.compare_exchange_strong(free, fd + 1)) {
            return;
        }
    }
    // One slot per folder held at once: the game holds one.
    assert(false && "more data folders locked at once than there are slots");
}

void forgetDescriptor(int fd) {
    for (std::atomic<int>& slot : gLockDescriptors) {
        int taken = fd + 1;
        if (slot.compare_exchange_strong(taken, 0)) {
            return;
        }
    }
}

// 0, or the errno of the attempt: EWOULDBLOCK when another open file holds it.
int lockExclusively(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The lock file as earlier builds open it, so that both lock the same file; never blocking on what may
// stand there (a FIFO).
int openLockFile(const std::string& path, int& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS || errno == EPERM)) {
        // A lock file left by another user, a folder of that name or a read-only folder: a
        // descriptor for reading locks as well. Its failure does not replace the first one's reason.
        error = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } else if (fd < 0) {
        error = errno;
    }
    return fd;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) : _path(folder) {
    // The first failure met is the one the player is told: a fallback's failure hides the reason.
    int firstError = 0;
    const auto failed = [&firstError](int error) {
        if (firstError == 0) {
            firstError = error;
        }
    };

    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int openError = folderFd < 0 ? errno : 0;
    struct stat status {};
    if (folderFd >= 0 ? ::fstat(folderFd, &status) != 0 : ::stat(folder.c_str(), &status) != 0) {
        failed(folderFd >= 0 ? errno : openError);
        _error = std::strerror(firstError);
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        return;
    }
    if (folderFd < 0) {
        // Not readable: the lock file alone may still hold it.
        failed(openError);
    }
    _device = status.st_dev;
    _inode = status.st_ino;
    const auto held = heldHere().find({_device, _inode});
    if (held != heldHere().end() && held->second == ::getpid()) {
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        _state = State::Held;
        return;
    }

    if (folderFd >= 0) {
        const int error = lockExclusively(folderFd);
        if (error == EWOULDBLOCK) {
            ::close(folderFd);
            _state = State::HeldElsewhere;
            return;
        }
        if (error != 0) {
            // A file system that locks no folder (some network ones): the lock file may do.
            failed(error);
            ::close(folderFd);
            folderFd = -1;
        }
    }

    int fileError = 0;
    int fileFd = openLockFile(folder + kFileName, fileError);
    struct stat fileStatus {};
    if (fileFd >= 0 && ::fstat(fileFd, &fileStatus) == 0 && fileStatus.st_dev == _device &&
        fileStatus.st_ino == _inode) {
        // A link back to the folder itself, which is held already.
        ::close(fileFd);
        fileFd = -1;
    } else if (fileFd >= 0) {
        fileError = lockExclusively(fileFd);
        if (fileError == EWOULDBLOCK) {
            // An earlier build plays on this folder.
            ::close(fileFd);
            if (folderFd >= 0) {
                ::close(folderFd);
            }
            _state = State::HeldElsewhere;
            return;
        }
        if (fileError != 0) {
            ::close(fileFd);
            fileFd = -1;
        }
    }
    if (folderFd < 0 && fileFd < 0) {
        failed(fileError);
        _error = std::strerror(firstError);
        return;
    }

    _folderFd = folderFd;
    _fileFd = fileFd;
    _owner = ::getpid();
    for (const int fd : {_folderFd, _fileFd}) {
        if (fd >= 0) {
            keepFromForkedChildren(fd);
        }
    }
    heldHere()[{_device, _inode}] = _owner;
    _state = State::Held;
}

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    // A forked child closed its copies when it began, and holds nothing of this.
    if (_owner != ::getpid()) {
        return;
    }
    heldHere().erase({_device, _inode});
    // Closing the last descriptor of the open file lets go of its lock.
    for (int* fd : {&_folderFd, &_fileFd}) {
        if (*fd >= 0) {
            forgetDescriptor(*fd);
            ::close(*fd);
            *fd = -1;
        }
    }
    _owner = -1;
}
