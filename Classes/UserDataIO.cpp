#include "UserDataIO.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "engine/base/Log.h"

#include "CMemoryInputStream.h"
#include "CMemoryOutputStream.h"
#include "DataFolderLock.h"
#include "SaveFileParser.h"
#include "Settings.h"
#include "StringHelpers.h"
#include "UserData.h"
#include "UserDataIOFiles.h"
#include "WideString.h"

namespace {

constexpr const char* kPrimaryDataFile = UserDataIO::kFileNames[0];
constexpr const char* kPrimaryChecksumFile = UserDataIO::kFileNames[1];
constexpr const char* kSecondaryDataFile = UserDataIO::kFileNames[2];
constexpr const char* kSecondaryChecksumFile = UserDataIO::kFileNames[3];
// Stores saved by earlier releases carry the checksum of their first 256 KiB only.
constexpr size_t kShortChecksumBytes = 262144;
// The largest data file the loader reads, and so the largest store a save writes. The game's content
// (14 pictures, four players in the chooser) makes stores well under 1 MiB even with long histories,
// and earlier releases checksummed only the first 256 KiB; 64 MiB leaves a margin of a hundred times
// and more for lists that grow in play and content to come, while a launch over two hostile files of
// that size still fits in memory. A larger file is refused before any of it is read.
constexpr size_t kMaxSaveFileBytes = size_t{64} << 20;
// The start of a checksum file that is read: "<crc> <crc> save <n> <n>" with the longest numbers is
// under 90 bytes.
constexpr size_t kChecksumFileBytes = 128;
// Between a checksum file's checksums and the save numbers of the stores they belong to.
constexpr std::string_view kSaveNumberMark = " save ";
// A save number past this is not taken for one, so that the next one can never overflow.
constexpr uint64_t kMaxSaveNumber = uint64_t{1} << 62;
// Appended to the files of a store that could not be loaded when they are moved out of the way.
constexpr const char* kKeptAsideSuffix = ".unloadable";

struct CopyNames {
    const char* data;
    const char* checksum;
};
constexpr CopyNames kPrimary{kPrimaryDataFile, kPrimaryChecksumFile};
constexpr CopyNames kSecondary{kSecondaryDataFile, kSecondaryChecksumFile};

// What the last launch found in each folder it loaded: whether the store there was on disk but could
// not be loaded (its damaged files are then moved aside before the first save writes), and whether a
// file of it could not be read (then nothing is saved there for the rest of the run).
struct FolderAtLaunch {
    bool keepAside = false;
    SaveProblem unreadable;
};

std::map<std::string, FolderAtLaunch>& foldersAtLaunch() {
    static std::map<std::string, FolderAtLaunch> folders;
    return folders;
}

SaveProblem& launchProblemOfThisRun() {
    static SaveProblem problem;
    return problem;
}

SaveProblem& lastSaveProblemOfThisRun() {
    static SaveProblem problem;
    return problem;
}

// How a copy stands, as far as loading it and writing over it go.
enum class CopyState {
    // It loads.
    Loads,
    // Its data file is not there.
    Missing,
    // It was read whole and is no store the game can load: no checksum file, a checksum that does
    // not match, another format version, damage, or a data file larger than any store. It may be
    // moved aside.
    Damaged,
    // A file of it is there but could not be opened or read (an I/O error, no permission): it may
    // hold the newer store, so nothing may be written over it.
    Unreadable,
    // A folder, a pipe or a device holds the name of one of its files: it holds no store, and is
    // neither read nor moved.
    NotAFile,
};

// One copy as a launch finds it: read whole, its checksum tested and, when that passes, parsed as
// the loader parses it.
struct CopyOnDisk {
    std::string dataPath;
    std::string checksumPath;
    savefiles::FileRead data;
    // The stored checksum the data matched, else the first one stored.
    uint32_t stored = 0;
    uint32_t computed = 0;
    bool checksumPasses = false;
    // The save number of the store the data holds, from the checksum it matched; 0 when the store
    // was saved by an earlier build, which wrote none.
    uint64_t saveNumber = 0;
    // The highest save number the checksum file names, matched or not.
    uint64_t highestSaveNumber = 0;
    CopyState state = CopyState::Missing;
    // For an unreadable copy: the file that could not be read and the errno value.
    std::string unreadablePath;
    int unreadableError = 0;
    // Why the copy does not load, worded to follow the data file's name; "" when it loads.
    std::string problem;
    // What it holds when it loads.
    UserData store;

