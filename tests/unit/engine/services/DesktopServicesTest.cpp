/*
 * Tests the desktop helpers: the pictures folder lookup from user-dirs.dirs, file copying into
 * folders that may not exist, and building file URIs. The fixture points HOME at a fresh temporary
 * folder and unsets XDG_CONFIG_HOME, so the lookup reads only files the tests write. Both
 * variables are saved before they change and restored afterwards, unset if they were unset before.
 * Copy failures are observed through a log sink that each case installs and clears.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/services/DesktopServices.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::DesktopServices;

// HOME and XDG_CONFIG_HOME pointed into a fresh folder for each test.
class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kestrova-desktop-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "home" / ".config");
        // Saved before setenv and unsetenv so that TearDown can restore the caller's environment.
        save("HOME");
        save("XDG_CONFIG_HOME");
        setenv("HOME", (root / "home").c_str(), 1);
        // With XDG_CONFIG_HOME unset, the lookup reads HOME/.config.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // The sink is cleared first, so a case that stopped early cannot leave a lambda that
        // points at its dead local vector.
        cocos2d::setLogSink({});
        for (auto& [name, value] : saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        fs::remove_all(root);
    }
    void save(const std::string& name) {
        // The flag keeps "unset" apart from "set to empty", so TearDown restores exactly the state
        // it found.
        const char* v = std::getenv(name.c_str());
        saved.emplace_back(name, std::make_pair(v != nullptr, v ? std::string(v) : std::string()));
    }
    void userDirs(const fs::path& configDir, const std::string& contents) {
        fs::create_directories(configDir);
        std::ofstream(configDir / "user-dirs.dirs") << contents;
    }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path root;
    // Each entry holds a variable name and a pair of whether it was set and its value.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
};

TEST_F(DesktopServicesTest, PicturesFolderComesFromUserDirsElseHomePictures) {
    const std::string home = (root / "home").string();
    struct Case {
        const char* what;
        std::string file;  // "" for no file
        std::string expected;
    };
    const Case cases[] = {
        {"no file", "", home + "/Pictures"},
        {"home-relative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"absolute with a trailing slash", "# comment\nXDG_PICTURES_DIR=\"/srv/pics/\"\n", "/srv/pics"},
        {"relative values are invalid", "XDG_PICTURES_DIR=\"Pictures\"\n", home + "/Pictures"},
        {"only other keys", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Pictures"},
        {"disabled (set to home)", "XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case, so the "no file" case sees none; fs::remove on a
        // missing path just returns false.
        fs::remove(root / "home" / ".config" / "user-dirs.dirs");
        if (!c.file.empty()) {
            userDirs(root / "home" / ".config", c.file);
        }
        EXPECT_EQ(DesktopServices::getPicturesFolder(), c.expected);
    }
    userDirs(root / "xdg", "XDG_PICTURES_DIR=\"/from/xdg\"\n");
    // XDG_CONFIG_HOME, once set, is used instead of HOME/.config.
    setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
    EXPECT_EQ(DesktopServices::getPicturesFolder(), "/from/xdg");
}

TEST_F(DesktopServicesTest, CopyOverwritesAndCreatesAMissingFolder) {
    const fs::path source = root / "wall.jpg";
    std::ofstream(source) << "new";
    const fs::path target = root / "home" / "existing.jpg";
    std::ofstream(target) << "old contents";
    // On success, copyFile returns the destination path.
    EXPECT_EQ(DesktopServices::copyFile(source.string(), target.string()), target.string());
    EXPECT_EQ(readFile(target), "new");

    // A fresh account has no pictures folder yet: it is made, parents and all.
    const fs::path missing = root / "home" / "Pictures" / "Museum" / "wall.jpg";
    EXPECT_EQ(DesktopServices::copyFile(source.string(), missing.string()), missing.string());
    EXPECT_EQ(readFile(missing), "new");
}

TEST_F(DesktopServicesTest, ACopyThatCannotBeMadeGivesNothingAndOneLine) {
    const fs::path source = root / "wall.jpg";
    std::ofstream(source) << "new";
    // A file stands where the folder should be.
    std::ofstream(root / "home" / "Pictures") << "not a folder";
    struct Case {
        const char* what;
        fs::path source;
        fs::path destination;
    };
    const Case cases[] = {
        {"the folder is a file", source, root / "home" / "Pictures" / "wall.jpg"},
        {"below a file", source, root / "home" / "Pictures" / "deeper" / "wall.jpg"},
        {"no source", root / "absent.jpg", root / "home" / "wall.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        cocos2d::setLogSink([&](cocos2d::LogLevel, const std::string& line) { lines.push_back(line); });
        // Failure gives an empty string and exactly one log line, for each of the three cases.
        EXPECT_EQ(DesktopServices::copyFile(c.source.string(), c.destination.string()), "");
        EXPECT_EQ(lines.size(), 1u);
        cocos2d::setLogSink({});
    }
    // The blocking file is left as it was; the failed copies did not replace it.
    EXPECT_EQ(readFile(root / "home" / "Pictures"), "not a folder");
}

// Letters, digits, "-", "_", ".", "~" and "/" pass through. Every other byte becomes %XX in
// uppercase hex, "%" included, so 100% becomes 100%25 and a space becomes %20.
TEST_F(DesktopServicesTest, TheFileAddressEscapesEverythingButUnreservedCharactersAndSlashes) {
    struct Case {
        std::string path;
        std::string uri;
    };
    const Case cases[] = {
        {"/home/ann/Pictures/Kestrova_HarborDawn.jpg", "file:///home/ann/Pictures/Kestrova_HarborDawn.jpg"},
        {"/home/ann/My Pictures/a b.jpg", "file:///home/ann/My%20Pictures/a%20b.jpg"},
        {"/tmp/100%/#1?x=y&z.jpg", "file:///tmp/100%25/%231%3Fx%3Dy%26z.jpg"},
        {"/tmp/it's [a] ~ok-_.jpg", "file:///tmp/it%27s%20%5Ba%5D%20~ok-_.jpg"},
        {"/home/z\xc3\xb6" "e/Bilder/x.jpg", "file:///home/z%C3%B6e/Bilder/x.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopServices::fileUri(c.path), c.uri) << c.path;
    }
}

}  // namespace
