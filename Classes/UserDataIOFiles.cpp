#include "UserDataIOFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savefiles {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";
// The letters of a temporary file's own part: "<file>.<kUniqueLength of these>.tmp".
constexpr const char* kUniqueLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kUniqueLength = 6;
// Names tried before giving up on creating a temporary file: only a folder full of leftovers, or a
// creation that fails for another reason each time, gets there.
constexpr int kMaxTemporaryNames = 100;
// Kept-aside names tried before giving up; far more than a player's folder will ever hold.
constexpr int kMaxAsideNames = 1000;

FileOperationObserver& observer() {
    static FileOperationObserver instance;
    return instance;
}

FileOperationFault& fault() {
    static FileOperationFault instance;
    return instance;
}

void done(const char* operation, const std::string& path) {
    if (observer()) {
        // The reason of a failure that follows must still be the file system's.
        const int error = errno;
        observer()(operation, path);
        errno = error;
    }
}

// The errno value a test wants this operation to fail with, else 0.
int injectedFault(const char* operation, const std::string& path) {
    return fault() ? fault()(operation, path) : 0;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// A rename reaches the disk only with its folder.
bool syncFolder(const std::string& path, WriteFailure& failure) {
    const std::string folder = folderOf(path);
    if (const int injected = injectedFault("sync", folder)) {
        failure = {injected, "sync"};
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that cannot be opened for reading cannot be synced by anyone; the rename stands.
        return true;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    if (!synced) {
        failure = {error, "sync"};
        return false;
    }
    done("sync", folder);
    return true;
}

// Random letters for a temporary name, drawn afresh in each process: a forked writer does not
// repeat its parent's names.
std::string uniqueLetters() {
    static std::mt19937_64 generator;
    static pid_t seededFor = 0;
    if (seededFor != ::getpid()) {
        seededFor = ::getpid();
        std::random_device device;
        generator.seed((static_cast<uint64_t>(device()) << 32) ^ device() ^ static_cast<uint64_t>(seededFor));
    }
    const size_t count = std::strlen(kUniqueLetters);
    std::string letters;
    for (size_t i = 0; i < kUniqueLength; ++i) {
        letters.push_back(kUniqueLetters[generator() % count]);
    }
    return letters;
}

// error is left 0 when every byte was written.
void writeAll(int fd, const uint8_t* bytes, size_t size, int& error) {
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing and names no reason would otherwise be tried forever.
            error = n < 0 ? errno : EIO;
            return;
        }
        written += static_cast<size_t>(n);
    }
}

}  // namespace

namespace {

// What a name that is not a regular file holds, for the line that refuses it.
std::string kindOfEntry(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

FileRead readRegularFile(const std::string& path, size_t limit, bool startOnly) {
    FileRead result;
    struct stat status {};
    // A device is not even opened (opening one may act on it); the type is checked again on what was
    // opened, since the name may change in between.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        result.exists = true;
        result.notAFile = true;
        result.error = kindOfEntry(status.st_mode);
        return result;
    }
    // Without waiting: opening a named pipe for reading otherwise blocks until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        result.exists = error != ENOENT && error != ENOTDIR;
        result.errorNumber = result.exists ? error : 0;
        result.error = std::strerror(error);
        return result;
    }
    result.exists = true;
    if (::fstat(fd, &status) != 0) {
        result.errorNumber = errno;
        result.error = std::strerror(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.notAFile = true;
        result.error = kindOfEntry(status.st_mode);
        ::close(fd);
        return result;
    }
    result.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    const size_t size = status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
    if (size > limit && !startOnly) {
        result.overLimit = true;
        ::close(fd);
        return result;
    }
    if (const int injected = injectedFault("read", path)) {
        result.errorNumber = injected;
        result.error = std::strerror(injected);
        ::close(fd);
        return result;
    }
    // One byte past the limit tells a file of exactly limit bytes from a larger one, in case the file
    // grew since its size was taken or its file system gives no size.
    std::vector<uint8_t> bytes;
    bytes.reserve(std::min(size, limit) + 1);
    size_t got = 0;
    int error = 0;
    while (true) {
        if (bytes.size() < got + 65536) {
            bytes.resize(std::min(got + 65536, limit + 1));
        }
        if (got == bytes.size()) {
            break;
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (error != 0) {
        result.errorNumber = error;
        result.error = std::strerror(error);
        return result;
    }
    result.overLimit = got > limit;
    if (result.overLimit && !startOnly) {
        return result;
    }
    bytes.resize(std::min(got, limit));
    result.bytes = std::move(bytes);
    result.ok = true;
    done("read", path);
    return result;
}

}  // namespace

FileRead readFile(const std::string& path, size_t limit) {
    return readRegularFile(path, limit, false);
}

FileRead readFileStart(const std::string& path, size_t limit) {
    return readRegularFile(path, limit, true);
}

bool nameIsTaken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

PendingFile::~PendingFile() {
    discard();
}

void PendingFile::discard() {
    if (_temporary.empty()) {
        return;
    }
    if (injectedFault("remove", _temporary) == 0 && ::unlink(_temporary.c_str()) == 0) {
        done("remove", _temporary);
    }
    _temporary.clear();
}

bool PendingFile::write(const std::string& destination, const uint8_t* bytes, size_t size,
                        WriteFailure& failure) {
    discard();
    _destination = destination;
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < kMaxTemporaryNames && fd < 0; ++attempt) {
        temporary = destination + "." + uniqueLetters() + kTemporarySuffix;
        if (const int injected = injectedFault("create", temporary)) {
            failure = {injected, "create"};
            return false;
        }
        // Exclusive: a name that is taken (another writer's, a leftover, a folder) is never shared.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            failure = {errno, "create"};
            return false;
        }
    }
    if (fd < 0) {
        failure = {EEXIST, "create"};
        return false;
    }
    _temporary = temporary;
    done("create", temporary);