    bool loads() const { return problem.empty(); }
};

uint32_t crcOf(const std::vector<uint8_t>& bytes, size_t count) {
    return UserDataIO::crc32(bytes.data(), static_cast<uint32_t>(std::min(count, bytes.size())));
}

// The digits at the start of text, as a number up to limit; nullopt when text starts with no digit
// or the number is larger.
std::optional<uint64_t> digitsAt(std::string_view text, uint64_t limit, size_t& length) {
    length = 0;
    uint64_t value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(text[length] - '0');
        if (value > (limit - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
        ++length;
    }
    return length == 0 ? std::nullopt : std::optional<uint64_t>(value);
}

// What a checksum file holds: one checksum, as every finished save leaves it, or two, "<old> <new>",
// while a save replaces its data file (the file then accepts either). Saves of this build follow them
// with the save number of the store each belongs to, "<crc> save <n>" and "<old> <new> save <m> <n>"
// (m is 0 when the old store was saved by an earlier build); earlier releases, and readChecksumFile,
// read the first checksum and nothing after it, and earlier builds of this game the first two.
struct StoredChecksums {
    savefiles::FileRead file;
    std::vector<uint32_t> checksums;
    // One for each checksum, or none when the file names none (or not one for each).
    std::vector<uint64_t> saveNumbers;
};

StoredChecksums readStoredChecksums(const std::string& path) {
    StoredChecksums stored;
    stored.file = savefiles::readFileStart(path, kChecksumFileBytes);
    if (!stored.file.ok) {
        return stored;
    }
    const std::string_view text(reinterpret_cast<const char*>(stored.file.bytes.data()),
                                stored.file.bytes.size());
    const int64_t first = leadingInteger(text);
    stored.checksums.push_back(first >= 0 && first <= int64_t{UINT32_MAX} ? static_cast<uint32_t>(first) : 0);
    // The second checksum, as saves write it: one space after the first one's digits.
    const size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos) {
        return stored;
    }
    size_t length = 0;
    if (!digitsAt(text.substr(start), UINT64_MAX, length)) {
        return stored;
    }
    size_t end = start + length;
    if (end + 1 < text.size() && text[end] == ' ' && text[end + 1] >= '0' && text[end + 1] <= '9') {
        if (const auto second = digitsAt(text.substr(end + 1), UINT32_MAX, length)) {
            stored.checksums.push_back(static_cast<uint32_t>(*second));
        }
        end += 1 + length;
    }
    if (text.substr(end, kSaveNumberMark.size()) != kSaveNumberMark) {
        return stored;
    }
    end += kSaveNumberMark.size();
    std::vector<uint64_t> numbers;
    while (numbers.size() < stored.checksums.size()) {
        const auto number = digitsAt(text.substr(std::min(end, text.size())), kMaxSaveNumber, length);
        if (!number) {
            return stored;
        }
        numbers.push_back(*number);
        end += length + 1;
        if (numbers.size() < stored.checksums.size() && (end > text.size() || text[end - 1] != ' ')) {
            return stored;
        }
    }
    stored.saveNumbers = std::move(numbers);
    return stored;
}

// The text of a checksum file: the checksums, then the save numbers of the stores they belong to.
std::string checksumText(const std::vector<uint32_t>& checksums, const std::vector<uint64_t>& saveNumbers) {
    std::string text;
    for (const uint32_t checksum : checksums) {
        text += (text.empty() ? "" : " ") + std::to_string(checksum);
    }
    text += kSaveNumberMark;
    for (size_t i = 0; i < saveNumbers.size(); ++i) {
        text += (i == 0 ? "" : " ") + std::to_string(saveNumbers[i]);
    }
    return text;
}

// Marks a copy that cannot be read because of file.
void markUnreadable(CopyOnDisk& copy, const std::string& path, const savefiles::FileRead& file,
                    const std::string& problem) {
    copy.state = CopyState::Unreadable;
    copy.unreadablePath = path;
    copy.unreadableError = file.errorNumber;
    copy.problem = problem;
}

// Reads a copy and tests its checksum, which may cover the whole file (what this game writes) or,
// in stores from earlier releases, the first 256 KiB only. Parses nothing and logs nothing.
CopyOnDisk readCopy(const std::string& dataPath, const std::string& checksumPath) {
    CopyOnDisk copy;
    copy.dataPath = dataPath;
    copy.checksumPath = checksumPath;
    copy.data = savefiles::readFile(dataPath, kMaxSaveFileBytes);
    if (!copy.data.exists) {
        copy.state = CopyState::Missing;
        copy.problem = "is missing";
        return copy;
    }
    if (copy.data.notAFile) {
        copy.state = CopyState::NotAFile;
        copy.problem = "is " + copy.data.error + ", not a save file; not read";
        return copy;
    }
    if (!copy.data.ok && !copy.data.overLimit) {
        markUnreadable(copy, dataPath, copy.data, "cannot be read: " + copy.data.error);
        return copy;
    }
    const StoredChecksums stored = readStoredChecksums(checksumPath);
    for (const uint64_t number : stored.saveNumbers) {
        copy.highestSaveNumber = std::max(copy.highestSaveNumber, number);
    }
    if (stored.file.notAFile) {
        copy.state = CopyState::NotAFile;
        copy.problem =
            "cannot be checked: \"" + checksumPath + "\" is " + stored.file.error + ", not a checksum file";
        return copy;
    }
    if (stored.file.exists && !stored.file.ok) {
        markUnreadable(copy, checksumPath, stored.file,
                       "cannot be checked: \"" + checksumPath + "\" cannot be read: " + stored.file.error);
        return copy;
    }
    copy.state = CopyState::Damaged;
    if (copy.data.overLimit) {
        copy.problem = "is larger than " + std::to_string(kMaxSaveFileBytes) +
                       " bytes, more than any store the game writes; not read";
        return copy;
    }
    if (!stored.file.exists) {
        copy.problem = "cannot be checked: its checksum file \"" + checksumPath + "\" is missing";
        return copy;
    }
    const uint32_t whole = crcOf(copy.data.bytes, copy.data.bytes.size());
    const bool hasShortForm = copy.data.bytes.size() > kShortChecksumBytes;
    const uint32_t shortForm = hasShortForm ? crcOf(copy.data.bytes, kShortChecksumBytes) : whole;
    copy.stored = stored.checksums.front();
    copy.computed = whole;
    for (size_t i = 0; i < stored.checksums.size(); ++i) {
        const uint32_t number = stored.checksums[i];
        if (number == whole || number == shortForm) {
            copy.stored = number;
            copy.computed = number;
            copy.checksumPasses = true;
            copy.saveNumber = stored.saveNumbers.empty() ? 0 : stored.saveNumbers[i];
            break;
        }
    }
    if (!copy.checksumPasses) {
        copy.problem = "does not match its checksum";
    }
    return copy;
}

// Parses a copy whose checksum passes; its problem says why it does not load.
void parseCopy(CopyOnDisk& copy) {
    if (!copy.checksumPasses) {
        return;
    }
    Core::CMemoryInputStream in(copy.data.bytes.data(), copy.data.bytes.size());
    copy.problem = readSaveFile(in, copy.store);
    copy.state = copy.problem.empty() ? CopyState::Loads : CopyState::Damaged;
}

CopyOnDisk examineCopy(const std::string& dataPath, const std::string& checksumPath) {
    CopyOnDisk copy = readCopy(dataPath, checksumPath);
    parseCopy(copy);
    return copy;
}

enum class LoadingCopy { Primary, Secondary, None };

// Both copies of a folder as a launch finds them, each parsed once, and the one the launch loads.
struct StoreOnDisk {
    CopyOnDisk primary;
    CopyOnDisk secondary;
    LoadingCopy loading = LoadingCopy::None;

