/*
 * Checks that setting the desktop wallpaper talks only to the desktop named in
 * XDG_CURRENT_DESKTOP. It counts the change as taken only when that desktop really keeps the
 * picture. The fixture writes small shell scripts into a private bin folder and points PATH there.
 * Each case first builds the fakes and the stored settings, then names a desktop and calls
 * DesktopServices::setDesktopWallpaper. It then checks the returned flag, the programs recorded in
 * the calls file, the values left under store, and the log lines caught by the sink. A subclass
 * restores the system PATH so the real gsettings runs against GLib's keyfile or memory backend.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "engine/base/Log.h"
#include "engine/services/DesktopServices.h"
#include "services/xdg/CurrentDesktop.h"
#include "services/xdg/GsettingsWallpaper.h"
#include "services/xdg/ToolProcess.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::DesktopServices;
using testing::ScopedEnv;

// Each mode shapes the fake gsettings "set": Works stores the value, Refuses fails with exit 1,
// and Unsaved and Ignores exit 0 without storing. Hangs blocks for good, and Absent writes no tool
// at all.
enum class Gsettings { Absent, Works, Refuses, Unsaved, Ignores, Hangs };
// Refuses makes every "-s" fail, and Slow answers every call, reads included, after a 0.3 s sleep.
enum class Xfconf { Absent, Works, Refuses, Slow };
// KeepsOld reports a different picture on the second desktop, and NotRunning fails with a D-Bus
// ServiceUnknown error.
enum class PlasmaShell { Absent, Works, KeepsOld, NotRunning };

// A desktop made of fake tools on a PATH of the test's own. Each records its arguments (one line per
// call in "calls") and answers as a working or broken desktop would, keeping what it was told in
// files under "store". No real tool, bus or desktop is reached: PATH holds only the fakes, and the
// session bus address leads nowhere.
class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and sibling tests out of each
        // other's folders, and remove_all clears what an earlier crashed run left.
        root = fs::temp_directory_path() / ("kestrova-wallpaper-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "store");
        // A folder name that needs escaping in every form the desktops take.
        fs::create_directories(root / "Bob's Pictures #2");
        image = root / "Bob's Pictures #2" / "Kestrova_HarborDawn.jpg";
        // Only the file's existence matters; an empty or missing image is refused before any tool
        // runs.
        std::ofstream(image) << "jpeg";
        // The address comes from the code under test, so the fakes' stored values are compared
        // with whatever escaping it produces.
        uri = DesktopServices::fileUri(image.string());
        const char* path = std::getenv("PATH");
        // Read before PATH is replaced, so RealGsettingsTest can put the real tools back.
        systemPath = path != nullptr ? path : "";
        env.push_back(std::make_unique<ScopedEnv>("PATH", (root / "bin").c_str()));
        // A socket path that is never created, so any real D-Bus client fails instead of reaching
        // the user's session.
        env.push_back(std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS",
                                                  ("unix:path=" + (root / "no-bus").string()).c_str()));
        // A null value unsets the variable; each ScopedEnv puts the old value back when it is
        // destroyed.
        env.push_back(std::make_unique<ScopedEnv>("DISPLAY", nullptr));
        env.push_back(std::make_unique<ScopedEnv>("GSETTINGS_BACKEND", nullptr));
        // Every log line is kept, and tests count them: a taken wallpaper logs none and a refusal
        // logs exactly one.
        cocos2d::setLogSink([this](cocos2d::LogLevel, const std::string& line) { lines.push_back(line); });
        // Read before any test changes it; TearDown restores it, and the Plasma test uses it as
        // the upper bound for the reply timeout.
        savedLimit = cocos2d::xdg::toolTimeLimit();
    }

    void TearDown() override {
        // The limit and the sink go back first; clearing the sink stops the lambda that captures
        // this from running after the fixture is gone.
        cocos2d::xdg::setToolTimeLimit(savedLimit);
        cocos2d::setLogSink({});
        // Last set, first put back: a variable set twice ends as it was before the test.
        while (!env.empty()) {
            env.pop_back();
        }
        // Removed last, after PATH is restored, so no fake can still be found through it.
        fs::remove_all(root);
    }

    // Pushes a new ScopedEnv on each call, so a loop that names a desktop per case stacks them,
    // and TearDown unwinds them in reverse.
    void desktop(const char* name) {
        env.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", name));
    }

    void tool(const std::string& name, const std::string& body) {
        const fs::path file = root / "bin" / name;
        // Before its body, the script appends one line: its name, then each argument after a
        // space. For example, "set org.mate.background picture-options 'stretched'" becomes
        // "gsettings set org.mate.background picture-options 'stretched'". An argument that holds
        // spaces cannot be told apart from several arguments.
        std::ofstream(file) << "#!/bin/sh\n"
                            << "{ printf '%s' '" << name
                            << "'; for a in \"$@\"; do printf ' %s' \"$a\"; done; "
                            << "printf '\\n'; } >> '" << (root / "calls").string() << "'\n"
                            << body;
        // owner_all replaces the bits written by ofstream so the script can be run.
        fs::permissions(file, fs::perms::owner_all);
    }

    // The installed schemas, each key a file holding its value in GVariant's text form.
    void schema(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
        // A schema is a folder and each key is a file; the fake gsettings answers "No such schema"
        // or "No such key" when either is missing.
        fs::create_directories(root / "store" / "gsettings" / name);
        for (const auto& [key, value] : keys) {
            std::ofstream(root / "store" / "gsettings" / name / key) << value << "\n";
        }
    }
    // Default values from the three families; tests read them back afterwards to prove a schema
    // the desktop does not use was left alone.
    void allBackgroundSchemas() {
        schema("org.gnome.desktop.background",
               {{"picture-uri", "'file:///usr/share/backgrounds/default.png'"},
                {"picture-uri-dark", "'file:///usr/share/backgrounds/dark.png'"},
                {"picture-options", "'zoom'"}});
        schema(
            "org.cinnamon.desktop.background",
            {{"picture-uri", "'file:///usr/share/backgrounds/default.png'"}, {"picture-options", "'zoom'"}});
        schema("org.mate.background",
               {{"picture-filename", "'/usr/share/backgrounds/mate.png'"}, {"picture-options", "'zoom'"}});
    }

    void gsettings(Gsettings mode) {
        std::string set;
        switch (mode) {
            case Gsettings::Absent:
                return;
            case Gsettings::Works:
                // Called as "set SCHEMA KEY VALUE", so $4 is the value, written over the key's
                // file.
                set = "printf '%s\\n' \"$4\" > \"$dir/$3\"";
                break;
            case Gsettings::Refuses:
                set = "printf 'The key is not writable\\n' >&2; exit 1";
                break;
            case Gsettings::Unsaved:
                // What dconf does when it cannot reach its service: the write is lost, the exit clean.
                set =
                    "printf '\\n(process:4242): dconf-WARNING **: 01:28:06.424: failed to commit changes to "
                    "dconf: Cannot autolaunch D-Bus without X11 $DISPLAY\\n' >&2";
                break;
            case Gsettings::Ignores:
                set = ":";  // GLib's memory store: kept in the writer alone, silently
                break;
            case Gsettings::Hangs:
                ::mkfifo((root / "never").c_str(), 0600);
                // A FIFO that nobody opens for writing: the read blocks until the tool is killed.
                set = "read x < '" + (root / "never").string() + "'";
                break;
        }
        // $2 picks the schema folder and $3 the key file; "writable" always says true, "get"
        // prints the stored lines, and "set" runs the mode's command.
        tool("gsettings", "dir='" + (root / "store" / "gsettings").string() + "'/\"$2\"\n" +
                              "[ -d \"$dir\" ] || { printf 'No such schema \"%s\"\\n' \"$2\" >&2; exit 1; }\n"
                              "[ -f \"$dir/$3\" ] || { printf 'No such key \"%s\"\\n' \"$3\" >&2; exit 1; }\n"
                              "case \"$1\" in\n"
                              "writable) echo true ;;\n"
                              "get) while IFS= read -r l; do printf '%s\\n' \"$l\"; done < \"$dir/$3\" ;;\n"
                              "set) " +
                              set +
                              " ;;\n"
                              "*) exit 1 ;;\n"
                              "esac\n");
    }

    // Two monitors, the first with two workspaces; other desktop properties around them.
    const std::vector<std::string> xfceImages = {
        "/backdrop/screen0/monitorVirtual1/workspace0/last-image",
        "/backdrop/screen0/monitorVirtual1/workspace1/last-image",
        "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
    };
    void xfconf(Xfconf mode) {
        if (mode == Xfconf::Absent) {
            return;
        }
        const fs::path store = root / "store" / "xfconf";
        // Non-image properties are listed too; the check on color-style later shows that only
        // last-image properties and their image-style neighbours are written.
        std::string listing =
            "/backdrop/screen0/monitorVirtual1/workspace0/color-style\\n"
            "/desktop-icons/style\\n";
        for (const std::string& image : xfceImages) {
            // Property "/backdrop/screen0/monitorHDMI-1/workspace0/last-image" becomes the file
            // backdrop/screen0/monitorHDMI-1/workspace0/last-image under the store folder.
            fs::create_directories(store / fs::path(image.substr(1)).parent_path());
            std::ofstream(store / image.substr(1)) << "/usr/share/backgrounds/xfce/default.svg\n";
            // Each image starts with image-style 5, so the expected 3 afterwards can only come
            // from a write.
            std::ofstream(store / fs::path(image.substr(1)).replace_filename("image-style")) << "5\n";
            // The "\\n" pairs stay literal in the script, and its printf turns them into newlines
            // when listing.
            listing += image + "\\n" + image.substr(0, image.rfind('/')) + "/image-style\\n";
        }
        const std::string set = mode != Xfconf::Refuses
                                    ? "printf '%s\\n' \"$value\" > \"$file\""
                                    : "printf 'Failed to set property \"%s\"\\n' \"$prop\" >&2; exit 1";
        // A busy settings daemon: every answer takes a while, and every answer comes.
        const std::string delay = mode == Xfconf::Slow ? "/bin/sleep 0.3\n" : "";
        // "-c" and "-t" skip their value, "-p" names the property, "-s" marks a write with its
        // value, and "-l" prints the listing and exits. A read of a property never stored fails
        // the way xfconf-query does.
        tool("xfconf-query",
             delay + "prop=; value=; setting=; listing=\n"
             "while [ $# -gt 0 ]; do\n"
             "  case \"$1\" in\n"
             "    -c|-t) shift ;;\n"
             "    -p) prop=$2; shift ;;\n"
             "    -s) setting=1; value=$2; shift ;;\n"
             "    -l) listing=1 ;;\n"
             "  esac\n"
             "  shift\n"
             "done\n"
             "[ -n \"$listing\" ] && { printf '" +
                 listing +
                 "'; exit 0; }\n"
                 "file='" +
                 store.string() +
                 "'\"$prop\"\n"
                 "if [ -n \"$setting\" ]; then " +
                 set +
                 "; exit 0; fi\n"
                 "[ -f \"$file\" ] || { printf 'Property \"%s\" does not exist\\n' \"$prop\" >&2; exit 1; }\n"
                 "while IFS= read -r l; do printf '%s\\n' \"$l\"; done < \"$file\"\n");
    }

    // The shell answers a script with what its two desktops now hold; the fake takes the address
    // from the script's first line as a working shell would from running it.
    void plasmaClient(const std::string& name, PlasmaShell mode, bool qdbusStyle) {
        std::string body =
            "for last; do :; done\n"
            "u=${last#*var uri = \\\"}; u=${u%%\\\"*}\n";
        // The second desktop either echoes the script's address or, in KeepsOld, a picture that
        // differs from it.
        const std::string second =
            mode == PlasmaShell::KeepsOld ? "file:///usr/share/wallpapers/Next.png" : "$u";
        switch (mode) {
            case PlasmaShell::Absent:
                return;
            case PlasmaShell::NotRunning:
                body +=
                    "printf 'Error org.freedesktop.DBus.Error.ServiceUnknown: The name org.kde.plasmashell "
                    "was "
                    "not provided by any .service files\\n' >&2; exit 1\n";
                break;
            case PlasmaShell::Works:
            case PlasmaShell::KeepsOld:
                body += "printf '%s\\n' \"$u\" > '" + (root / "store" / "plasma-image").string() + "'\n";
                // Both clients report two desktops. qdbus prints the bare string, while dbus-send
                // wraps it in a "method return" header and a quoted string line.
                body += qdbusStyle ? "printf 'wallpapers=[%s %s]\\n' \"$u\" \"" + second + "\"\n"
                                   : "printf 'method return time=1 sender=:1.5 -> destination=:1.9 serial=7 "
                                     "reply_serial=2\\n   string \"wallpapers=[%s %s]\\n\"\\n' \"$u\" \"" +
                                         second + "\"\n";
                break;
        }
        tool(name, body);
    }
    void plasmaApply(bool works) {
        // The failing form still writes to stdout but exits 255, so only the exit status tells the
        // two apart.
        tool("plasma-apply-wallpaperimage",
             works
                 ? "printf 'Successfully set the wallpaper for all desktops to the image %s\\n' \"$1\"\n"
                 : "printf 'An error occurred while attempting to set the Plasma wallpaper\\n'; exit 255\n");
    }

    // A missing file reads as an empty string, and one trailing newline is dropped to match what
    // the fakes write with printf '%s\n'.
    std::string file(const fs::path& relative) const {
        std::ifstream in(root / relative);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    // One entry per tool run, in the order the scripts appended them.
    std::vector<std::string> calls() const {
        std::vector<std::string> all;
        std::ifstream in(root / "calls");
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    }
    // The programs called, each once, in the order of their first call.
    std::string programs() const {
        std::string named;
        for (const std::string& call : calls()) {
            const std::string program = call.substr(0, call.find(' '));
            // Padding both sides with spaces matches whole names only. For example, calls
            // "gsettings get …", "gsettings set …" and "xfconf-query …" give "gsettings
            // xfconf-query".
            if ((" " + named + " ").find(" " + program + " ") == std::string::npos) {
                named += (named.empty() ? "" : " ") + program;
            }
        }
        return named;
    }

    fs::path root;
    std::string systemPath;
    fs::path image;
    std::string uri;
    std::vector<std::string> lines;
    // Owned in push order; popping from the back restores the oldest value last.
    std::vector<std::unique_ptr<ScopedEnv>> env;
    std::chrono::milliseconds savedLimit{};
};

// Cases show that empty entries are skipped ("::XFCE:"), that case is ignored for XFCE, and that
// an unknown first entry gives way to a later known one ("GNOMEish:KDE" is Plasma).
TEST(CurrentDesktopTest, TheFirstKnownEntryOfTheListNamesTheDesktop) {
    using cocos2d::xdg::DesktopFamily;
    struct Case {
        const char* value;
        DesktopFamily family;
    };
    const Case cases[] = {
        {"GNOME", DesktopFamily::Gnome},
        {"ubuntu:GNOME", DesktopFamily::Gnome},
        {"GNOME-Flashback:GNOME", DesktopFamily::Gnome},
        {"Unity:Unity7:ubuntu", DesktopFamily::Gnome},
        {"Budgie:GNOME", DesktopFamily::Gnome},
        {"Pantheon", DesktopFamily::Gnome},
        {"X-Cinnamon", DesktopFamily::Cinnamon},
        {"MATE", DesktopFamily::Mate},
        {"KDE", DesktopFamily::Plasma},
        {"XFCE", DesktopFamily::Xfce},
        {"xfce", DesktopFamily::Xfce},
        {"LXQt", DesktopFamily::Unknown},
        {"openbox", DesktopFamily::Unknown},
        {"", DesktopFamily::Unknown},
        {"GNOMEish:KDE", DesktopFamily::Plasma},
        {"::XFCE:", DesktopFamily::Xfce},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cocos2d::xdg::desktopFamily(c.value), c.family) << c.value;
    }
}

TEST_F(DesktopWallpaperTest, OnlyTheRunningDesktopIsAskedAndOnlyItsTakingCounts) {
    struct Case {
        const char* what;
        const char* desktop;  // null: unset
        Gsettings gsettings;
        bool heldBefore;  // GNOME's key already named our file before this attempt
        Xfconf xfconf;
        PlasmaShell dbusSend;
        PlasmaShell qdbus;
        int plasmaApply;  // -1 absent, 0 fails, 1 works
        bool taken;
        const char* programs;  // called, in order of first call
    };
    // Tools of other desktops are often installed, so "Ubuntu's GNOME" has working xfconf and
    // Plasma fakes, yet only gsettings may run. "GNOME without gsettings" must call nothing, even
    // with fallbacks present.
    const Case cases[] = {
        {"GNOME", "GNOME", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Absent, PlasmaShell::Absent,
         -1, true, "gsettings"},
        {"Ubuntu's GNOME", "ubuntu:GNOME", Gsettings::Works, false, Xfconf::Works, PlasmaShell::Works,
         PlasmaShell::Absent, -1, true, "gsettings"},
        {"Cinnamon", "X-Cinnamon", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Absent,
         PlasmaShell::Absent, -1, true, "gsettings"},
        {"MATE", "MATE", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Absent, PlasmaShell::Absent,
         -1, true, "gsettings"},
        {"GNOME refuses a key that already named the file", "GNOME", Gsettings::Refuses, true, Xfconf::Absent,
         PlasmaShell::Absent, PlasmaShell::Absent, -1, false, "gsettings"},
        {"GNOME's store unreachable while the key already named the file", "GNOME", Gsettings::Unsaved, true,
         Xfconf::Absent, PlasmaShell::Absent, PlasmaShell::Absent, -1, false, "gsettings"},
        {"GNOME's write kept in the writer's memory", "GNOME", Gsettings::Ignores, false, Xfconf::Absent,
         PlasmaShell::Absent, PlasmaShell::Absent, -1, false, "gsettings"},
        {"GNOME without gsettings", "GNOME", Gsettings::Absent, false, Xfconf::Works, PlasmaShell::Works,
         PlasmaShell::Absent, 1, false, ""},
        {"Plasma", "KDE", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Works, PlasmaShell::Works, 1,
         true, "dbus-send"},
        {"Plasma through qdbus", "KDE", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Absent,
         PlasmaShell::Works, 1, true, "qdbus"},
        {"Plasma without a D-Bus client", "KDE", Gsettings::Absent, false, Xfconf::Absent,
         PlasmaShell::Absent, PlasmaShell::Absent, 1, true, "plasma-apply-wallpaperimage"},
        {"Plasma's tool fails", "KDE", Gsettings::Absent, false, Xfconf::Absent, PlasmaShell::Absent,
         PlasmaShell::Absent, 0, false, "plasma-apply-wallpaperimage"},
        {"Plasma's shell not running", "KDE", Gsettings::Works, false, Xfconf::Absent,
         PlasmaShell::NotRunning, PlasmaShell::Works, 1, false, "dbus-send"},
        {"Plasma keeps another picture on one desktop", "KDE", Gsettings::Absent, false, Xfconf::Absent,
         PlasmaShell::KeepsOld, PlasmaShell::Absent, -1, false, "dbus-send"},
        {"Xfce with GNOME's schemas installed", "XFCE", Gsettings::Works, false, Xfconf::Works,
         PlasmaShell::Absent, PlasmaShell::Absent, -1, true, "xfconf-query"},
        {"Xfce without xfconf-query", "XFCE", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Works,
         PlasmaShell::Absent, 1, false, ""},
        {"Xfce refuses the setting", "XFCE", Gsettings::Works, false, Xfconf::Refuses, PlasmaShell::Absent,
         PlasmaShell::Absent, -1, false, "xfconf-query"},
        {"LXQt with GNOME's schemas installed", "LXQt", Gsettings::Works, false, Xfconf::Works,
         PlasmaShell::Works, PlasmaShell::Works, 1, false, ""},
        {"openbox", "openbox", Gsettings::Works, false, Xfconf::Absent, PlasmaShell::Absent,
         PlasmaShell::Absent, -1, false, ""},
        {"no desktop named", nullptr, Gsettings::Works, false, Xfconf::Works, PlasmaShell::Works,
         PlasmaShell::Absent, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds bin and store and drops the calls file, so no fake or record from an
        // earlier case leaks in.
        fs::remove_all(root / "bin");
        fs::remove_all(root / "store");
        fs::remove(root / "calls");
        fs::create_directories(root / "bin");
        fs::create_directories(root / "store");
        allBackgroundSchemas();
        // The key already holds the game's address, so merely reading it back would look like
        // success; the case still expects false because the write itself failed or was lost.
        if (c.heldBefore) {
            std::ofstream(root / "store" / "gsettings" / "org.gnome.desktop.background" / "picture-uri")
                << cocos2d::xdg::gvariantText(uri) << "\n";
        }
        gsettings(c.gsettings);
        xfconf(c.xfconf);
        plasmaClient("dbus-send", c.dbusSend, false);
        plasmaClient("qdbus", c.qdbus, true);
        if (c.plasmaApply >= 0) {
            plasmaApply(c.plasmaApply == 1);
        }
        desktop(c.desktop);
        // Cleared after setup so only this attempt's log lines are counted.
        lines.clear();

        EXPECT_EQ(DesktopServices::setDesktopWallpaper(image.string()), c.taken);
        EXPECT_EQ(programs(), c.programs);
        if (c.taken) {
            // The message is built only when the check fails, that is when lines has an entry.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // The player's notice comes from this outcome; the log says why and where the picture is.
            const std::string line = lines.size() == 1 ? lines[0] : "";
            EXPECT_EQ(lines.size(), 1u);
            // rfind from position 0 returns 0 only when the line starts with the given text.
            EXPECT_EQ(line.rfind("DesktopServices: the desktop did not take the wallpaper (", 0), 0u) << line;
            const std::string savedAt = "; the picture is saved as " + image.string();
            // The size check keeps the compare's start inside the line before testing the suffix.
            EXPECT_TRUE(line.size() > savedAt.size() &&
                        line.compare(line.size() - savedAt.size(), savedAt.size(), savedAt) == 0)
                << line;
        }
    }
}

// Each desktop of the GNOME family writes its own schema; Cinnamon and MATE must leave GNOME's
// keys as they were.
TEST_F(DesktopWallpaperTest, TheGnomeFamilyGetsThePictureStretchedInItsOwnSchemaAlone) {
    struct Case {
        const char* desktop;
        const char* schema;
        const char* pictureKey;
        bool byAddress;
    };
    const Case cases[] = {
        {"ubuntu:GNOME", "org.gnome.desktop.background", "picture-uri", true},
        {"X-Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true},
        {"MATE", "org.mate.background", "picture-filename", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        fs::remove_all(root / "store");
        allBackgroundSchemas();
        gsettings(Gsettings::Works);
        desktop(c.desktop);
        const fs::path store = fs::path("store") / "gsettings";
        // Captured before the call to compare GNOME's key afterwards on the Cinnamon and MATE
        // cases.
        const std::string before = file(store / "org.gnome.desktop.background" / "picture-uri");

        ASSERT_TRUE(DesktopServices::setDesktopWallpaper(image.string()));
        // MATE's picture-filename takes the plain path, while the others take the file address;
        // both go through gvariantText.
        const std::string picture = cocos2d::xdg::gvariantText(c.byAddress ? uri : image.string());
        EXPECT_EQ(file(store / c.schema / c.pictureKey), picture);
        EXPECT_EQ(file(store / c.schema / "picture-options"), "'stretched'");
        if (std::string(c.schema) == "org.gnome.desktop.background") {
            EXPECT_EQ(file(store / c.schema / "picture-uri-dark"), picture) << "dark mode shows it too";
        } else {
            EXPECT_EQ(file(store / "org.gnome.desktop.background" / "picture-uri"), before);
            EXPECT_EQ(file(store / "org.gnome.desktop.background" / "picture-options"), "'zoom'");
        }
    }
    // The path's quote is escaped for gsettings and comes back as itself.
    EXPECT_EQ(cocos2d::xdg::parseGvariantText(cocos2d::xdg::gvariantText(image.string()) + "\n"),
              image.string());
}

TEST_F(DesktopWallpaperTest, WhatGsettingsPrintsIsReadAsTheStringItHolds) {
    using cocos2d::xdg::parseGvariantText;
    struct Case {
        std::string printed;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"'file:///home/bob/a.jpg'\n", "file:///home/bob/a.jpg"},
        {"\"/home/bob/Bob's Pictures/a.jpg\"\n", "/home/bob/Bob's Pictures/a.jpg"},
        {"'it\\'s \\\\ here'", "it's \\ here"},
        {"'a\\nb\\u00e9\\U0001F600'", "a\nb\xc3\xa9\xf0\x9f\x98\x80"},
        {"''\n", ""},
        {"", std::nullopt},
        {"'unterminated\n", std::nullopt},
        {"'two' 'strings'", std::nullopt},
        {"@as []\n", std::nullopt},
        {"'bad \\u12'", std::nullopt},
        {"'\\", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseGvariantText(c.printed), c.value) << c.printed;
    }
    // Everything the game can write reads back as itself, control bytes included.
    const std::string awkward = "/tmp/a'b\\c\"d\ne\tf\x01g";
    EXPECT_EQ(parseGvariantText(cocos2d::xdg::gvariantText(awkward)), awkward);
}

TEST_F(DesktopWallpaperTest, XfceGetsThePictureStretchedOnEveryMonitorAndWorkspace) {
    gsettings(Gsettings::Works);
    allBackgroundSchemas();
    xfconf(Xfconf::Works);
    desktop("XFCE");
    ASSERT_TRUE(DesktopServices::setDesktopWallpaper(image.string()));
    for (const std::string& property : xfceImages) {
        SCOPED_TRACE(property);
        // substr(1) drops the leading slash so the property maps onto its file under the store
        // folder.
        const fs::path stored = fs::path("store") / "xfconf" / property.substr(1);
        EXPECT_EQ(file(stored), image.string());
        // 3 is the value this test expects for a stretched picture.
        EXPECT_EQ(file(fs::path(stored).replace_filename("image-style")), "3");
    }
    // The file is never created, so an empty read means no write reached this property.
    EXPECT_EQ(file(fs::path("store") / "xfconf" / "backdrop/screen0/monitorVirtual1/workspace0/color-style"),
              "");
    // The path goes as one argument, untouched.
    bool passed = false;
    for (const std::string& call : calls()) {
        // Matching the HDMI monitor's property checks that the second monitor is reached, with the
        // flags in the order -c, -p, -s.
        passed =
            passed || call == "xfconf-query -c xfce4-desktop -p " + xfceImages[2] + " -s " + image.string();
    }
    EXPECT_TRUE(passed);
}

// With both clients installed, only dbus-send runs, and only once.
TEST_F(DesktopWallpaperTest, PlasmaRunsOneScriptThatStretchesThePictureOnEveryDesktop) {
    plasmaClient("dbus-send", PlasmaShell::Works, false);
    plasmaClient("qdbus", PlasmaShell::Works, true);
    desktop("KDE");
    ASSERT_TRUE(DesktopServices::setDesktopWallpaper(image.string()));
    EXPECT_EQ(file(fs::path("store") / "plasma-image"), uri);
    const std::vector<std::string> all = calls();
    ASSERT_EQ(all.size(), 1u);
    // The shell may take what is left of the attempt's deadline to answer, no more.
    const std::string client = "dbus-send --session --print-reply --reply-timeout=";
    ASSERT_EQ(all[0].rfind(client, 0), 0u) << all[0];
    // stoll reads the leading digits and stops at the space before --dest.
    const long long replyLimit = std::stoll(all[0].substr(client.size()));
    EXPECT_GT(replyLimit, 0);
    EXPECT_LE(replyLimit, savedLimit.count());
    const std::string expectedRest =
        " --dest=org.kde.plasmashell /PlasmaShell org.kde.PlasmaShell.evaluateScript string:var uri = \"" + uri +
        "\";";
    EXPECT_NE(all[0].find(expectedRest), std::string::npos) << all[0];
    // The script switches each desktop to the image plugin, writes the address and FillMode 0,
    // then reads Image back so the reply shows what each desktop holds.
    for (const char* part :
         {"desktops()", "d.wallpaperPlugin = \"org.kde.image\"",
          "[\"Wallpaper\", \"org.kde.image\", \"General\"]", "d.writeConfig(\"Image\", uri)",
          "d.writeConfig(\"FillMode\", 0)", "d.readConfig(\"Image\")"}) {
        EXPECT_NE(all[0].find(part), std::string::npos) << part;
    }
}

TEST_F(DesktopWallpaperTest, ADesktopToolThatNeverAnswersIsGivenUpOnAndTheNoticeFollows) {
    // With the FIFO read never ending, a 300 ms limit keeps the test short.
    cocos2d::xdg::setToolTimeLimit(std::chrono::milliseconds(300));
    allBackgroundSchemas();
    gsettings(Gsettings::Hangs);
    desktop("GNOME");
    EXPECT_FALSE(DesktopServices::setDesktopWallpaper(image.string()));
    // Given up at the first call that hung: nothing more is asked of a desktop that does not answer.
    EXPECT_EQ(calls().size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    // The single recorded call is the one named here, so picture-options is the first thing set.
    EXPECT_NE(lines[0].find("gsettings set org.gnome.desktop.background picture-options: no answer in time"),
              std::string::npos)
        << lines[0];
}

// Xfce asks its settings daemon 1 + 3 questions per backdrop: a daemon slow to answer each still gets
// the wallpaper set within the attempt's deadline.
TEST_F(DesktopWallpaperTest, ASlowButWorkingSettingsStoreStillTakesTheWallpaper) {
    // Ten calls at 0.3 s each take at least 3 s; this test expects that to fit within the default
    // limit.
    xfconf(Xfconf::Slow);
    desktop("XFCE");
    EXPECT_TRUE(DesktopServices::setDesktopWallpaper(image.string())) << (lines.empty() ? "" : lines[0]);
    for (const std::string& property : xfceImages) {
        EXPECT_EQ(file(fs::path("store") / "xfconf" / property.substr(1)), image.string()) << property;
    }
}

// The tools of one attempt share one deadline: each answers well inside it, but together they run
// past it, and the attempt ends there instead of granting every call its own.
TEST_F(DesktopWallpaperTest, TheToolsOfOneAttemptShareOneDeadline) {
    // With 1000 ms shared, only about three of the 0.3 s answers fit, so fewer than ten calls are
    // recorded before the attempt stops.
    cocos2d::xdg::setToolTimeLimit(std::chrono::milliseconds(1000));
    xfconf(Xfconf::Slow);
    desktop("XFCE");
    EXPECT_FALSE(DesktopServices::setDesktopWallpaper(image.string()));
    // 1 + 3 × 3 = 10 is the full count of calls for the three backdrops.
    EXPECT_LT(calls().size(), 1 + 3 * xfceImages.size());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no answer in time"), std::string::npos) << lines[0];
}

TEST_F(DesktopWallpaperTest, AMissingOrEmptyImageIsRefusedWithItsOwnLine) {
    desktop("GNOME");
    gsettings(Gsettings::Works);
    EXPECT_FALSE(DesktopServices::setDesktopWallpaper(""));
    EXPECT_FALSE(DesktopServices::setDesktopWallpaper((root / "absent.jpg").string()));
    // One line for each refusal; only the second line's text is checked, since the empty path has
    // nothing to show in brackets.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "DesktopServices: no wallpaper image [" + (root / "absent.jpg").string() + "]");
    EXPECT_TRUE(calls().empty());
}

// The real gsettings, with GLib's key-file store in the test's folder standing in for the
// session's: what the desktop would read is read back from there.
class RealGsettingsTest : public DesktopWallpaperTest {
protected:
    void SetUp() override {
        DesktopWallpaperTest::SetUp();
        // Pushed after the base SetUp, so the real tools win and are undone first in TearDown.
        env.push_back(std::make_unique<ScopedEnv>("PATH", systemPath.c_str()));
        // Skips when the system gsettings or GNOME's background schema is absent, so these tests
        // run only where both exist.
        if (std::system("gsettings writable org.gnome.desktop.background picture-uri >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no gsettings with the GNOME background schema here";
        }
        // Points GLib's keyfile store into the test folder, so the user's own settings are not
        // touched.
        env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (root / "config").c_str()));
        desktop("GNOME");
    }

    // Runs the real gsettings and drops every trailing newline; if popen fails the result is
    // empty.
    static std::string get(const std::string& key) {
        const std::string command = "gsettings get org.gnome.desktop.background " + key + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
                out += buffer;
            }
            ::pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
};

TEST_F(RealGsettingsTest, TheDesktopGetsTheEscapedAddressStretched) {
    // Set after the base SetUp unset it, so gsettings writes the keyfile under XDG_CONFIG_HOME.
    env.push_back(std::make_unique<ScopedEnv>("GSETTINGS_BACKEND", "keyfile"));
    EXPECT_TRUE(DesktopServices::setDesktopWallpaper(image.string()));
    EXPECT_TRUE(lines.empty()) << lines.front();
    // The apostrophe, spaces and # in the folder name appear as %27, %20 and %23.
    EXPECT_NE(uri.find("Bob%27s%20Pictures%20%232/"), std::string::npos) << uri;
    EXPECT_EQ(get("picture-uri"), "'" + uri + "'");
    EXPECT_EQ(get("picture-options"), "'stretched'");
}

TEST_F(RealGsettingsTest, ASettingNoOtherProcessCanSeeIsNotTakenForAccepted) {
    // Without a session's store gsettings keeps values in its own memory and still succeeds.
    env.push_back(std::make_unique<ScopedEnv>("GSETTINGS_BACKEND", "memory"));
    // The write succeeds inside gsettings alone, so the code must read back from another process
    // to see that nothing was kept.
    EXPECT_FALSE(DesktopServices::setDesktopWallpaper(image.string()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("did not take the wallpaper"), std::string::npos) << lines[0];
}

}  // namespace
