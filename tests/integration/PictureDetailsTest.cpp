/*
 * Integration tests of the picture-details popup and of exporting a finished picture as the
 * desktop wallpaper. The fixture gives a fresh player whose current picture is HarborDawn, loads
 * thumbnails and opens a scene; open() builds a PictureDetails from the "ui/GalleryDynamic"
 * description, calls showPicture, puts it in a centred PopupScreenBase and steps two frames.
 * Picture tests then look at the groups found under tags 1, 2 and 3 and at the wallpaper button
 * for each picture state. WallpaperExportTest adds a scratch desktop: a pictures folder, a fake
 * gsettings on its own PATH and other environment variables, which its TearDown restores in
 * reverse order before the base TearDown. Those tests call setAsWallpaper, step frames until the
 * answer is in, and check the written file, the copy, the fake's log and the notice label.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Driver.h"
#include "ScopedEnv.h"
#include "WaitFor.h"
#include "GalleryTestStage.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "nodes/PictureDetails.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Node;

class PictureDetailsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any test builds nodes from the descriptions.
    static void SetUpTestSuite() { gallerytest::useResources("picture-details"); }

    void SetUp() override {
        Profile& profile = gallerytest::freshPlayer("USA");
        // The details in these tests refer to this picture of the "USA" set.
        profile.currentPicture = PictureKey{"USA", "HarborDawn"};
        gallerytest::loadThumbnails("USA");
        scene = gallerytest::openScene();
    }

    void TearDown() override {
        if (HasFailure()) {
            testing::Driver::get().saveScreenshot(testing::Driver::outputPath(
                std::string("PictureDetails_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
        }
        // Settings is rebuilt by the next test's SetUp, so player state does not carry over.
        Settings::destroyInstance();
    }

    // Returns null without building a container if the "PictureDetails" node is not that type, so
    // callers assert on the result.
    PictureDetails* open(const std::string& name) {
        NodeFromJson description("ui/GalleryDynamic");
        auto* details = dynamic_cast<PictureDetails*>(description.createNode("PictureDetails"));
        if (details == nullptr) {
            return nullptr;
        }
        // The picture is chosen before the node is added, so the first stepped frames already draw
        // its content.
        details->showPicture(name);
        container = PopupScreenBase::create();
        container->setPosition(visibleCenter());
        container->addChild(details);
        scene->addChild(container);
        testing::Driver::get().stepFrames(2);
        return details;
    }

    // First RichText among the direct children, or null; the card and the story put theirs there
    // in place of the "description" template.
    static cocos2d::ui::RichText* richIn(Node* group) {
        for (Node* child : group->getChildren()) {
            if (auto* rich = dynamic_cast<cocos2d::ui::RichText*>(child)) {
                return rich;
            }
        }
        return nullptr;
    }

    cocos2d::Scene* scene = nullptr;
    PopupScreenBase* container = nullptr;
};

TEST_F(PictureDetailsTest, APictureBeingRestoredShowsItsCardAndNoWallpaperButton) {
    // State 2 selects the card shown while a picture is being restored.
    gallerytest::picture("HarborDawn").state = 2;
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->getPicture(), "HarborDawn");
    Node* card = details->getChildByTag(2);
    ASSERT_NE(card, nullptr);
    auto* header = dynamic_cast<cocos2d::Label*>(card->getChildByName("header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "Harbor at Dawn");
    EXPECT_TRUE(header->isShadowEnabled());
    // The template gave way to the card.
    EXPECT_EQ(card->getChildByName("description"), nullptr);
    cocos2d::ui::RichText* rich = richIn(card);
    ASSERT_NE(rich, nullptr);
    // Eight lines or more shows the card text was filled in and wrapped, not left as one short
    // line.
    EXPECT_GE(rich->getLineCount(), 8);
    EXPECT_FALSE(details->getChildByTag(3)->isVisible());
    // The thumbnail group's "picture" holds a single node, drawn at 0.85 scale.
    Node* place = details->getChildByTag(1)->getChildByName("picture");
    ASSERT_EQ(place->getChildrenCount(), 1);
    EXPECT_FLOAT_EQ(place->getChildren().at(0)->getScale(), 0.85f);
    auto* wallpaper = dynamic_cast<cocos2d::ui::Button*>(details->getChildByName("setWallpaper"));
    ASSERT_NE(wallpaper, nullptr);
    EXPECT_FALSE(wallpaper->isVisible());
    EXPECT_FALSE(wallpaper->isEnabled());
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("PictureDetails_card.png"));
}

TEST_F(PictureDetailsTest, TheFinishedLookTellsTheStoryAndOffersTheWallpaper) {
    struct Case {
        const char* name;
        int state;
        bool wallpaper;
    };
    // A level that never ended (its description missing, say) shows the story without the button.
    const Case cases[] = {{"finished", 3, true}, {"never ended", 0, false}};
    for (const Case& c : cases) {
        gallerytest::picture("HarborDawn").state = c.state;
        PictureDetails* details = open("HarborDawn");
        ASSERT_NE(details, nullptr);
        // Measured before the switch, since the finished look moves the thumbnail group up by 50.
        const float thumbnailY = details->getChildByTag(1)->getPositionY();
        details->showFinishedPicture();
        EXPECT_FLOAT_EQ(details->getChildByTag(1)->getPositionY(), thumbnailY + 50.0f) << c.name;
        // The card is removed, not just hidden, in the finished look.
        EXPECT_EQ(details->getChildByTag(2), nullptr) << c.name;
        Node* story = details->getChildByTag(3);
        ASSERT_NE(story, nullptr);
        EXPECT_TRUE(story->isVisible()) << c.name;
        EXPECT_EQ(story->getChildByName("description"), nullptr) << c.name;
        cocos2d::ui::RichText* rich = richIn(story);
        ASSERT_NE(rich, nullptr) << c.name;
        auto* wallpaper = dynamic_cast<cocos2d::ui::Button*>(details->getChildByName("setWallpaper"));
        // The button exists only for the finished state; for state 0 it is not there at all.
        EXPECT_EQ(wallpaper != nullptr, c.wallpaper) << c.name;
        if (wallpaper != nullptr) {
            EXPECT_TRUE(wallpaper->isVisible());
            EXPECT_TRUE(wallpaper->isEnabled());
        }
        testing::Driver::get().stepFrames(1);
        testing::Driver::get().saveScreenshot(
            testing::Driver::outputPath(std::string("PictureDetails_story_") + (c.wallpaper ? "a" : "b") + ".png"));
        // Removing the container lets the next round's open() start from a new one; the
        // screenshots are named a and b by case.
        container->removeFromParent();
    }
}

TEST_F(PictureDetailsTest, TheCloseButtonClosesTheContainer) {
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    // Held so the container can still be asked about itself after closing removes it from the
    // scene.
    cocos2d::RefPtr<PopupScreenBase> keep(container);
    Node* close = details->getChildByName("closeGroup")->getChildByName("CloseButton");
    const cocos2d::Size size = close->getContentSize();
    testing::Driver::get().tap(close->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    testing::Driver::get().stepFrames(3);
    // Three frames after the tap the container reports closing and has left its parent.
    EXPECT_TRUE(container->isClosing());
    EXPECT_EQ(container->getParent(), nullptr);
}

// A pictures folder of the player's desktop, a GNOME session, and on a PATH of the test's own a
// gsettings that records what it was asked and keeps what it is told (GNOME's background schema
// only). No real tool, bus or desktop is reached.
class WallpaperExportTest : public PictureDetailsTest {
protected:
    void SetUp() override {
        PictureDetailsTest::SetUp();
        // The scratch folder is emptied first so a copy or log from an earlier run cannot satisfy
        // the checks.
        root = fs::path(testing::Driver::scratchPath("wallpaper"));
        fs::remove_all(root);
        fs::create_directories(root / "config");
        fs::create_directories(root / "Pictures");
        fs::create_directories(root / "bin");
        // One file per key, starting as '' ; the fake answers only for keys that have a file here
        // and exits 1 for any other.
        const fs::path schema = root / "store" / "org.gnome.desktop.background";
        fs::create_directories(schema);
        for (const char* key : {"picture-uri", "picture-options"}) {
            std::ofstream(schema / key) << "''\n";
        }
        // Points the player's pictures folder at root/Pictures, where the copy must land.
        std::ofstream(root / "config" / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << (root / "Pictures").string() << "\"\n";
        // By default, set writes the value ($4) into the key's file ($3), so the store keeps what
        // it was told.
        writeGsettings("printf '%s\\n' \"$4\" > \"$dir/$3\"");
        // PATH holds only the scratch bin, so gsettings resolves to the fake and no other desktop
        // tool is found.
        env.push_back(std::make_unique<testing::ScopedEnv>("PATH", (root / "bin").c_str()));
        env.push_back(std::make_unique<testing::ScopedEnv>("XDG_CONFIG_HOME", (root / "config").c_str()));
        env.push_back(std::make_unique<testing::ScopedEnv>("XDG_CURRENT_DESKTOP", "GNOME"));
        // The bus address names a socket that is never created, so nothing reaches a real session
        // bus.
        env.push_back(std::make_unique<testing::ScopedEnv>(
            "DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str()));
    }

    void TearDown() override {
        // Popping from the back restores the variables in the reverse order they were set, before
        // the base TearDown runs.
        while (!env.empty()) {
            env.pop_back();
        }
        PictureDetailsTest::TearDown();
    }

    // `set` is what the fake does with "gsettings set schema key value".
    void writeGsettings(const std::string& set) {
        // The fake appends its arguments to gsettings.log, then dispatches on $1. For "set
        // org.gnome.desktop.background picture-uri X", $2 picks the schema folder, $3 the key
        // file, and $4 is X.
        const fs::path fake = root / "bin" / "gsettings";
        std::ofstream(fake, std::ios::trunc)
            << "#!/bin/sh\n"
            << "echo \"$@\" >> '" << (root / "gsettings.log").string() << "'\n"
            << "dir='" << (root / "store").string() << "'/\"$2\"\n"
            << "[ -f \"$dir/$3\" ] || { echo \"No such key $3\" >&2; exit 1; }\n"
            << "case \"$1\" in\n"
            << "writable) echo true ;;\n"
            << "get) while IFS= read -r l; do printf '%s\\n' \"$l\"; done < \"$dir/$3\" ;;\n"
            << "set) " << set << " ;;\n"
            << "*) exit 1 ;;\n"
            << "esac\n";
        // owner_all makes the script executable, so it can run as a command found on PATH.
        fs::permissions(fake, fs::perms::owner_all);
    }

    // The desktop's tools answer off the game thread: frames go on until the answer is in.
    static void awaitTheDesktop(PictureDetails* details) {
        // Frames keep stepping until the details stop awaiting, so the answer can be handled on
        // the game's side.
        testing::waitFor(
            "the desktop's answer", [details] { return !details->isAwaitingWallpaper(); },
            [] { testing::Driver::get().stepFrames(1); });
    }

    std::string gsettingsLog() const {
        // An absent log, when gsettings was never run, gives an empty string.
        std::ifstream in(root / "gsettings.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root;
    std::vector<std::unique_ptr<testing::ScopedEnv>> env;
};

TEST_F(WallpaperExportTest, TheRenderedPictureIsWrittenCopiedAndSetAsTheWallpaper) {
    gallerytest::picture("HarborDawn").state = 3;
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    // The file name is built from the picture name alone.
    EXPECT_EQ(PictureDetails::wallpaperFileName("HarborDawn"), "Kestrova_HarborDawn.jpg");
    const fs::path written = fs::path(cocos2d::FileUtils::getInstance()->getWritablePath()) / "Kestrova_HarborDawn.jpg";
    // Removed first so the existence check below proves this call wrote it.
    fs::remove(written);

    ASSERT_TRUE(details->setAsWallpaper());
    awaitTheDesktop(details);
    ASSERT_TRUE(fs::exists(written));
    fs::copy_file(written, testing::Driver::outputPath("WallpaperExport_HarborDawn.jpg"),
                  fs::copy_options::overwrite_existing);
    const fs::path copy = root / "Pictures" / "Kestrova_HarborDawn.jpg";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(written));
    cocos2d::RefPtr<cocos2d::Image> image(cocos2d::Image::create());
    ASSERT_TRUE(image->initWithImageFile(written.string()));
    // The exported image is 1280 by 810, whatever the source picture's own size.
    EXPECT_EQ(image->getWidth(), 1280);
    EXPECT_EQ(image->getHeight(), 810);
    // The picture fills the middle: not the black of an empty render.
    const cocos2d::Color4B middle = image->getPixel(640, 405);
    EXPECT_GT(middle.r + middle.g + middle.b, 30) << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
    // Framed as in the level: gold just outside the middle of each edge of the centred picture,
    // where the wall (green) would show without the frame.
    cocos2d::RefPtr<cocos2d::Image> source(cocos2d::Image::create());
    ASSERT_TRUE(source->initWithImageFile(
        cocos2d::FileUtils::getInstance()->fullPathForFilename("Scenes/USA/HarborDawn/background.jpg")));
    const int halfW = source->getWidth() / 2;
    const int halfH = source->getHeight() / 2;
    const int points[][2] = {
        {640 - halfW - 8, 405}, {640 + halfW + 8, 405}, {640, 405 - halfH - 8}, {640, 405 + halfH + 8}};
    for (const auto& point : points) {
        const cocos2d::Color4B frame = image->getPixel(point[0], point[1]);
        // Red well above blue and above green reads as gold, not the green wall.
        EXPECT_GT(frame.r, frame.b + 50) << point[0] << "," << point[1] << ": " << int(frame.r) << ","
                                         << int(frame.g) << "," << int(frame.b);
        EXPECT_GT(frame.r, frame.g) << point[0] << "," << point[1];
    }
    EXPECT_NE(gsettingsLog().find("picture-uri"), std::string::npos);
    // gsettings was asked for picture-uri with a value naming the copy in the pictures folder.
    EXPECT_NE(gsettingsLog().find(copy.string()), std::string::npos);
    // Taken by the desktop: no notice.
    EXPECT_EQ(details->getChildByName("wallpaperNotice"), nullptr);

    // Again: the same file, overwritten.
    ASSERT_TRUE(details->setAsWallpaper());
    awaitTheDesktop(details);
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(details->getChildByName("wallpaperNotice"), nullptr);
}

TEST_F(WallpaperExportTest, ADesktopThatRefusesTheWallpaperIsToldToThePlayerInOneLine) {
    // The desktop refuses every setting.
    writeGsettings("echo 'The key is not writable' >&2; exit 1");
    gallerytest::picture("HarborDawn").state = 3;
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    // The call still returns true, since the picture is written and copied before the desktop
    // refuses.
    ASSERT_TRUE(details->setAsWallpaper()) << "the picture is still saved";
    awaitTheDesktop(details);
    const fs::path copy = root / "Pictures" / "Kestrova_HarborDawn.jpg";
    EXPECT_TRUE(fs::exists(copy));
    auto* notice = dynamic_cast<cocos2d::Label*>(details->getChildByName("wallpaperNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_NE(notice->getString().find(copy.string()), std::string::npos) << notice->getString();
    // The {path} placeholder of the notice text is replaced by the copy's path.
    EXPECT_EQ(notice->getString().find("{path}"), std::string::npos);
    testing::Driver::get().stepFrames(10);
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("PictureDetails_wallpaper_refused.png"));
    // Asking again shows one notice, not two; it goes after a few seconds.
    ASSERT_TRUE(details->setAsWallpaper());
    awaitTheDesktop(details);
    int notices = 0;
    // Counted by name among direct children, so a second notice added beside the first would show
    // as 2.
    for (Node* child : details->getChildren()) {
        notices += child->getName() == "wallpaperNotice" ? 1 : 0;
    }
    EXPECT_EQ(notices, 1);
    // After 420 more frames the notice is gone.
    testing::Driver::get().stepFrames(7 * 60);
    EXPECT_EQ(details->getChildByName("wallpaperNotice"), nullptr);
}

TEST_F(WallpaperExportTest, UnderXfceGnomesInstalledSettingsAreLeftAloneAndThePlayerIsToldWhereThePictureIs) {
    // GNOME's schemas are installed, as they often are, but Xfce never reads them; its own
    // xfconf-query is not there.
    testing::ScopedEnv xfce("XDG_CURRENT_DESKTOP", "XFCE");
    gallerytest::picture("HarborDawn").state = 3;
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    details->showFinishedPicture();
    ASSERT_TRUE(details->setAsWallpaper());
    awaitTheDesktop(details);
    // Under XFCE the fake is never run at all, so its log stays empty.
    EXPECT_TRUE(gsettingsLog().empty()) << gsettingsLog();
    const fs::path copy = root / "Pictures" / "Kestrova_HarborDawn.jpg";
    EXPECT_TRUE(fs::exists(copy));
    auto* notice = dynamic_cast<cocos2d::Label*>(details->getChildByName("wallpaperNotice"));
    ASSERT_NE(notice, nullptr);
    // The notice names the copy's full path in a single line.
    EXPECT_EQ(notice->getString(),
              "Your desktop did not take the wallpaper. The picture is saved at " + copy.string());
    testing::Driver::get().stepFrames(10);
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("PictureDetails_wallpaper_xfce.png"));
}

// A desktop tool that never answers: the game draws on while it hangs, and the notice comes only once
// the attempt's deadline has passed and the tool was killed.
TEST_F(WallpaperExportTest, AHungDesktopToolNeverStopsTheGameAndTheNoticeComesAfterTheDeadline) {
    const fs::path never = root / "never";
    // Opening a FIFO for reading blocks until a writer opens it, and none ever does, so the fake
    // hangs after writing its pid.
    ASSERT_EQ(::mkfifo(never.c_str(), 0600), 0);
    const fs::path pidFile = root / "hung.pid";
    writeGsettings("echo $$ > '" + pidFile.string() + "'; read x < '" + never.string() + "'");
    gallerytest::picture("HarborDawn").state = 3;
    PictureDetails* details = open("HarborDawn");
    ASSERT_NE(details, nullptr);
    details->showFinishedPicture();
    ASSERT_TRUE(details->setAsWallpaper());

    // A non-empty pid file means the fake has started and written its process id.
    testing::waitFor(
        "the desktop tool to start", [&] { return fs::exists(pidFile) && fs::file_size(pidFile) > 0; },
        [] { testing::Driver::get().stepFrames(1); });
    pid_t tool = 0;
    std::ifstream(pidFile) >> tool;
    ASSERT_GT(tool, 0);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const unsigned int before = director->getTotalFrames();
    testing::Driver::get().stepFrames(30);
    // All 30 frames are drawn while the tool hangs, so the wait does not block the game's frames.
    EXPECT_EQ(director->getTotalFrames(), before + 30);
    // Signal 0 only checks the process exists; 0 means it is still running.
    EXPECT_EQ(::kill(tool, 0), 0) << "the tool still hangs while the game draws";
    EXPECT_TRUE(details->isAwaitingWallpaper());
    EXPECT_EQ(details->getChildByName("wallpaperNotice"), nullptr) << "no answer yet, no notice";

    // Waits past the attempt's deadline until the notice appears.
    testing::waitFor(
        "the notice", [details] { return details->getChildByName("wallpaperNotice") != nullptr; },
        [] { testing::Driver::get().stepFrames(1); });
    // A nonzero result shows the hung process no longer exists when the notice is shown.
    EXPECT_NE(::kill(tool, 0), 0) << "the hung tool was ended before the notice came";
    auto* notice = dynamic_cast<cocos2d::Label*>(details->getChildByName("wallpaperNotice"));
    ASSERT_NE(notice, nullptr);
    const fs::path copy = root / "Pictures" / "Kestrova_HarborDawn.jpg";
    EXPECT_NE(notice->getString().find(copy.string()), std::string::npos) << notice->getString();
    testing::Driver::get().stepFrames(10);
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("PictureDetails_wallpaper_hung_tool.png"));
}

TEST_F(WallpaperExportTest, AMissingPictureFileWritesAndSetsNothing) {
    // Log lines are collected from here until stopCapturingLog, so the missing path can be found
    // among them.
    std::vector<std::string>& log = testing::Driver::get().captureLog();
    PictureDetails* details = open("NoSuchPicture");
    ASSERT_NE(details, nullptr);
    // With no source image, the call reports failure at once and nothing is awaited.
    EXPECT_FALSE(details->setAsWallpaper());
    testing::Driver::get().stopCapturingLog();
    bool logged = false;
    for (const std::string& line : log) {
        // The log must name the exact background path that was looked for.
        logged = logged || line == "picture path = Scenes/USA/NoSuchPicture/background.jpg";
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(fs::exists(fs::path(cocos2d::FileUtils::getInstance()->getWritablePath()) /
                            "Kestrova_NoSuchPicture.jpg"));
    EXPECT_FALSE(fs::exists(root / "Pictures" / "Kestrova_NoSuchPicture.jpg"));
    // No gsettings call was made, so the log file was never created.
    EXPECT_TRUE(gsettingsLog().empty());
}

}  // namespace