    // The first copy that cannot be read, or null.
    const CopyOnDisk* unreadable() const {
        return primary.state == CopyState::Unreadable     ? &primary
               : secondary.state == CopyState::Unreadable ? &secondary
                                                          : nullptr;
    }
    // The number the next save gives its store: past every number either checksum file names.
    uint64_t nextSaveNumber() const {
        return std::max(primary.highestSaveNumber, secondary.highestSaveNumber) + 1;
    }
};

// The one rule that says which copy a launch loads, shared by the loader and by the save, which
// must replace that copy last. The primary, unless it does not load or both load, differ and the
// secondary holds the later save: then the last save could not replace the primary (saves replace
// the copy that loads last), so the secondary holds the newer store. Which save is later the save
// numbers tell; the data files' times only when a copy was saved by an earlier build, which wrote
// no number, so that a clock set back, or a copy of the folder that reset the times, cannot make
// the older store load.
LoadingCopy copyThatLoads(const CopyOnDisk& primary, const CopyOnDisk& secondary) {
    if (primary.loads() && secondary.loads()) {
        if (primary.data.bytes == secondary.data.bytes) {
            return LoadingCopy::Primary;
        }
        const bool numbered = primary.saveNumber != 0 && secondary.saveNumber != 0 &&
                              primary.saveNumber != secondary.saveNumber;
        const bool secondaryNewer = numbered ? secondary.saveNumber > primary.saveNumber
                                             : secondary.data.modified > primary.data.modified;
        return secondaryNewer ? LoadingCopy::Secondary : LoadingCopy::Primary;
    }
    if (primary.loads()) {
        return LoadingCopy::Primary;
    }
    return secondary.loads() ? LoadingCopy::Secondary : LoadingCopy::None;
}

StoreOnDisk examineStore(const std::string& folder) {
    StoreOnDisk disk;
    disk.primary = examineCopy(folder + kPrimary.data, folder + kPrimary.checksum);
    disk.secondary = readCopy(folder + kSecondary.data, folder + kSecondary.checksum);
    if (disk.secondary.checksumPasses && disk.primary.checksumPasses &&
        disk.secondary.data.bytes == disk.primary.data.bytes) {
        // The same bytes load, or fail, alike; and of two equal copies the primary is the one taken.
        disk.secondary.problem = disk.primary.problem;
        disk.secondary.state = disk.primary.state;
    } else {
        parseCopy(disk.secondary);
    }
    disk.loading = copyThatLoads(disk.primary, disk.secondary);
    return disk;
}

// The loader's progress lines for one copy it tries, up to the last test the copy passed; the line
// that says why it fails is the caller's.
void logLoadProgress(const CopyOnDisk& copy) {
    cocos2d::log("  opening file \"%s\"...", copy.dataPath.c_str());
    if (!copy.data.ok) {
        return;
    }
    std::printf("%" PRIu32 " <- %s\n", copy.stored, copy.checksumPath.c_str());
    std::printf("compare: %lu - %lu\n", static_cast<unsigned long>(copy.computed),
                static_cast<unsigned long>(copy.stored));
    if (copy.checksumPasses) {
        std::printf("check sum is OK\n");
    }
}

// Replaces the game's store by what the copy holds.
void adoptCopy(CopyOnDisk& copy) {
    UserData::getInstance() = std::move(copy.store);
    cocos2d::log("userdata readed successfull");
}

// A copy tried in turn that does not load: its progress lines, then why not, unless it is simply not
// there (a first start, or a copy never written).
void reportRefusedCopy(const CopyOnDisk& copy) {
    logLoadProgress(copy);
    if (savefiles::nameIsTaken(copy.dataPath)) {
        cocos2d::logAt(cocos2d::LogLevel::Warning, "UserDataIO: \"%s\" %s", copy.dataPath.c_str(),
                       copy.problem.c_str());
    }
}

// A secondary that would not load while the primary did is named; when it is damaged or missing the
// line says that the next save replaces it by the primary's store. Nothing is said when neither of
// its files is there.
void reportSecondaryNotLoaded(const CopyOnDisk& secondary) {
    if (secondary.loads() ||
        (!savefiles::nameIsTaken(secondary.dataPath) && !savefiles::nameIsTaken(secondary.checksumPath))) {
        return;
    }
    const bool replaced = secondary.state == CopyState::Damaged || secondary.state == CopyState::Missing;
    cocos2d::logAt(cocos2d::LogLevel::Warning, "UserDataIO: \"%s\" %s%s%s%s", secondary.dataPath.c_str(),
                   secondary.problem.c_str(),
                   replaced ? "; the next save replaces it with the store of \"" : "",
                   replaced ? kPrimaryDataFile : "", replaced ? "\"" : "");
}

// What the launch tells of a store that cannot be read, and what every save of the run then gives.
SaveProblem unreadableStoreProblem(const std::string& folder, const CopyOnDisk& copy) {
    SaveProblem problem;
    problem.kind = SaveProblem::kindOfError(copy.unreadableError);
    problem.folder = folder;
    problem.path = copy.unreadablePath;
    problem.error = copy.unreadableError;
    problem.systemText = std::strerror(copy.unreadableError);
    return problem;
}

// How writing a copy, or one of its files, ended: the file that could not be written, why and at
// which operation, or nothing; and whether the new data had been put in place by then.
struct CopyWrite {
    std::string failedPath;
    savefiles::WriteFailure failure;
    // The new data file was renamed into place, so the copy loads the new store (what failed came
    // after: the folder's sync, or the checksum file that then names the new data alone).
    bool dataInPlace = false;

