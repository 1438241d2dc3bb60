#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "CMemoryOutputStream.h"
#include "SaveFileParser.h"
#include "SaveTestSupport.h"
#include "Settings.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "UserDataIOFiles.h"
#include "WideString.h"

namespace {

using Bytes = std::vector<uint8_t>;
using savetest::TempFolder;

Profile namedProfile(const std::u16string& name, int32_t money) {
    Profile profile;
    Settings::getInstance().initNewProfile(profile);
    profile.name = name;
    profile.money = money;
    return profile;
}

// A store of one player "Ann" whose money tells which copy was loaded.
UserData storeWithMoney(int32_t money) {
    UserData store;
    store.profiles[u"Ann"] = namedProfile(u"Ann", money);
    store.currentUserName = u"Ann";
    return store;
}

void saveStore(const UserData& store, const std::string& folder) {
    UserData::getInstance() = store;
    ASSERT_TRUE(UserDataIO::saveUserData(folder));
}

int32_t loadedMoney() {
    return Settings::getInstance().getCurrentUser().money;
}

// The primary holds the store with money primary and the secondary, left from the save before, the
// one with money secondary; both pass their checksums.
void saveCopiesWithMoney(const TempFolder& f, int32_t primary, int32_t secondary) {
    saveStore(storeWithMoney(secondary), f.path());
    std::filesystem::rename(f.file("UserDataSecondary.bin"), f.file("secondary.keep"));
    std::filesystem::rename(f.file("CheckSumSecondary.cs"), f.file("secondary-sum.keep"));
    saveStore(storeWithMoney(primary), f.path());
    std::filesystem::rename(f.file("secondary.keep"), f.file("UserDataSecondary.bin"));
    std::filesystem::rename(f.file("secondary-sum.keep"), f.file("CheckSumSecondary.cs"));
}

std::string checksumText(const Bytes& bytes) {
    return std::to_string(::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

class UserDataIOTest : public ::testing::Test {
protected:
    void SetUp() override { savetest::resetGameState(); }
    void TearDown() override { savetest::resetGameState(); }

    TempFolder folder;
};

TEST_F(UserDataIOTest, Crc32IsTheStandardChecksum) {
    const std::string check = "123456789";
    EXPECT_EQ(UserDataIO::crc32(reinterpret_cast<const uint8_t*>(check.data()), 9), 3421780262u);
    EXPECT_EQ(UserDataIO::crc32(nullptr, 0), 0u);
    EXPECT_EQ(UserDataIO::computeFileCrc(folder.file("missing").c_str()), 0u);
    savetest::writeFileText(folder.file("check.txt"), check);
    EXPECT_EQ(UserDataIO::computeFileCrc(folder.file("check.txt").c_str()), 3421780262u);
}

TEST_F(UserDataIOTest, ASaveWritesTwoIdenticalCopiesEachWithItsDecimalChecksum) {
    const UserData store = storeWithMoney(500);
    saveStore(store, folder.path());
    auto expected = std::make_shared<Core::CMemoryOutputStream>();
    expected->writeInt32(kSaveFormatVersion);
    store.write(expected);

    const Bytes primary = savetest::readFileBytes(folder.file("UserData.bin"));
    const Bytes secondary = savetest::readFileBytes(folder.file("UserDataSecondary.bin"));
    EXPECT_EQ(primary, expected->bytes());
    EXPECT_EQ(secondary, primary);
    // The checksum, then the number of the save that wrote the store: the first save here.
    EXPECT_EQ(savetest::readFileText(folder.file("CheckSum.cs")), checksumText(primary) + " save 1");
    EXPECT_EQ(savetest::readFileText(folder.file("CheckSumSecondary.cs")), checksumText(primary) + " save 1");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    // Beside the lock that keeps a second writer out, nothing but the two pairs: no temporary file.
    EXPECT_EQ(names, (std::set<std::string>{"CheckSum.cs", "CheckSumSecondary.cs", "UserData.bin",
                                            "UserDataSecondary.bin", "game.lock"}));
}

// The two copies differ in money (primary 100, secondary 200), so the loaded value tells which one
// was taken.
TEST_F(UserDataIOTest, LoadTakesThePrimaryWhenItPassesElseTheSecondaryElseTheDefault) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> damage;
        int32_t expectedMoney;  // -1: the default profile
        const char* expectedLine;
    };
    const auto writeVersion = [](const TempFolder& f, int32_t version) {
        Bytes bytes = savetest::readFileBytes(f.file("UserData.bin"));
        bytes[0] = static_cast<uint8_t>(version);
        savetest::writeFileBytes(f.file("UserData.bin"), bytes);
        UserDataIO::writeChecksumFile(f.file("UserData.bin").c_str(), f.file("CheckSum.cs").c_str());
    };
    const std::vector<Case> cases = {
        {"primary good", [](const TempFolder&) {}, 100, "reading ok"},
        {"primary one byte flipped",
         [](const TempFolder& f) {
             Bytes bytes = savetest::readFileBytes(f.file("UserData.bin"));
             bytes[bytes.size() / 2] ^= 0x01;
             savetest::writeFileBytes(f.file("UserData.bin"), bytes);
         },
         200, "reading secondary userdata success!"},
        {"primary checksum file missing",
         [](const TempFolder& f) { std::filesystem::remove(f.file("CheckSum.cs")); }, 200,
         "reading secondary userdata success!"},
        {"primary of version 2 with a valid checksum", [&](const TempFolder& f) { writeVersion(f, 2); }, 200,
         "reading secondary userdata success!"},
        {"primary of version 4 with a valid checksum", [&](const TempFolder& f) { writeVersion(f, 4); }, 200,
         "reading secondary userdata success!"},
        {"primary missing, secondary good",
         [](const TempFolder& f) { std::filesystem::remove(f.file("UserData.bin")); }, 200,
         "reading secondary userdata success!"},
        {"both bad",
         [](const TempFolder& f) {
             std::filesystem::remove(f.file("UserData.bin"));
             savetest::writeFileText(f.file("CheckSumSecondary.cs"), "12345");
         },
         -1, "reading secondary userdata failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder f;
        saveCopiesWithMoney(f, 100, 200);
        c.damage(f);

        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        EXPECT_TRUE(log.contains(c.expectedLine));
        const UserData& store = UserData::getInstance();
        if (c.expectedMoney >= 0) {
            EXPECT_EQ(store.profiles.size(), 1u);
            EXPECT_EQ(store.currentUserName, u"Ann");
            EXPECT_EQ(loadedMoney(), c.expectedMoney);
        } else {
            Profile expected;
            Settings::getInstance().initNewProfile(expected);
            ASSERT_EQ(store.profiles.size(), 1u);
            EXPECT_TRUE(store.currentUserName.empty());
            Profile loaded = Settings::getInstance().getCurrentUser();
            // The shuffled minigame order is the one part a second new profile does not repeat.
            expected.minigameOrder = loaded.minigameOrder;
            EXPECT_EQ(loaded, expected);
            EXPECT_TRUE(loaded.fullscreen);
            EXPECT_FLOAT_EQ(loaded.musicVolume, 0.4f);
            EXPECT_FLOAT_EQ(loaded.soundVolume, 1.0f);
            EXPECT_EQ(loaded.storyLevel, -1);
        }
    }
}

// Each copy that is there but does not load is named in one line that says why; a secondary that the
// next save will replace by the loaded primary says so as well.
TEST_F(UserDataIOTest, ACopyThatDoesNotLoadIsNamedInOneLineWithItsReason) {
    const auto flipByte = [](const std::string& path) {
        Bytes bytes = savetest::readFileBytes(path);
        bytes[bytes.size() / 2] ^= 0x01;
        savetest::writeFileBytes(path, bytes);
    };
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> damage;
        std::string expectedProblem;  // after the folder; "" for no problem line at all
    };
    const std::vector<Case> cases = {
        {"both good", [](const TempFolder&) {}, ""},
        {"primary checksum file missing",
         [](const TempFolder& f) { std::filesystem::remove(f.file("CheckSum.cs")); },
         "UserData.bin\" cannot be checked: its checksum file \"{}CheckSum.cs\" is missing"},
        {"primary one byte flipped", [&](const TempFolder& f) { flipByte(f.file("UserData.bin")); },
         "UserData.bin\" does not match its checksum"},
        {"primary empty, with the checksum of nothing",
         [](const TempFolder& f) {
             savetest::writeFileBytes(f.file("UserData.bin"), {});
             savetest::writeFileText(f.file("CheckSum.cs"), "0");
         },
         "UserData.bin\" is empty"},
        {"primary of two bytes, with their checksum",
         [](const TempFolder& f) {
             savetest::writeFileBytes(f.file("UserData.bin"), {0x03, 0x00});
             UserDataIO::writeChecksumFile(f.file("UserData.bin").c_str(), f.file("CheckSum.cs").c_str());
         },
         "UserData.bin\" is damaged: it ends inside a record"},
        {"secondary one byte flipped", [&](const TempFolder& f) { flipByte(f.file("UserDataSecondary.bin")); },
         "UserDataSecondary.bin\" does not match its checksum; the next save replaces it with the store of "
         "\"UserData.bin\""},
        {"secondary checksum file missing",
         [](const TempFolder& f) { std::filesystem::remove(f.file("CheckSumSecondary.cs")); },
         "UserDataSecondary.bin\" cannot be checked: its checksum file \"{}CheckSumSecondary.cs\" is missing; "
         "the next save replaces it with the store of \"UserData.bin\""},
        {"secondary data file missing",
         [](const TempFolder& f) { std::filesystem::remove(f.file("UserDataSecondary.bin")); },
         "UserDataSecondary.bin\" is missing; the next save replaces it with the store of \"UserData.bin\""},
        {"both copies gone", [](const TempFolder& f) {
             for (const char* name : {"UserData.bin", "CheckSum.cs", "UserDataSecondary.bin", "CheckSumSecondary.cs"}) {
                 std::filesystem::remove(f.file(name));
             }
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder f;
        saveStore(storeWithMoney(100), f.path());
        c.damage(f);
        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        if (c.expectedProblem.empty()) {
            EXPECT_TRUE(log.problems.empty()) << log.problems.front();
            continue;
        }
        std::string expected = "UserDataIO: \"" + f.path() + c.expectedProblem;
        const size_t marker = expected.find("{}");
        if (marker != std::string::npos) {
            expected.replace(marker, 2, f.path());
        }
        ASSERT_EQ(log.problems.size(), 1u);
        EXPECT_EQ(log.problems.front(), expected);
        EXPECT_EQ(loadedMoney(), 100);
    }
}

TEST_F(UserDataIOTest, AFirstStartWithNoFilesGivesOneEmptyNamedNewProfile) {
    savetest::LogCapture log;
    UserDataIO::loadUserData(folder.path());
    EXPECT_TRUE(log.contains("reading secondary userdata failed!"));
    EXPECT_TRUE(log.problems.empty());
    ASSERT_EQ(UserData::getInstance().profiles.size(), 1u);
    const Profile& profile = Settings::getInstance().getCurrentUser();
    EXPECT_TRUE(profile.name.empty());
    EXPECT_EQ(profile.storyLevel, -1);
    EXPECT_EQ(profile.minigameOrder.size(), 74u);
}

// The checksum covers the whole file, so damage far into a large save is caught too.
TEST_F(UserDataIOTest, DamageBeyondTheFirst256KiBIsDetected) {
    UserData store = storeWithMoney(100);
    Profile& profile = store.profiles.at(u"Ann");
    for (int i = 0; i < 4000; ++i) {
        PictureProgress picture;
        picture.path = "Country/picture_" + std::to_string(i);
        picture.restoredHistory = {"item_a", "item_b"};
        profile.world.pictures[picture.path] = picture;
    }
    saveStore(store, folder.path());
    Bytes bytes = savetest::readFileBytes(folder.file("UserData.bin"));
    ASSERT_GT(bytes.size(), 262144u + 1000u);
    EXPECT_EQ(savetest::readFileText(folder.file("CheckSum.cs")), checksumText(bytes) + " save 1");

    bytes[262144 + 500] ^= 0x40;
    savetest::writeFileBytes(folder.file("UserData.bin"), bytes);
    savetest::resetGameState();
    savetest::LogCapture log;
    UserDataIO::loadUserData(folder.path());
    EXPECT_TRUE(log.contains("reading secondary userdata success!"));
    EXPECT_EQ(UserData::getInstance(), store);
}

// Earlier releases wrote the checksum of a store's first 256 KiB only. A store that large (many
// players with long histories) must still load from either copy, and the next save must keep every
// player, now with the checksum of the whole file.
TEST_F(UserDataIOTest, AStoreLargerThan256KiBWithTheChecksumOfItsStartLoads) {
    UserData store;
    for (int player = 0; player < 12; ++player) {
        const std::u16string name = widen("Player " + std::to_string(player));
        Profile profile = namedProfile(name, 1000 + player);
        for (int i = 0; i < 260; ++i) {
            PictureProgress picture;
            picture.path = "Country" + std::to_string(i % 7) + "/picture_" + std::to_string(i);
            picture.restoredHistory = {"item_a", "item_b", "item_c"};
            picture.damage = {DamageRecord{1, 2, 3, 4, 5}};
            profile.world.pictures[picture.path] = picture;
        }
        store.profiles[name] = profile;
    }
    store.currentUserName = u"Player 3";
    auto out = std::make_shared<Core::CMemoryOutputStream>();
    out->writeInt32(kSaveFormatVersion);
    store.write(out);
    const Bytes bytes = out->bytes();
    ASSERT_GT(bytes.size(), 262144u + 50000u);
    const std::string shortChecksum =
        std::to_string(UserDataIO::crc32(bytes.data(), static_cast<uint32_t>(262144)));
    ASSERT_NE(shortChecksum, checksumText(bytes));

    struct Case {
        const char* what;
        std::string primaryChecksum;
        std::string secondaryChecksum;
        const char* expectedLine;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"both copies with the checksum of their start", shortChecksum, shortChecksum, "reading ok", true},
        {"the primary with neither checksum", "12345", shortChecksum, "reading secondary userdata success!",
         true},
        {"the primary with the whole file's checksum", checksumText(bytes), "1", "reading ok", true},
        {"neither copy with either checksum", "12345", std::to_string(std::stoul(shortChecksum) ^ 1u),
         "reading secondary userdata failed!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder f;
        savetest::writeFileBytes(f.file("UserData.bin"), bytes);
        savetest::writeFileText(f.file("CheckSum.cs"), c.primaryChecksum);
        savetest::writeFileBytes(f.file("UserDataSecondary.bin"), bytes);
        savetest::writeFileText(f.file("CheckSumSecondary.cs"), c.secondaryChecksum);

        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        EXPECT_TRUE(log.contains(c.expectedLine));
        if (!c.loads) {
            EXPECT_EQ(UserData::getInstance().profiles.size(), 1u);
            continue;
        }
        EXPECT_EQ(UserData::getInstance(), store);

        // A save point keeps every player and writes the whole file's checksum, with the first save
        // number (the old store had none).
        ASSERT_TRUE(UserDataIO::saveUserData(f.path()));
        const Bytes saved = savetest::readFileBytes(f.file("UserData.bin"));
        EXPECT_EQ(savetest::readFileText(f.file("CheckSum.cs")), checksumText(saved) + " save 1");
        EXPECT_EQ(savetest::readFileText(f.file("CheckSumSecondary.cs")), checksumText(saved) + " save 1");
        savetest::resetGameState();
        UserDataIO::loadUserData(f.path());
        EXPECT_EQ(UserData::getInstance(), store);
    }
}

// Both copies pass their checksums but hold different stores when a save could replace only the
// secondary. The money tells which copy was read: primary 100, secondary 200. The save numbers that
// the checksum files carry decide; the data files' times only when a copy has none, as stores of
// earlier builds do.
TEST_F(UserDataIOTest, WhenBothCopiesPassTheOneSavedLastIsRead) {
    using Clock = std::filesystem::file_time_type::clock;
    const auto bytesOf = [](const UserData& store) {
        auto out = std::make_shared<Core::CMemoryOutputStream>();
        out->writeInt32(kSaveFormatVersion);
        store.write(out);
        return out->bytes();
    };
    struct Case {
        const char* what;
        int32_t secondaryMoney;
        // The save numbers after the checksums; 0: none, as earlier builds write them.
        int primaryNumber;
        int secondaryNumber;
        int secondaryMinutesLater;  // the secondary's last change against the primary's
        bool secondaryOfVersion4;
        int32_t expectedMoney;
        const char* expectedLine;
    };
    const std::vector<Case> cases = {
        {"the secondary saved later, its clock behind", 200, 7, 8, -60 * 24, false, 200,
         "reading secondary userdata success!"},
        {"the primary saved later, its clock behind", 200, 8, 7, 60 * 24, false, 100, "reading ok"},
        {"the secondary saved later, at the same time", 200, 7, 8, 0, false, 200,
         "reading secondary userdata success!"},
        {"earlier builds: the secondary written later", 200, 0, 0, 5, false, 200,
         "reading secondary userdata success!"},
        {"earlier builds: the primary written later", 200, 0, 0, -5, false, 100, "reading ok"},
        {"earlier builds: both written at the same time", 200, 0, 0, 0, false, 100, "reading ok"},
        {"the primary of an earlier build, the secondary written later", 200, 0, 3, 5, false, 200,
         "reading secondary userdata success!"},
        {"the secondary of an earlier build, the primary written later", 200, 3, 0, -5, false, 100,
         "reading ok"},
        {"equal numbers: the secondary written later", 200, 4, 4, 5, false, 200,
         "reading secondary userdata success!"},
        {"the same store, the secondary saved later", 100, 7, 8, 5, false, 100, "reading ok"},
        {"the later secondary of another version", 200, 7, 8, 5, true, 100, "reading ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder f;
        // A new profile's minigame order is shuffled: the same store is the same object.
        const UserData primaryStore = storeWithMoney(100);
        const Bytes primary = bytesOf(primaryStore);
        Bytes secondary = bytesOf(c.secondaryMoney == 100 ? primaryStore : storeWithMoney(c.secondaryMoney));
        if (c.secondaryOfVersion4) {
            secondary[0] = 4;
        }
        const auto checksumFile = [](const Bytes& bytes, int number) {
            return checksumText(bytes) + (number > 0 ? " save " + std::to_string(number) : std::string());
        };
        savetest::writeFileBytes(f.file("UserData.bin"), primary);
        savetest::writeFileText(f.file("CheckSum.cs"), checksumFile(primary, c.primaryNumber));
        savetest::writeFileBytes(f.file("UserDataSecondary.bin"), secondary);
        savetest::writeFileText(f.file("CheckSumSecondary.cs"), checksumFile(secondary, c.secondaryNumber));
        const auto now = Clock::now();
        std::filesystem::last_write_time(f.file("UserData.bin"), now - std::chrono::hours(48));
        std::filesystem::last_write_time(f.file("UserDataSecondary.bin"),
                                         now - std::chrono::hours(48) +
                                             std::chrono::minutes(c.secondaryMinutesLater));

        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        EXPECT_TRUE(log.contains(c.expectedLine));
        EXPECT_EQ(loadedMoney(), c.expectedMoney);
    }
}

// Whatever follows the checksum, the copy loads by its checksum; a save numbers its store one past
// every save number on disk, and takes nothing for a number that is not one (a hostile file must not
// make the next one overflow or go back).
TEST_F(UserDataIOTest, ASaveNumbersItsStorePastEveryNumberOnDisk) {
    struct Case {
        const char* primaryTail;
        const char* secondaryTail;
        const char* expectedNumber;
    };
    const std::vector<Case> cases = {
        {" save 41", " save 41", "42"},
        {" save 41", " save 7", "42"},
        {" save 7", " save 41", "42"},
        {"", "", "1"},
        {" save 4611686018427387904", "", "4611686018427387905"},
        {" save 4611686018427387905", "", "1"},
        {" save 99999999999999999999999999", " save 3", "4"},
        {" save -5", "", "1"},
        {" save", " save ", "1"},
        {"  save 9", "\nsave 9", "1"},
        {" 12 save 9", "", "1"},
        {" save 12abc", "", "13"},
    };
    const UserData store = storeWithMoney(100);
    auto out = std::make_shared<Core::CMemoryOutputStream>();
    out->writeInt32(kSaveFormatVersion);
    store.write(out);
    const Bytes bytes = out->bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primaryTail) + " | " + c.secondaryTail);
        TempFolder f;
        savetest::writeFileBytes(f.file("UserData.bin"), bytes);
        savetest::writeFileText(f.file("CheckSum.cs"), checksumText(bytes) + c.primaryTail);
        savetest::writeFileBytes(f.file("UserDataSecondary.bin"), bytes);
        savetest::writeFileText(f.file("CheckSumSecondary.cs"), checksumText(bytes) + c.secondaryTail);
        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        EXPECT_TRUE(log.contains("reading ok"));
        EXPECT_EQ(UserData::getInstance(), store);
        ASSERT_TRUE(UserDataIO::saveUserData(f.path()));
        EXPECT_EQ(savetest::readFileText(f.file("CheckSum.cs")),
                  checksumText(bytes) + " save " + c.expectedNumber);
    }
}

// A save made while the clock was a day ahead (a dual-boot machine before its clock is synced), then
// one after the clock was set right during which the primary's data file could not be replaced: the
// secondary holds the newest store though its file is older. The launch loads it, and the saves after
// it keep it.
TEST_F(UserDataIOTest, TheNewestSaveLoadsAfterTheClockWasSetBackAcrossABlockedSave) {
    saveStore(storeWithMoney(1), folder.path());
    for (const std::string& name : savetest::kSaveFiles) {
        const auto saved = std::filesystem::last_write_time(folder.file(name));
        std::filesystem::last_write_time(folder.file(name), saved + std::chrono::hours(24));
    }
    bool refused = false;
    savefiles::setFileOperationFault([&](const char* operation, const std::string& path) {
        const std::string onto = " -> " + folder.file("UserData.bin");
        const bool ontoPrimary = std::string(operation) == "rename" && path.size() > onto.size() &&
                                 path.compare(path.size() - onto.size(), onto.size(), onto) == 0;
        if (ontoPrimary && !refused) {
            refused = true;
            return EACCES;
        }
        return 0;
    });
    UserData::getInstance() = storeWithMoney(2);
    {
        savetest::LogCapture quiet;
        EXPECT_FALSE(UserDataIO::saveUserData(folder.path()));
    }
    savefiles::setFileOperationFault({});
    ASSERT_TRUE(refused);
    ASSERT_GT(std::filesystem::last_write_time(folder.file("UserData.bin")),
              std::filesystem::last_write_time(folder.file("UserDataSecondary.bin")));

    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(folder.path());
        EXPECT_EQ(loadedMoney(), 2);
        // The save point of that launch writes the store it loaded into both copies.
        ASSERT_TRUE(UserDataIO::saveUserData(folder.path()));
    }
    EXPECT_EQ(savetest::readFileBytes(folder.file("UserData.bin")),
              savetest::readFileBytes(folder.file("UserDataSecondary.bin")));
}

