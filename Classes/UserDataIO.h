#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "SaveProblem.h"

// Loads and saves the user-data store. The store is written twice, "UserData.bin" and
// "UserDataSecondary.bin", each beside a checksum file ("CheckSum.cs", "CheckSumSecondary.cs") that
// holds the CRC-32 of its data file as decimal text, then the number of the save that wrote it
// ("3421780262 save 17"; earlier builds wrote the checksum alone). The folder argument is the writable folder
// and ends with "/": file names are appended to it as they are.
class UserDataIO {
public:
    // The store's files: the primary's data and checksum files, then the secondary's.
    static constexpr std::array<const char*, 4> kFileNames = {
        "UserData.bin", "CheckSum.cs", "UserDataSecondary.bin", "CheckSumSecondary.cs"};

    // Both in the writable folder (Settings::getWritablePath): the launch and every save point of the
    // game. They hand launchProblem() and lastSaveProblem() to Settings::saveNotices(), which tells the
    // player.
    static void loadUserData();
    static bool saveUserData();

    // Loads the copy that passes its checksum, version and a complete parse, else keeps the store as
    // it was; then makes sure a current profile exists. Each copy is read and parsed once. The
    // primary loads, unless it does not or both copies load, differ and the secondary holds the later
    // save: then the last save could not replace the primary, and the secondary holds the newer
    // store. Which save is later the save numbers in the checksum files tell, and the data files'
    // times only for stores of earlier builds, which carry no number. A secondary that is there but
    // would not load while the primary did is named in one line with its reason.
    //
    // A file of the store that is there but cannot be read (an I/O error, no permission to read it)
    // may hold the newer store: it is named in a line with its reason, a second line says that the run
    // does not save, launchProblem() says which file and why, and no save of the run writes anything
    // in the folder, so that the next launch that can read it loads it. The other copy still loads when it
    // can. A folder, a pipe or a device at a file's name holds no store: it is refused at once with one line,
    // is never waited on, and stops nothing. Neither is ever moved aside. When copies were there, were read
    // and none of them loads (damage, a wrong checksum, another version, a data file larger than any store),
    // the next save first moves their files aside (see saveUserData). When no other game holds the folder,
    // the temporary files that saves cut short left in it are removed first.
    static void loadUserData(const std::string& folder);

    // Serialises the store once and writes each copy under a temporary name of its own that replaces
    // the old file only when complete and on the disk. Each save's store gets a save number, one past
    // every number on disk, that the checksum file carries after the checksum. While a copy's data
    // file is replaced, its checksum file accepts the old data and the new, so the copy loads one
    // store or the other at every moment, even when its data file cannot be replaced. The copy a
    // launch would load now, decided by the loader's own rule over both copies parsed as it parses
    // them, is replaced last. When the disk refuses the first copy (full, over a size limit,
    // read-only, a failed sync, an I/O error while writing) the save stops there with one line,
    // before the copy that loads is touched. Refused, with one line, while another running game holds
    // the folder (DataFolderLock), and in a run whose launch (or an earlier save) found a file of the
    // store that could not be read. When the last load found copies in the folder but could load none
    // of them, their files are first renamed with the suffix ".unloadable" (never deleted, never
    // overwriting an earlier one) and named in one log line; when that fails nothing is written.
    // Returns whether both copies were written; lastSaveProblem() says why not.
    static bool saveUserData(const std::string& folder);

    // Why the last loadUserData could not read the store: Kind::None when every file of it was read
    // or missing (a first start); else the file that could not be read, the kind of the error
    // (DiskError, NoPermission, Other), the system's text and the folder. While it is set the run
    // does not save (each save gives Kind::StoreUnreadable): "your saved games cannot be read now".
    // A save that finds such a file only later refuses in the same way from then on; lastSaveProblem()
    // then tells it.
    static const SaveProblem& launchProblem();

    // How the last saveUserData ended: Kind::None when both copies were written (or before any
    // save). Otherwise why not, with the folder, the file and the system's text: DiskFull, ReadOnly,
    // NoPermission, DiskError, HeldByAnotherGame, StoreUnreadable, StoreTooLarge or Other. When
    // newStoreWritten is set, the new store did reach one copy that the next launch loads: the
    // progress is kept, the spare copy is not (or the disk did not confirm the last step). When it is
    // not set, this save point's progress is not on disk; the next save point tries again.
    static const SaveProblem& lastSaveProblem();

    // Loads one data file into the store when it passes; the store is untouched otherwise. Its
    // checksum passes when it is that of the whole file, as saves write it, or that of the file's
    // first 256 KiB, which larger stores saved by earlier releases carry. A data file that is there
    // but does not load logs one line with its reason (unreadable, no checksum file, checksum
    // mismatch, version, damage).
    static bool loadUserFile(const char* dataPath, const char* checksumPath);

    // CRC-32 as zlib and IEEE 802.3 define it; the one checksum routine of the save files.
    static uint32_t crc32(const uint8_t* bytes, uint32_t length);
    // CRC-32 of the whole file; 0, the checksum of nothing, when it cannot be read.
    static uint32_t computeFileCrc(const char* path);
    // The unsigned decimal number at the start of the file; 0 when missing, unreadable or holding none.
    // (While a save replaces a data file, its checksum file holds a second number after it.)
    static uint32_t readChecksumFile(const char* path);
    // Replaces checksumPath by the checksum of dataPath as decimal digits with no line break, as a
    // save writes it; false (with one log line) when it could not be written.
    static bool writeChecksumFile(const char* dataPath, const char* checksumPath);
};