    bool written() const { return failedPath.empty(); }
    bool holdsNewStore() const { return written() || dataInPlace; }
};

// A full disk, a file-size limit, a read-only file system, or a disk that did not keep what it was
// given (a failed sync, an I/O error while the data went out): the other copy, of the same size on
// the same disk, would fare no better, so the copy that loads is left as it is. A rename refused (no
// permission, a folder in the way, an error of that one entry) concerns one copy only.
bool diskRefused(const CopyWrite& write) {
    const int error = write.failure.error;
    const std::string operation = write.failure.operation;
    const bool dataLost =
        error == EIO && (operation == "write" || operation == "sync" || operation == "close");
    return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EROFS || operation == "sync" ||
           dataLost;
}

std::string reasonOf(const savefiles::WriteFailure& failure) {
    return failure.error != 0 ? std::strerror(failure.error) : "the write did not complete";
}

void logCannotWrite(const CopyWrite& write, const std::string& consequence) {
    const bool atSync = std::strcmp(write.failure.operation, "sync") == 0;
    cocos2d::logAt(cocos2d::LogLevel::Error, "UserDataIO: cannot write \"%s\": %s%s%s",
                   write.failedPath.c_str(), reasonOf(write.failure).c_str(),
                   atSync ? " when syncing it to the disk" : "", consequence.c_str());
}

// What a copy's failed write leaves, given whether the other copy holds the new store.
std::string consequenceOf(const CopyWrite& write, const std::string& dataPath, const CopyWrite* other,
                          const std::string& otherPath) {
    if (write.dataInPlace && std::strcmp(write.failure.operation, "sync") == 0) {
        return "; the new store is in place in \"" + dataPath + "\" but may not be on the disk yet";
    }
    if (write.dataInPlace) {
        return "; the new store is in place in \"" + dataPath + "\" all the same";
    }
    if (other != nullptr && other->holdsNewStore()) {
        return "; the new store is saved in \"" + otherPath + "\" alone";
    }
    return other != nullptr ? "; the game is not saved" : "";
}

SaveProblem problemOf(const std::string& folder, const CopyWrite& write) {
    SaveProblem problem;
    problem.kind = SaveProblem::kindOfError(write.failure.error);
    problem.folder = folder;
    problem.path = write.failedPath;
    problem.error = write.failure.error;
    problem.systemText = reasonOf(write.failure);
    return problem;
}

CopyWrite writeText(const std::string& path, const std::string& text) {
    CopyWrite write;
    if (!savefiles::replaceFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                write.failure)) {
        write.failedPath = path;
    }
    return write;
}