// Whichever copies load, a launch reads each file of the store once: choosing the copy to load and
// loading it share what was read.
TEST_F(UserDataIOTest, ALaunchReadsEachSaveFileOnce) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> prepare;
    };
    const std::vector<Case> cases = {
        {"both copies alike", [](const TempFolder&) {}},
        {"a damaged primary",
         [](const TempFolder& f) { savetest::damageProfileCount(f, "UserData.bin", "CheckSum.cs"); }},
        {"a damaged secondary written after the primary",
         [](const TempFolder& f) {
             savetest::damageProfileCount(f, "UserDataSecondary.bin", "CheckSumSecondary.cs");
             std::filesystem::last_write_time(
                 f.file("UserDataSecondary.bin"),
                 std::filesystem::last_write_time(f.file("UserData.bin")) + std::chrono::seconds(5));
         }},
        {"a newer secondary",
         [](const TempFolder& f) {
             saveCopiesWithMoney(f, 100, 200);
             std::filesystem::last_write_time(
                 f.file("UserDataSecondary.bin"),
                 std::filesystem::last_write_time(f.file("UserData.bin")) + std::chrono::seconds(5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder f;
        saveStore(storeWithMoney(100), f.path());
        c.prepare(f);
        std::map<std::string, int> reads;
        savefiles::setFileOperationObserver([&](const char* operation, const std::string& path) {
            if (std::string(operation) == "read") {
                ++reads[path.substr(f.path().size())];
            }
        });
        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        savefiles::setFileOperationObserver({});
        const std::map<std::string, int> once = {{"CheckSum.cs", 1},
                                                 {"CheckSumSecondary.cs", 1},
                                                 {"UserData.bin", 1},
                                                 {"UserDataSecondary.bin", 1}};
        EXPECT_EQ(reads, once);
    }
}

// While a save replaces a copy's data file, the copy's checksum file holds two checksums, the old
// data's first: the copy then loads with the old data or the new, and with nothing else. A
// checksum file of one number (every finished save, every earlier release) accepts only its own.
TEST_F(UserDataIOTest, ACopyWhoseDataIsBeingReplacedLoadsWithTheOldDataOrTheNew) {
    const auto bytesOf = [](int32_t money) {
        auto out = std::make_shared<Core::CMemoryOutputStream>();
        out->writeInt32(kSaveFormatVersion);
        storeWithMoney(money).write(out);
        return out->bytes();
    };
    const Bytes oldData = bytesOf(100);
    const Bytes newData = bytesOf(200);
    const Bytes otherData = bytesOf(300);
    const std::string oldSum = checksumText(oldData);
    const std::string newSum = checksumText(newData);
    struct Case {
        const char* what;
        std::string checksum;
        const Bytes& data;
        int32_t expectedMoney;  // -1: the copy does not load
    };
    const std::vector<Case> cases = {
        {"both checksums, the old data", oldSum + " " + newSum, oldData, 100},
        {"both checksums, the new data", oldSum + " " + newSum, newData, 200},
        {"both checksums, other data", oldSum + " " + newSum, otherData, -1},
        {"the old checksum alone, the new data", oldSum, newData, -1},
        {"the second number on a line of its own", oldSum + "\n" + newSum, newData, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        savetest::writeFileBytes(folder.file("UserData.bin"), c.data);
        savetest::writeFileText(folder.file("CheckSum.cs"), c.checksum);
        savetest::resetGameState();
        savetest::LogCapture log;
        const bool loads =
            UserDataIO::loadUserFile(folder.file("UserData.bin").c_str(), folder.file("CheckSum.cs").c_str());
        EXPECT_EQ(loads, c.expectedMoney >= 0);
        if (loads) {
            EXPECT_EQ(loadedMoney(), c.expectedMoney);
        }
        // Readers of one number, earlier releases among them, read the old data's.
        EXPECT_EQ(UserDataIO::readChecksumFile(folder.file("CheckSum.cs").c_str()),
                  static_cast<uint32_t>(std::stoul(oldSum)));
    }
}

TEST_F(UserDataIOTest, ACurrentNameWithoutAProfileFallsBackToTheFirstNamedPlayer) {
    struct Case {
        std::vector<std::u16string> names;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {{u"Bob", u"Al", u""}, u"Al"},
        {{u""}, u""},
        {{u"Zed"}, u"Zed"},
    };
    for (const Case& c : cases) {
        TempFolder f;
        UserData store;
        for (const std::u16string& name : c.names) {
            store.profiles[name] = namedProfile(name, 7);
        }
        store.currentUserName = u"Ghost";
        saveStore(store, f.path());
        savetest::resetGameState();
        savetest::LogCapture log;
        UserDataIO::loadUserData(f.path());
        EXPECT_EQ(UserData::getInstance().currentUserName, c.expected);
        EXPECT_EQ(UserData::getInstance().profiles.size(), c.names.size());
        EXPECT_EQ(log.problems.size(), 1u);
    }
}

TEST_F(UserDataIOTest, ANonAsciiNameSurvivesSaveAndLoad) {
    const std::u16string name = widen("Zo\xC3\xAB");
    UserData store;
    store.profiles[name] = namedProfile(name, 3);
    store.profiles[u"Adam"] = namedProfile(u"Adam", 4);
    store.currentUserName = name;
    saveStore(store, folder.path());
    savetest::resetGameState();
    UserDataIO::loadUserData(folder.path());
    EXPECT_TRUE(Settings::getInstance().userExists(name));
    EXPECT_EQ(UserData::getInstance().currentUserName, name);
    EXPECT_EQ(narrow(Settings::getInstance().getCurrentUser().name), "Zo\xC3\xAB");
    std::vector<std::u16string> names;
    Settings::getInstance().getUserNames(names, true);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Adam", name}));
}

TEST_F(UserDataIOTest, ChecksumFilesReadTheirLeadingDecimalNumber) {
    struct Case {
        const char* text;  // null: no file
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"3421780262", 3421780262u},
        {"0", 0},
        {"  42\n", 42},
        {"12abc", 12},
        {"12 34", 12},
        {"abc", 0},
        {"", 0},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0},
        {"99999999999999999999999999999999999999", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("sum.cs");
        std::filesystem::remove(path);
        if (c.text != nullptr) {
            savetest::writeFileText(path, c.text);
        }
        EXPECT_EQ(UserDataIO::readChecksumFile(path.c_str()), c.expected) << (c.text ? c.text : "(missing)");
    }
}

}  // namespace
