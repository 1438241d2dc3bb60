#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The file operations under the save code: reads that say why they failed, files written under a
// temporary name of their own and moved into place only once they are whole and on the disk, and
// moving files aside without overwriting anything.
namespace savefiles {

struct FileRead {
    // False only when there is no file of that name; an unreadable one exists.
    bool exists = false;
    // The file was opened and read: whole, or its first limit bytes when only its start was asked for.
    bool ok = false;
    // The name holds something other than a regular file (a folder, a pipe, a socket, a device, or a
    // link to one); nothing was read. error names what it is.
    bool notAFile = false;
    // The file holds more than the limit asked for. readFile then reads none of it; readFileStart
    // gives its first limit bytes.
    bool overLimit = false;
    std::vector<uint8_t> bytes;
    // Nanoseconds since the epoch of the file's last change, when it was opened.
    int64_t modified = 0;
    // The errno value of the open or read that failed; 0 when ok, missing or not a file.
    int errorNumber = 0;
    // Why the file could not be read ("Permission denied", "Input/output error"), or what it is when
    // it is not a file ("a folder"); empty when ok.
    std::string error;
};

// Reads path whole when it is a regular file of at most limit bytes. It is opened without waiting
// (a named pipe with no writer blocks nothing) and examined before anything is read: anything but a
// regular file, or a larger file, is refused unread, so neither a pipe nor a huge file (or a link to
// /dev/zero) costs time or memory.
FileRead readFile(const std::string& path, size_t limit);

// The same for a file of which only the start matters: reads at most its first limit bytes.
FileRead readFileStart(const std::string& path, size_t limit);

// Whether something (a file, a folder, a link) has that name; true as well when that cannot be
// told, so that callers who must not lose a file stay on the safe side.
bool nameIsTaken(const std::string& path);

// Why a write stopped: the errno value (0 when none was given) and the operation that failed
// ("create", "write", "sync", "close", "rename").
struct WriteFailure {
    int error = 0;
    const char* operation = "";
};

// A file's new content, written whole and synced under a temporary name beside it that this writer
// alone uses (created exclusively: a second writer, a leftover or a folder of the same name never
// shares it), and moved over the file only by commit. Whatever is not committed is removed when
// this ends.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Writes bytes for destination; false, with nothing left behind, when it could not be written
    // whole or did not reach the disk.
    bool write(const std::string& destination, const uint8_t* bytes, size_t size, WriteFailure& failure);
    // Renames the written file over its destination and syncs the folder; false when the rename
    // failed (the destination is then as it was and the temporary file removed) or when the folder
    // could not be synced (the rename has then taken place).
    bool commit(WriteFailure& failure);

private:
    void discard();

    std::string _destination;
    std::string _temporary;
};

// Replaces path by bytes through a PendingFile: the old file stays as it was unless the new one was
// written whole and synced. Logs nothing.
bool replaceFile(const std::string& path, const uint8_t* bytes, size_t size, WriteFailure& failure);

// Whether name, a file's name without its folder, is a temporary file that writing one of the given
// files leaves when it is cut short: "<file>.<six letters or digits>.tmp", or "<file>.tmp", the
// one name that earlier releases wrote through.
bool isTemporaryNameOf(const std::string& name, const std::vector<std::string>& files);

// Removes the regular files in folder whose names isTemporaryNameOf the given files; returns their
// paths. Only for a folder whose writers are known to be gone: a temporary file being written is
// removed as well.
std::vector<std::string> removeTemporaryFiles(const std::string& folder,
                                              const std::vector<std::string>& files);

// Renames path to path + suffix, or to path + suffix + ".2", ".3", ... the first name that is free,
// so an earlier file kept aside is never overwritten. Returns the new name, or "" with failure set
// (errno 0 when every name was taken).
std::string moveAside(const std::string& path, const std::string& suffix, WriteFailure& failure);

// Called after each file operation of these functions: a file read (only once it was read), or created,
// written, synced, closed, renamed or removed, or a folder synced; path names what it acted on ("from -> to"
// for a rename). Tests count the reads and stop a save after each step in turn; the game sets none. An empty
// observer removes it.
using FileOperationObserver = std::function<void(const char* operation, const std::string& path)>;
void setFileOperationObserver(FileOperationObserver observer);

// Called before each of those operations with the same names: a result other than 0 makes the
// operation fail with that errno value without being done, as a failing disk or a file in the way
// would. A read fails so only once its file was opened and found to be one that would be read: a
// missing file stays missing. Tests make syncs, renames or checksum writes fail with it; the game sets none.
using FileOperationFault = std::function<int(const char* operation, const std::string& path)>;
void setFileOperationFault(FileOperationFault fault);

}  // namespace savefiles