// Replaces one copy so that at every moment it loads either the store it held or the new one. The
// new data is written whole under a temporary name first. While it is renamed into place, the
// checksum file holds the checksums of both (the old one first, which earlier releases read), each
// with its save number, so a save cut short between the two renames, or a data file that cannot be
// replaced, still leaves a copy that loads and says which save it holds; once the data is in place
// the checksum file holds the new checksum alone. A copy that did not load before gets the new
// checksum at once: there is nothing in it to keep.
CopyWrite writeCopy(const std::string& folder, const CopyNames& names, const CopyOnDisk& onDisk,
                    const std::vector<uint8_t>& bytes, uint32_t crc, uint64_t saveNumber) {
    const std::string dataPath = folder + names.data;
    const std::string checksumPath = folder + names.checksum;
    CopyWrite write;
    savefiles::PendingFile data;
    if (!data.write(dataPath, bytes.data(), bytes.size(), write.failure)) {
        write.failedPath = dataPath;
        return write;
    }
    const bool keepsOld = onDisk.loads() && onDisk.stored != crc;
    const CopyWrite during =
        writeText(checksumPath, keepsOld ? checksumText({onDisk.stored, crc}, {onDisk.saveNumber, saveNumber})
                                         : checksumText({crc}, {saveNumber}));
    if (!during.written()) {
        return during;
    }
    if (!data.commit(write.failure)) {
        write.failedPath = dataPath;
        // A failed sync of the folder comes after the rename.
        write.dataInPlace = std::strcmp(write.failure.operation, "sync") == 0;
        return write;
    }
    if (!keepsOld) {
        return write;
    }
    CopyWrite after = writeText(checksumPath, checksumText({crc}, {saveNumber}));
    after.dataInPlace = true;
    return after;
}