    const auto fail = [&](int error, const char* operation) {
        if (fd >= 0) {
            ::close(fd);
        }
        failure = {error, operation};
        discard();
        return false;
    };
    int error = injectedFault("write", temporary);
    if (error == 0) {
        writeAll(fd, bytes, size, error);
    }
    if (error != 0) {
        return fail(error, "write");
    }
    done("write", temporary);
    // Reaches the disk before the rename makes it visible, so a power cut cannot leave a renamed but
    // empty file; and a disk that reports an error or a full disk only now fails the write here.
    error = injectedFault("sync", temporary);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        return fail(error, "sync");
    }
    done("sync", temporary);
    error = injectedFault("close", temporary);
    const int closed = ::close(fd);
    fd = -1;
    if (error == 0 && closed != 0) {
        error = errno;
    }
    if (error != 0) {
        return fail(error, "close");
    }
    done("close", temporary);
    return true;
}

bool PendingFile::commit(WriteFailure& failure) {
    if (_temporary.empty()) {
        failure = {ENOENT, "rename"};
        return false;
    }
    const std::string what = _temporary + " -> " + _destination;
    int error = injectedFault("rename", what);
    if (error == 0 && std::rename(_temporary.c_str(), _destination.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        failure = {error, "rename"};
        discard();
        return false;
    }
    _temporary.clear();
    done("rename", what);
    return syncFolder(_destination, failure);
}

bool replaceFile(const std::string& path, const uint8_t* bytes, size_t size, WriteFailure& failure) {
    PendingFile file;
    return file.write(path, bytes, size, failure) && file.commit(failure);
}

bool isTemporaryNameOf(const std::string& name, const std::vector<std::string>& files) {
    const std::string suffix = kTemporarySuffix;
    for (const std::string& file : files) {
        if (name.size() < file.size() + suffix.size() || name.compare(0, file.size(), file) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string middle = name.substr(file.size(), name.size() - file.size() - suffix.size());
        if (middle.empty()) {
            return true;
        }
        if (middle.size() == kUniqueLength + 1 && middle[0] == '.' &&
            middle.find_first_not_of(kUniqueLetters, 1) == std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> removeTemporaryFiles(const std::string& folder,
                                              const std::vector<std::string>& files) {
    std::vector<std::string> removed;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return removed;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (isTemporaryNameOf(entry->d_name, files)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + name;
        struct stat status {};
        // A folder or a link of such a name is not one of ours.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        if (injectedFault("remove", path) == 0 && ::unlink(path.c_str()) == 0) {
            done("remove", path);
            removed.push_back(path);
        }
    }
    return removed;
}

std::string moveAside(const std::string& path, const std::string& suffix, WriteFailure& failure) {
    for (int number = 1; number <= kMaxAsideNames; ++number) {
        const std::string aside =
            path + suffix + (number == 1 ? std::string() : "." + std::to_string(number));
        if (nameIsTaken(aside)) {
            continue;
        }
        const std::string what = path + " -> " + aside;
        int error = injectedFault("rename", what);
        if (error == 0 && std::rename(path.c_str(), aside.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            failure = {error, "rename"};
            return {};
        }
        done("rename", what);
        WriteFailure ignored;
        syncFolder(path, ignored);
        return aside;
    }
    failure = {0, "rename"};
    return {};
}

void setFileOperationObserver(FileOperationObserver next) {
    observer() = std::move(next);
}

void setFileOperationFault(FileOperationFault next) {
    fault() = std::move(next);
}

}  // namespace savefiles