// Moves every file of the copies that were read and hold no store the game can load (or a store this
// run did not load) out of the way, never deleting one, and names them in one line. False when one
// could not be moved: then nothing may be written over it.
bool keepUnloadableStoreAside(const std::string& folder, const StoreOnDisk& disk, SaveProblem& problem) {
    std::string moved;
    for (const CopyOnDisk* copy : {&disk.primary, &disk.secondary}) {
        if (copy->state != CopyState::Damaged && copy->state != CopyState::Loads) {
            continue;
        }
        for (const std::string& path : {copy->dataPath, copy->checksumPath}) {
            if (!savefiles::nameIsTaken(path)) {
                continue;
            }
            savefiles::WriteFailure failure;
            const std::string aside = savefiles::moveAside(path, kKeptAsideSuffix, failure);
            if (aside.empty()) {
                const std::string reason =
                    failure.error != 0 ? std::strerror(failure.error) : "every name for it is taken";
                cocos2d::logAt(
                    cocos2d::LogLevel::Error,
                    "UserDataIO: cannot move \"%s\" aside: %s; the game is not saved, so that the store "
                    "that could not be loaded is not overwritten",
                    path.c_str(), reason.c_str());
                problem = problemOf(folder, CopyWrite{path, failure, false});
                return false;
            }
            moved += (moved.empty() ? "\"" : ", \"") + aside + "\"";
        }
    }
    if (!moved.empty()) {
        cocos2d::logAt(cocos2d::LogLevel::Warning,
                       "UserDataIO: the saved store could not be loaded and is kept aside as %s",
                       moved.c_str());
    }
    return true;
}

// A profile that the current name names, so that a damaged or edited save cannot leave the player
// on an empty "ghost" profile that hides the real ones.
void ensureCurrentUserExists() {
    UserData& store = UserData::getInstance();
    if (store.profiles.count(store.currentUserName) != 0) {
        return;
    }
    std::vector<std::u16string> names;
    Settings::getInstance().getUserNames(names, true);
    std::u16string chosen = names.empty() ? std::u16string() : names.front();
    cocos2d::logAt(cocos2d::LogLevel::Warning,
                   "UserDataIO: current player \"%s\" has no profile; \"%s\" is current instead",
                   displayName(store.currentUserName).c_str(), displayName(chosen).c_str());
    store.currentUserName = std::move(chosen);
}

void removeLeftoverTemporaries(const std::string& folder) {
    const std::vector<std::string> removed = savefiles::removeTemporaryFiles(
        folder, std::vector<std::string>(UserDataIO::kFileNames.begin(), UserDataIO::kFileNames.end()));
    if (removed.empty()) {
        return;
    }
    std::string names;
    for (const std::string& path : removed) {
        names += (names.empty() ? "\"" : ", \"") + path + "\"";
    }
    cocos2d::log("UserDataIO: removed the temporary files of saves that were cut short: %s", names.c_str());
}

// Loads the copy that copyThatLoads chose, with the loader's lines for each copy it tries in turn;
// false when none loads.
bool loadFromDisk(StoreOnDisk& disk) {
    if (disk.loading == LoadingCopy::Primary) {
        logLoadProgress(disk.primary);
        adoptCopy(disk.primary);
        cocos2d::log("reading ok");
        reportSecondaryNotLoaded(disk.secondary);
        return true;
    }
    if (disk.primary.loads()) {
        cocos2d::log("UserDataIO: \"%s\" was saved after \"%s\" and is read first", kSecondaryDataFile,
                     kPrimaryDataFile);
    } else {
        reportRefusedCopy(disk.primary);
    }
    if (disk.loading == LoadingCopy::Secondary) {
        logLoadProgress(disk.secondary);
        adoptCopy(disk.secondary);
        cocos2d::log("reading secondary userdata success!");
        return true;
    }
    reportRefusedCopy(disk.secondary);
    cocos2d::log("reading secondary userdata failed!");
    return false;
}

// The one line of a save refused because the store in the folder cannot be read.
void logRefusedForUnreadableStore(const SaveProblem& problem) {
    cocos2d::logAt(cocos2d::LogLevel::Error,
                   "UserDataIO: \"%s\" cannot be read: %s; the game is not saved, so that a launch that "
                   "can read the store in \"%s\" loads it",
                   problem.path.c_str(), problem.systemText.c_str(), problem.folder.c_str());
}

}  // namespace

void UserDataIO::loadUserData() {
    Settings& settings = Settings::getInstance();
    loadUserData(settings.getWritablePath());
    settings.saveNotices().afterLaunch(launchProblem());
}

bool UserDataIO::saveUserData() {
    Settings& settings = Settings::getInstance();
    const bool saved = saveUserData(settings.getWritablePath());
    // Every save point of the game comes through here, so this is where the player learns of a
    // failure: the callers need not look at the result to tell it.
    settings.saveNotices().afterSave(lastSaveProblem());
    return saved;
}

const SaveProblem& UserDataIO::launchProblem() {
    return launchProblemOfThisRun();
}

const SaveProblem& UserDataIO::lastSaveProblem() {
    return lastSaveProblemOfThisRun();
}

void UserDataIO::loadUserData(const std::string& folder) {
    cocos2d::log("UserDataIO::loadUserData");
    {
        // Only while no other game can be saving here: then every temporary file of a save is a
        // leftover of one that was cut short.
        const DataFolderLock lock(folder);
        if (lock.state() == DataFolderLock::State::Held) {
            removeLeftoverTemporaries(folder);
        }
    }
    StoreOnDisk disk = examineStore(folder);
    const bool loaded = loadFromDisk(disk);
    FolderAtLaunch& atLaunch = foldersAtLaunch()[folder];
    atLaunch = {};
    if (const CopyOnDisk* unreadable = disk.unreadable()) {
        // It may hold the newer store: nothing is written over it, and it is kept for a launch that
        // can read it.
        atLaunch.unreadable = unreadableStoreProblem(folder, *unreadable);
        cocos2d::logAt(cocos2d::LogLevel::Error,
                       "UserDataIO: the store in \"%s\" cannot be read now; this run does not save, so "
                       "that the next launch that can read it loads it",
                       folder.c_str());
    } else if (!loaded) {
        // A first start finds nothing; a store that is there but damaged must survive the next save.
        atLaunch.keepAside =
            disk.primary.state == CopyState::Damaged || disk.secondary.state == CopyState::Damaged;
    }
    launchProblemOfThisRun() = atLaunch.unreadable;
    Settings::getInstance().ensureDefaultUser();
    ensureCurrentUserExists();
}

bool UserDataIO::saveUserData(const std::string& folder) {
    cocos2d::log("UserDataIO::saveUserData");
    SaveProblem& problem = lastSaveProblemOfThisRun();
    problem = {};
    auto buffer = std::make_shared<Core::CMemoryOutputStream>();
    buffer->writeInt32(kSaveFormatVersion);
    UserData::getInstance().write(buffer);
    const std::vector<uint8_t>& bytes = buffer->bytes();
    if (bytes.size() > kMaxSaveFileBytes) {
        // The loader would refuse it, so writing it would only replace a store that loads.
        cocos2d::logAt(cocos2d::LogLevel::Error, "UserDataIO: the store is larger than %zu bytes; not saved",
                       kMaxSaveFileBytes);
        problem = {
            SaveProblem::Kind::StoreTooLarge, folder, {}, 0, "the store is larger than any the game loads"};
        return false;
    }
    // One writer at a time: the game holds the folder while it runs; anything else holds it for
    // the save.
    const DataFolderLock lock(folder);
    if (lock.state() == DataFolderLock::State::HeldElsewhere) {
        cocos2d::logAt(cocos2d::LogLevel::Error,
                       "UserDataIO: another running copy of the game holds \"%s\"; the game is not saved",
                       folder.c_str());
        problem = {SaveProblem::Kind::HeldByAnotherGame,
                   folder,
                   {},
                   0,
                   "another running copy of the game holds the folder"};
        return false;
    }
    FolderAtLaunch& atLaunch = foldersAtLaunch()[folder];
    StoreOnDisk disk;
    if (!atLaunch.unreadable.any()) {
        disk = examineStore(folder);
        if (const CopyOnDisk* unreadable = disk.unreadable()) {
            // Found now: the rest of the run leaves the folder alone as well.
            atLaunch.unreadable = unreadableStoreProblem(folder, *unreadable);
        }
    }
    if (atLaunch.unreadable.any()) {
        logRefusedForUnreadableStore(atLaunch.unreadable);
        problem = atLaunch.unreadable;
        problem.kind = SaveProblem::Kind::StoreUnreadable;
        return false;
    }
    if (atLaunch.keepAside) {
        if (!keepUnloadableStoreAside(folder, disk, problem)) {
            return false;
        }
        atLaunch.keepAside = false;
        disk = examineStore(folder);
    }
    const uint32_t crc = crcOf(bytes, bytes.size());
    const uint64_t saveNumber = disk.nextSaveNumber();
    // The copy that a launch would load now is replaced last, so that a save cut short at any point
    // leaves a copy that loads the previous store or the new one. That is the primary, unless an
    // earlier save was cut short, the primary could not be replaced or it does not parse: then the
    // secondary loads, and the primary goes first.
    const bool secondaryLoads = disk.loading == LoadingCopy::Secondary;
    const CopyNames& first = secondaryLoads ? kPrimary : kSecondary;
    const CopyNames& last = secondaryLoads ? kSecondary : kPrimary;
    const std::string firstPath = folder + first.data;
    const std::string lastPath = folder + last.data;
    const CopyWrite firstWrite =
        writeCopy(folder, first, secondaryLoads ? disk.primary : disk.secondary, bytes, crc, saveNumber);
    if (!firstWrite.written() && diskRefused(firstWrite)) {
        // The copy that loads keeps the previous store.
        logCannotWrite(firstWrite, firstWrite.dataInPlace
                                       ? consequenceOf(firstWrite, firstPath, nullptr, {}) + ", and \"" +
                                             lastPath + "\" keeps the previous store"
                                       : std::string("; the game is not saved"));
        problem = problemOf(folder, firstWrite);
        problem.newStoreWritten = firstWrite.dataInPlace;
        return false;
    }
    // Replacing the copy that loads is safe even when the other copy could not be replaced (a file
    // or folder in its way, no permission): it loads the old store or the new one at every moment.
    const CopyWrite lastWrite =
        writeCopy(folder, last, secondaryLoads ? disk.secondary : disk.primary, bytes, crc, saveNumber);
    if (!firstWrite.written()) {
        logCannotWrite(firstWrite, consequenceOf(firstWrite, firstPath, &lastWrite, lastPath));
        problem = problemOf(folder, firstWrite);
    }
    if (!lastWrite.written()) {
        logCannotWrite(lastWrite, consequenceOf(lastWrite, lastPath, &firstWrite, firstPath));
        if (!problem.any()) {
            problem = problemOf(folder, lastWrite);
        }
    }
    problem.newStoreWritten = problem.any() && (firstWrite.holdsNewStore() || lastWrite.holdsNewStore());
    return firstWrite.written() && lastWrite.written();
}

bool UserDataIO::loadUserFile(const char* dataPath, const char* checksumPath) {
    CopyOnDisk copy = examineCopy(dataPath, checksumPath);
    if (!copy.loads()) {
        reportRefusedCopy(copy);
        return false;
    }
    logLoadProgress(copy);
    adoptCopy(copy);
    return true;
}

uint32_t UserDataIO::crc32(const uint8_t* bytes, uint32_t length) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    if (length > 0) {
        crc = ::crc32(crc, bytes, length);
    }
    return static_cast<uint32_t>(crc);
}

uint32_t UserDataIO::computeFileCrc(const char* path) {
    const savefiles::FileRead file = savefiles::readFile(path, kMaxSaveFileBytes);
    return file.ok ? crcOf(file.bytes, file.bytes.size()) : crc32(nullptr, 0);
}

uint32_t UserDataIO::readChecksumFile(const char* path) {
    const StoredChecksums stored = readStoredChecksums(path);
    const uint32_t checksum = stored.checksums.empty() ? 0 : stored.checksums.front();
    std::printf("%" PRIu32 " <- %s\n", checksum, path);
    return checksum;
}

bool UserDataIO::writeChecksumFile(const char* dataPath, const char* checksumPath) {
    const CopyWrite write = writeText(checksumPath, std::to_string(computeFileCrc(dataPath)));
    if (!write.written()) {
        logCannotWrite(write, "");
    }
    return write.written();
}
