/*
 * Drives the gallery screen on a real director and GL view: each test stages a fresh player with
 * USA opened, builds a GalleryScreen into a new scene, steps frames at 60 per second, and checks
 * the picture list, the input lock, popups, tutorials, saves, logged sound effects and pixels read
 * back from the frame buffer. The fixture starts capturing the log in SetUp, and effects() and
 * screentest::hasLine read it. TearDown switches to another scene and steps a frame before
 * Settings is destroyed. Tests that loop over cases call open() once per case, and each call
 * replaces the running scene with a new gallery's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DebugKeySequence.h"
#include "Driver.h"
#include "FrameWaits.h"
#include "GalleryTestStage.h"
#include "PixelChecks.h"
#include "RunningScreen.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "nodes/MuseumStatistic.h"
#include "nodes/PictureDetails.h"
#include "nodes/PictureFrame.h"
#include "ui/CabinetScreen.h"
#include "ui/ChatScreen.h"
#include "ui/Controls/ScrollViewSnap.h"
#include "ui/EvidenceAddingScreen.h"
#include "ui/GalleryScreen.h"
#include "ui/GameScreen.h"
#include "ui/MapScreen.h"
#include "ui/PopupScreenBase.h"
#include "ui/TutorialScreen.h"

namespace {

using screentest::childOf;

namespace fs = std::filesystem;
using cocos2d::Node;
using cocos2d::Vec2;

// The two USA frames stand 1.2 frame widths apart, the first on the centre.
constexpr float kStep = 340.0f * 1.2f;

// Shared by every test below: the staged player, the gallery under test and the captured log.
class GalleryScreenTest : public ::testing::Test {
protected:
    // The gallery's resources are staged once for the whole suite, not per test.
    static void SetUpTestSuite() { gallerytest::useResources("gallery"); }

    // Each test starts from the same player: USA unlocked and opened, HarborDawn as the current
    // picture, no money.
    void SetUp() override {
        Profile& profile = gallerytest::freshPlayer("USA");
        unlockCountry("USA");
        setCountryState("USA", static_cast<int32_t>(CountryState::Opened));
        profile.currentPicture = PictureKey{"USA", "HarborDawn"};
        // With no money the bar's label reads "$0", as the first test expects.
        profile.money = 0;
        // effects() and the hasLine checks read the captured lines through this pointer.
        log = &testing::Driver::get().captureLog();
    }

    // On failure the frame as it stands is kept as a screenshot named after the test.
    void TearDown() override {
        if (HasFailure()) {
            testing::Driver::get().saveScreenshot(testing::Driver::outputPath(
                std::string("GalleryScreen_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                ".png"));
        }
        testing::Driver::get().stopCapturingLog();
        // The screen goes with its scene (and saves) before the player does.
        gallerytest::openScene();
        // The frame lets the replacement take effect, so the gallery leaves while Settings still
        // exists.
        testing::Driver::get().stepFrames(1);
        // Destroyed last, after the gallery's scene has gone.
        Settings::destroyInstance();
    }

    // Builds the gallery into a scene of its own and makes that the running scene; null when
    // create fails, and then `gallery` is null too and the old scene stays on.
    GalleryScreen* open() {
        cocos2d::Scene* scene = cocos2d::Scene::create();
        gallery = GalleryScreen::create();
        if (gallery == nullptr) {
            return nullptr;
        }
        scene->addChild(gallery);
        cocos2d::Director::getInstance()->replaceScene(scene);
        // Two frames so the new scene is running and the gallery has had its first updates before
        // the test looks.
        testing::Driver::get().stepFrames(2);
        return gallery;
    }

    // Removes every entry of the number, so the screen treats that tutorial as never shown; an
    // absent number leaves the list as it was.
    static void forgetTutorial(int number) {
        std::vector<int32_t>& shown = Settings::getInstance().getCurrentUser().shownTutorials;
        shown.erase(std::remove(shown.begin(), shown.end(), number), shown.end());
    }

    // Only lines that read exactly "playEffect " plus the name count, so the sounds are observed
    // through the log alone.
    int effects(const std::string& name) const {
        return static_cast<int>(std::count(log->begin(), log->end(), "playEffect " + name));
    }

    // 0 when the first picture stands on the centre; -kStep (-408) when the second does.
    float listX() const { return gallery->getPictureList()->getInnerContainerPosition().x; }

    // Replaced by each call of open().
    GalleryScreen* gallery = nullptr;
    std::vector<std::string>* log = nullptr;
};

TEST_F(GalleryScreenTest, TheCountrysPicturesStandInTheListAndTheInputIsFreeOnceItIsBuilt) {
    // A saved position is set before opening, so the log line below shows the gallery took the
    // saved value.
    Settings::getInstance().getCurrentUser().world.countries["USA"].listPosition = -100;
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(gallery->getChildByName("background_1"), nullptr);
    // The background's name comes from the country's name; an unknown country gets an empty name.
    EXPECT_EQ(GalleryScreen::backgroundNameOf("Austria"), "background_7");
    EXPECT_EQ(GalleryScreen::backgroundNameOf("demo"), "");

    std::vector<Node*> items = gallery->getPictureList()->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->getName(), "HarborDawn");
    EXPECT_EQ(items[1]->getName(), "PrairieWind");
    EXPECT_EQ(items[0]->getTag(), 0);
    EXPECT_EQ(items[1]->getTag(), 1);
    // kStep is 340 * 1.2 = 408, the distance between the two frames.
    EXPECT_FLOAT_EQ(items[1]->getPositionX() - items[0]->getPositionX(), kStep);
    // 640 on each side of the frames' span: 640 + 408 + 640 = 1688.
    EXPECT_FLOAT_EQ(gallery->getPictureList()->getInnerContainerSize().width, 640.0f + kStep + 640.0f);
    // In this fresh profile only the first picture is open.
    EXPECT_TRUE(dynamic_cast<PictureFrame*>(items[1])->isLocked());
    EXPECT_TRUE(screentest::hasLine(*log, "list pos restored from saved"));
    EXPECT_FALSE(gallery->isInputLocked());

    Node* ui = gallery->getUiRoot();
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(ui->getChildByName("Statistics")->getChildByName("label"))->getString(),
              "Museum");
    // The bar shows the profile's money, set to 0 in SetUp.
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(ui->getChildByName("progres")->getChildByName("prograsLabel"))
                  ->getString(),
              "$0");
    EXPECT_NE(ui->getChildByName("avatarSprite"), nullptr);
    // The new-evidence marker stays hidden while no evidence has been added.
    EXPECT_FALSE(ui->getChildByName("newEvidancePlace")->isVisible());
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("GalleryScreen_usa.png"));
}

TEST_F(GalleryScreenTest, APlayThatEarnedCentresItsPictureAndFliesACoinToTheBar) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    // PrairieWind played with a gain: the gallery should open centred on it and fly that gain's
    // coin to the bar.
    gallerytest::picture("PrairieWind").state = 1;
    gallerytest::picture("PrairieWind").lastGain = 500;
    gallerytest::picture("PrairieWind").earnedTotal = 500;
    profile.money = 500;
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(screentest::hasLine(*log, "list pos extraPoints"));
    // Centred on the second picture: the list stands one step, -408, to the left.
    EXPECT_FLOAT_EQ(listX(), -kStep);
    // The position is stored as a whole number, here -408.
    EXPECT_EQ(profile.world.countries["USA"].listPosition, static_cast<int32_t>(-kStep));
    // The gain is used up once it has been shown, so a second opening does not fly the coin again.
    EXPECT_EQ(gallerytest::picture("PrairieWind").lastGain, 0);

    // After a third of a second the coin's flight has started, with one sound.
    testing::Driver::get().stepFrames(20);
    EXPECT_EQ(effects("FlyStars"), 1);
    // 150 more frames: the coin has reached the bar, which now shows the money.
    testing::Driver::get().stepFrames(150);
    auto* label = dynamic_cast<cocos2d::Label*>(gallery->getUiRoot()->getChildByName("progres")->getChildByName(
        "prograsLabel"));
    EXPECT_EQ(label->getString(), "$500");
    // The coin is gone once it reached the bar.
    int coins = 0;
    // Counts coins among the UI root's direct children by their name.
    for (Node* child : gallery->getUiRoot()->getChildren()) {
        coins += child->getName() == "OnePictureCoin" ? 1 : 0;
    }
    EXPECT_EQ(coins, 0);
    EXPECT_FALSE(gallery->isInputLocked());
}

TEST_F(GalleryScreenTest, AnUnlockAfterAGainWaitsForTheCoinThenGlidesToTheNewPicture) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    gallerytest::picture("HarborDawn").state = 1;
    gallerytest::picture("HarborDawn").lastGain = 300;
    // An unlock that comes after HarborDawn's gain: the coin goes first and the glide to
    // PrairieWind follows.
    unlockPicture("PrairieWind");
    ASSERT_NE(open(), nullptr);
    // While the coin and the unlock play, input is locked and the list cannot be dragged.
    EXPECT_TRUE(gallery->isInputLocked());
    EXPECT_FALSE(gallery->getPictureList()->isEnabled());
    EXPECT_FLOAT_EQ(listX(), 0.0f);
    auto* frame = dynamic_cast<PictureFrame*>(gallery->getPictureList()->getItems()[1]);
    ASSERT_NE(frame->getChildByName("levelclosed"), nullptr);

    // 116 frames: long enough for the coin and the glide to end.
    testing::Driver::get().stepFrames(72 + 44);
    EXPECT_TRUE(screentest::hasLine(*log, "list pos in UnlockAnimation"));
    EXPECT_TRUE(profile.world.lastUnlockedPicture.empty());
    EXPECT_TRUE(gallery->getPictureList()->isEnabled());
    EXPECT_NEAR(listX(), -kStep, 1.0f);
    // Remembered as the glide ends, truncated.
    EXPECT_NEAR(profile.world.countries["USA"].listPosition, listX(), 1.0f);
    // The glide has ended but the unlock's animation still holds the input.
    EXPECT_TRUE(gallery->isInputLocked());
    // About a second more: the lock mark leaves the frame and the input is free.
    testing::Driver::get().stepFrames(64);
    EXPECT_FALSE(gallery->isInputLocked());
    EXPECT_EQ(frame->getChildByName("levelclosed"), nullptr);
}

TEST_F(GalleryScreenTest, AnUnlockWithoutAGainOpensAtOnceSavesAndKeepsTheSavedPosition) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    unlockPicture("PrairieWind");
    profile.world.countries["USA"].listPosition = -50;
    const fs::path save = fs::path(cocos2d::FileUtils::getInstance()->getWritablePath()) / "UserData.bin";
    // Removed first, so the check below sees a file written by this opening.
    fs::remove(save);
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(screentest::hasLine(*log, "list pos canMoveToLastOpened"));
    EXPECT_TRUE(profile.world.lastUnlockedPicture.empty());
    // The unlock alone writes the save as the gallery opens.
    EXPECT_TRUE(fs::exists(save));
    // With no glide the list stays at the saved -50.
    EXPECT_FLOAT_EQ(listX(), -50.0f);
    EXPECT_FALSE(gallery->isInputLocked());
    // The unlock sound plays once.
    EXPECT_EQ(effects("unlock_picture"), 1);
}

TEST_F(GalleryScreenTest, ASavedPositionOutsideTheListIsBroughtBackOntoIt) {
    // The position comes from the save file; whatever it holds, the pictures stay on screen.
    struct Case {
        int32_t saved;
        bool atStart;
    };
    // Too far right (99999 and 1) must come back to 0; too far left (-99999 and the smallest
    // int32_t) must come back to the list's lowest position.
    const Case cases[] = {{99999, true}, {1, true}, {-99999, false}, {INT32_MIN, false}};
    for (const Case& c : cases) {
        Settings::getInstance().getCurrentUser().world.countries["USA"].listPosition = c.saved;
        ASSERT_NE(open(), nullptr) << c.saved;
        ScrollViewSnap* list = gallery->getPictureList();
        // The lowest position puts the list's right end at the view's right edge; never above 0
        // for a list shorter than the view.
        const float lowest =
            std::min(0.0f, list->getContentSize().width - list->getInnerContainerSize().width);
        EXPECT_FLOAT_EQ(listX(), c.atStart ? 0.0f : lowest) << c.saved;
        // Guards the cases: with lowest at 0 both kinds of case would expect the same value.
        EXPECT_LT(lowest, 0.0f) << "the list should be longer than the screen";
    }
}

TEST_F(GalleryScreenTest, TappingPicturesOpensDetailsOrExplainsTheLock) {
    // Tutorial 12 must be unshown so tapping the locked picture shows it.
    forgetTutorial(12);
    gallerytest::picture("HarborDawn").state = 1;
    ASSERT_NE(open(), nullptr);
    std::vector<Node*> items = gallery->getPictureList()->getItems();

    // items[1] is the locked PrairieWind: the first tap explains the lock with tutorial 12.
    gallery->onPictureTapped(gallery->getPictureList(), items[1]);
    TutorialScreen* tutorial = childOf<TutorialScreen>(gallery);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTutorialId(), 12);
    tutorial->removeFromParent();
    // Once shown, the tutorial does not return, and a locked picture opens no details.
    gallery->onPictureTapped(gallery->getPictureList(), items[1]);
    EXPECT_EQ(childOf<TutorialScreen>(gallery), nullptr);
    EXPECT_EQ(childOf<PopupScreenBase>(gallery), nullptr);

    // A picture with a level that is not finished offers Play.
    gallery->onPictureTapped(gallery->getPictureList(), items[0]);
    // The details come inside a popup container that is a child of the gallery.
    PopupScreenBase* container = childOf<PopupScreenBase>(gallery);
    ASSERT_NE(container, nullptr);
    auto* details = childOf<PictureDetails>(container);
    ASSERT_NE(details, nullptr);
    EXPECT_NE(details->getChildByName("Play"), nullptr);
    // Tapping a picture makes it the player's current picture.
    EXPECT_EQ(Settings::getInstance().getCurrentUser().currentPicture, (PictureKey{"USA", "HarborDawn"}));
    // The details container leaves the input as it was.
    EXPECT_FALSE(gallery->isInputLocked());
    container->removeFromParent();

    // A finished one shows its story instead.
    gallerytest::picture("HarborDawn").finished = true;
    // Same picture, now marked finished: the details drop Play and offer the story and the
    // wallpaper.
    gallery->onPictureTapped(gallery->getPictureList(), items[0]);
    details = childOf<PictureDetails>(childOf<PopupScreenBase>(gallery));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->getChildByName("Play"), nullptr);
    // The test only checks the tags here: 2 absent, 3 present and visible.
    EXPECT_EQ(details->getChildByTag(2), nullptr);
    EXPECT_TRUE(details->getChildByTag(3)->isVisible());
    EXPECT_NE(details->getChildByName("setWallpaper"), nullptr);
}

TEST_F(GalleryScreenTest, TheStatisticsPanelHoldsTheInputUntilItCloses) {
    ASSERT_NE(open(), nullptr);
    // A null sender, as the button would pass; the panel opens in a container of its own.
    gallery->onStatisticsButton(nullptr);
    PopupScreenBase* container = childOf<PopupScreenBase>(gallery);
    ASSERT_NE(container, nullptr);
    auto* panel = childOf<MuseumStatistic>(container);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(gallery->isInputLocked());
    // Locked: a second press and the other buttons do nothing.
    gallery->onStatisticsButton(nullptr);
    // Neither this press nor the one above has any effect while the panel holds the input.
    gallery->onMapButton(nullptr);
    // Only one container may stand among the gallery's direct children.
    int containers = 0;
    for (Node* child : gallery->getChildren()) {
        containers += dynamic_cast<PopupScreenBase*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(containers, 1);
    // Two frames later the gallery's scene is still running, so the map button did not start a
    // fade.
    testing::Driver::get().stepFrames(2);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), gallery->getParent());
    panel->onClose();
    EXPECT_FALSE(gallery->isInputLocked());
}

TEST_F(GalleryScreenTest, TheArrowsStepThroughTheListEvenWhileInputIsLocked) {
    ASSERT_NE(open(), nullptr);
    // Half a second for the list to settle on its first picture.
    testing::Driver::get().stepFrames(30);
    ASSERT_EQ(gallery->getPictureList()->getCurrentIndex(), 0);
    // At the first picture a left arrow has nowhere to go and makes no sound.
    gallery->onArrowLeft(nullptr);
    EXPECT_EQ(effects("gallery_scroll"), 0);
    // Locks the input as a popup would; the arrows must still work.
    gallery->showPopup(false);
    ASSERT_TRUE(gallery->isInputLocked());
    // Right from index 0 plays the scroll sound and, after a second, stands at index 1.
    gallery->onArrowRight(nullptr);
    EXPECT_EQ(effects("gallery_scroll"), 1);
    testing::Driver::get().stepFrames(60);
    EXPECT_EQ(gallery->getPictureList()->getCurrentIndex(), 1);
    // At the last picture, right does nothing; left then scrolls back with the second sound.
    gallery->onArrowRight(nullptr);
    EXPECT_EQ(effects("gallery_scroll"), 1);
    gallery->onArrowLeft(nullptr);
    EXPECT_EQ(effects("gallery_scroll"), 2);
}

// Relative luminance of a screen colour (sRGB).
double luminance(const cocos2d::Color4B& c) {
    // Each channel is brought from sRGB to linear light, then weighted: 255 gives 1.0, 128 gives
    // about 0.216.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The WCAG contrast ratio of two luminances: white against black is 1.05 / 0.05 = 21.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(GalleryScreenTest, TheArrowButtonsStandOutFromEveryWallAtTheirFaintOpacity) {
    // One wall per country; every wall must leave both arrows readable.
    const char* const countries[] = {"USA", "UnitedKingdom", "France", "Netherlands", "Ukraine", "Spain", "Austria"};
    for (const char* country : countries) {
        SCOPED_TRACE(country);
        // The current picture's country picks the wall the gallery opens on.
        Settings::getInstance().getCurrentUser().currentPicture = PictureKey{country, ""};
        ASSERT_NE(open(), nullptr);
        // Half a second so the list and the arrows have settled.
        testing::Driver::get().stepFrames(30);
        testing::Driver::get().saveScreenshot(
            testing::Driver::outputPath(std::string("GalleryScreen_arrows_") + country + ".png"));
        for (const char* name : {"Arrow_left", "Arrow_right"}) {
            SCOPED_TRACE(name);
            Node* arrow = gallery->getUiRoot()->getChildByName(name);
            ASSERT_NE(arrow, nullptr);
            // 75 of 255, the faint opacity this test is about.
            EXPECT_EQ(arrow->getOpacity(), 75);
            const cocos2d::Size size = arrow->getContentSize();
            const Vec2 low = arrow->convertToWorldSpace(Vec2(0, 0));
            // readPixels takes rectangles from the window's top-left, so the y of the node's
            // bottom-left corner is flipped in the 810-high window.
            const cocos2d::Rect box(low.x, 810.0f - low.y - size.height, size.width, size.height);
            // One reading with the arrow drawn, then one with it hidden for a frame, of the same
            // box: the second is the wall beneath it.
            cocos2d::RefPtr<cocos2d::Image> shown = testing::Driver::get().readPixels(box);
            arrow->setVisible(false);
            testing::Driver::get().stepFrames(1);
            cocos2d::RefPtr<cocos2d::Image> wall = testing::Driver::get().readPixels(box);
            arrow->setVisible(true);
            testing::Driver::get().stepFrames(1);
            // Checked after the arrow is visible again so a failed read does not leave it hidden.
            ASSERT_TRUE(shown && wall);
            // Around the middle of the button: its face (a ring between the glyph and the rim) and its
            // glyph (the darkest tenth of the inner disc), each against the wall under them.
            const double cx = size.width / 2.0, cy = size.height / 2.0, r = std::min(size.width, size.height) / 2.0;
            double faceLum = 0, faceWall = 0;
            int faceCount = 0;
            std::vector<double> inner;
            for (int y = 0; y < shown->getHeight(); ++y) {
                for (int x = 0; x < shown->getWidth(); ++x) {
                    // Distance from the button's centre in radii. 0.62 to 0.8 is the face, under
                    // 0.5 the inner disc; the rest, the rim and the edge of the glyph, is left
                    // out.
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                    if (d >= 0.62 && d <= 0.8) {
                        faceLum += luminance(shown->getPixel(x, y));
                        faceWall += luminance(wall->getPixel(x, y));
                        ++faceCount;
                    } else if (d < 0.5) {
                        inner.push_back(luminance(shown->getPixel(x, y)));
                    }
                }
            }
            // A box too small for any face pixel would make the means below divide by zero.
            ASSERT_GT(faceCount, 0);
            faceLum /= faceCount;
            faceWall /= faceCount;
            std::sort(inner.begin(), inner.end());
            // The tenth-darkest pixel of the sorted disc: with 200 pixels, index 20. This ignores
            // a few stray dark pixels but still finds the glyph.
            const double glyph = inner[inner.size() / 10];
            // At this opacity even white shows at under 3:1 against a dark wall. A raised face clearly
            // lighter than its wall, with a glyph clearly darker than the face, still reads as a button;
            // a face no lighter than the wall, with a dim glyph, reads as one that is switched off.
            EXPECT_GE(faceLum / faceWall, 1.4) << "the face does not stand off the wall";
            EXPECT_GE(contrast(faceLum, glyph), 1.7) << "the chevron does not stand out from the face";
        }
        gallerytest::openScene();
    }
}

// How far two screen colours lie apart, channel by channel.
int colourDistance(const cocos2d::Color4B& a, const cocos2d::Color4B& b) {
    // Ranges 0 to 765; pure red against pure blue gives 255 + 0 + 255 = 510.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(GalleryScreenTest, EveryThumbnailFillsItsFramesOpening) {
    // Every country's frames are checked, for their frame styles differ.
    const char* const countries[] = {"USA", "UnitedKingdom", "France", "Netherlands", "Ukraine", "Spain", "Austria"};
    testing::Driver& driver = testing::Driver::get();
    for (const char* country : countries) {
        SCOPED_TRACE(country);
        Settings::getInstance().getCurrentUser().currentPicture = PictureKey{country, ""};
        ASSERT_NE(open(), nullptr);
        driver.stepFrames(30);
        const std::vector<Node*> items = gallery->getPictureList()->getItems();
        ASSERT_FALSE(items.empty());
        // Counts the frames fully on screen that were checked.
        int looked = 0;
        for (Node* item : items) {
            SCOPED_TRACE(item->getName());
            Node* art = item->getChildByName("frame");
            Node* thumbnail = item->getChildByName("iconPlace");
            ASSERT_TRUE(art != nullptr && thumbnail != nullptr);
            // The frame's picture of the country's style, the one the frame shows.
            Node* style = nullptr;
            // If several children are visible, the last one wins.
            for (Node* picture : art->getChildren()) {
                style = picture->isVisible() ? picture : style;
            }
            ASSERT_NE(style, nullptr);
            const cocos2d::Size size = style->getContentSize();
            const Vec2 low = style->convertToWorldSpace(Vec2(0, 0));
            const Vec2 high = style->convertToWorldSpace(Vec2(size.width, size.height));
            // A frame partly outside the 1280-wide window cannot be read whole, so it is skipped.
            if (low.x < 0.0f || high.x > 1280.0f) {
                continue;
            }
            ++looked;
            // Only the frame and the thumbnail, over a backing of one colour and then of another: where
            // the backing shows through the frame is its opening, where it shows past the thumbnail too
            // the wall would. The lock and the marks, which may lie over the picture, are left out.
            std::vector<Node*> others;
            // Remembered so each is shown again after the four readings.
            for (Node* child : item->getChildren()) {
                if (child != art && child != thumbnail && child->isVisible()) {
                    others.push_back(child);
                    child->setVisible(false);
                }
            }
            // A full-window layer behind the item, at z -1; its colour is switched between the
            // readings.
            auto* backing = cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255), 1280, 810);
            item->addChild(backing, -1);
            backing->setPosition(item->convertToNodeSpace(Vec2(0, 0)));
            // Rounded outwards so the box holds every pixel the frame covers.
            const cocos2d::Rect box(std::floor(low.x), std::floor(810.0f - high.y), std::ceil(high.x - low.x),
                                    std::ceil(high.y - low.y));
            // Each shot sets the backing and the thumbnail, draws one frame and reads the box.
            auto shot = [&](const cocos2d::Color3B& colour, bool withThumbnail) {
                backing->setColor(colour);
                thumbnail->setVisible(withThumbnail);
                driver.stepFrames(1);
                return driver.readPixels(box);
            };
            const cocos2d::Color3B red(255, 0, 0);
            const cocos2d::Color3B blue(0, 0, 255);
            // Without the thumbnail, pixels that change between red and blue are where the frame
            // lets the backing through; with it, they are gaps beside the picture.
            cocos2d::RefPtr<cocos2d::Image> frameOnRed = shot(red, false);
            cocos2d::RefPtr<cocos2d::Image> frameOnBlue = shot(blue, false);
            cocos2d::RefPtr<cocos2d::Image> pictureOnRed = shot(red, true);
            cocos2d::RefPtr<cocos2d::Image> pictureOnBlue = shot(blue, true);
            backing->removeFromParent();
            for (Node* child : others) {
                child->setVisible(true);
            }
            // Checked after the restore so a failed read leaves the item as it was.
            ASSERT_TRUE(frameOnRed && frameOnBlue && pictureOnRed && pictureOnBlue);
            const int w = frameOnRed->getWidth();
            const int h = frameOnRed->getHeight();
            // The opening: the region round the middle where the frame lets the backing through.
            std::vector<bool> opening(static_cast<size_t>(w * h), false);
            // A flood fill from the box's middle over pixels that differ by more than 60 between
            // the red and blue shots. The visited marks stop it from pushing a pixel twice.
            std::vector<std::pair<int, int>> open = {{w / 2, h / 2}};
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                if (x < 0 || y < 0 || x >= w || y >= h || opening[static_cast<size_t>(y * w + x)] ||
                    colourDistance(frameOnRed->getPixel(x, y), frameOnBlue->getPixel(x, y)) <= 60) {
                    continue;
                }
                opening[static_cast<size_t>(y * w + x)] = true;
                open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
            }
            // The opening's bounding box; if the fill found nothing, top stays at h and the check
            // below fails.
            int top = h, bottom = -1, left = w, right = -1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (opening[static_cast<size_t>(y * w + x)]) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            // Over 100 pixels each way, so a tiny hole at the middle is not taken for the opening.
            ASSERT_TRUE(bottom - top > 100 && right - left > 100) << "no opening in the frame";
            // An opening that reaches the box's edge means the fill leaked round the frame.
            ASSERT_TRUE(top > 0 && left > 0 && bottom < h - 1 && right < w - 1) << "the frame is open to its edge";
            // Every row and every column of the opening shows the picture, and nothing behind it, but for
            // the opening's outermost points, where the frame's edge is smoothed.
            std::vector<int> rowGaps(static_cast<size_t>(h), 0);
            // Per row and per column, how many pixels of the opening still show the backing
            // through the thumbnail.
            std::vector<int> columnGaps(static_cast<size_t>(w), 0);
            // The opening's outermost rows and columns are skipped, where the frame's smoothed
            // edge blends into the backing.
            for (int y = top + 1; y < bottom; ++y) {
                for (int x = left + 1; x < right; ++x) {
                    if (opening[static_cast<size_t>(y * w + x)] &&
                        colourDistance(pictureOnRed->getPixel(x, y), pictureOnBlue->getPixel(x, y)) > 6) {
                        ++rowGaps[static_cast<size_t>(y)];
                        ++columnGaps[static_cast<size_t>(x)];
                    }
                }
            }
            // The lines, counted from the opening's top or left edge, where something behind shows.
            auto gapLines = [](const std::vector<int>& gaps, int first, int last) {
                // Runs of lines with a gap, as offsets from the opening's first line: gaps on
                // top+3, top+4, top+5 and top+9 read "3-5 9". Empty when there are none.
                std::string lines;
                for (int i = first + 1; i < last; ++i) {
                    if (gaps[static_cast<size_t>(i)] == 0) {
                        continue;
                    }
                    int end = i;
                    // Extends the run while the next line also has a gap, stopping short of the
                    // last line.
                    while (end + 1 < last && gaps[static_cast<size_t>(end + 1)] > 0) {
                        ++end;
                    }
                    lines += (lines.empty() ? "" : " ") + std::to_string(i - first) +
                             (end > i ? "-" + std::to_string(end - first) : "");
                    i = end;
                }
                return lines;
            };
            // The message gives the opening's size so the listed lines can be placed within it.
            EXPECT_EQ(gapLines(rowGaps, top, bottom), "")
                << "rows of the opening's " << bottom - top + 1 << " show what lies behind the picture";
            EXPECT_EQ(gapLines(columnGaps, left, right), "")
                << "columns of the opening's " << right - left + 1 << " show what lies behind the picture";
        }
        EXPECT_GE(looked, 1) << "no frame in sight";
        // On a failure the later countries are not checked, and this country's gallery stays up
        // for the screenshot.
        if (HasFailure()) {
            driver.saveScreenshot(
                testing::Driver::outputPath(std::string("GalleryScreen_thumbnails_") + country + ".png"));
            return;
        }
        // A fresh scene between countries, so the next opening starts from another screen.
        gallerytest::openScene();
    }
}

// One piece of new evidence: its popup comes up as the gallery opens, with its sound, and locks
// the input.
TEST_F(GalleryScreenTest, NewEvidenceComesUpFirstAndTheCabinetMarkerAfterIt) {
    Settings::getInstance().addEvidence("ticket");
    ASSERT_NE(open(), nullptr);
    EvidenceAddingScreen* popup = childOf<EvidenceAddingScreen>(gallery);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(effects("Message1"), 1);
    EXPECT_TRUE(gallery->isInputLocked());
    // 181 frames, just over 3 s, by which time the popup takes a click.
    testing::Driver::get().stepFrames(181);
    // The tap sends the evidence off; about a second later it is gone and the cabinet's marker
    // shows.
    testing::Driver::get().tap(Vec2(640, 300));
    testing::Driver::get().stepFrames(65);
    EXPECT_FALSE(gallery->isInputLocked());
    EXPECT_TRUE(gallery->getUiRoot()->getChildByName("newEvidancePlace")->isVisible());
    EXPECT_EQ(childOf<EvidenceAddingScreen>(gallery), nullptr);
}

TEST_F(GalleryScreenTest, TheCuratorSpeaksOnlyOnceTheMoneyPassesTheGoal) {
    struct Case {
        const char* name;
        int aboveGoal;
        bool tutorialShownBefore;
        bool chat;
        bool bounce;
    };
    // Money equal to the goal does not count: only money above it does.
    const Case cases[] = {
        {"money equal to the goal", 0, false, false, false},
        {"one above, first time", 1, false, true, false},
        {"one above, already told", 1, true, false, true},
    };
    for (const Case& c : cases) {
        Profile& profile = Settings::getInstance().getCurrentUser();
        // The goal is read from the profile, so the money sits exactly 0 or 1 above it.
        profile.money = profile.collectionGoal + c.aboveGoal;
        if (c.tutorialShownBefore) {
            // Tutorial 15 counts as already told: then the statistics button bounces instead of
            // the chat opening.
            profile.shownTutorials.push_back(15);
        } else {
            forgetTutorial(15);
        }
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(gallery->isGoalReached(), c.aboveGoal > 0) << c.name;
        Node* chatPlace = gallery->getUiRoot()->getChildByName("chat_place");
        EXPECT_EQ(childOf<ChatScreen>(chatPlace) != nullptr, c.chat) << c.name;
        EXPECT_EQ(gallery->isInputLocked(), c.chat) << c.name;
        Node* button = gallery->getUiRoot()->getChildByName("Statistics")->getChildByName("btn");
        // The bounce is seen as actions running on the button.
        EXPECT_EQ(button->getNumberOfRunningActions() > 0, c.bounce) << c.name;
        if (c.bounce) {
            // Opening the statistic stops the bounce where the button belongs.
            gallery->onStatisticsButton(nullptr);
            // Stopped at once and put back where the gallery places it.
            EXPECT_EQ(button->getNumberOfRunningActions(), 0);
            EXPECT_EQ(button->getPosition(), gallery->getStatisticsButtonPosition());
        }
    }
}

TEST_F(GalleryScreenTest, APurchaseThatUnlocksNothingWithEveryEvidenceFoundSetsTheCageFlag) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    for (const char* item : {"ticket", "letter", "key", "compass", "brooch", "photo", "map", "seal", "ring", "glove",
                             "button", "feather", "stamp"}) {
        Settings::getInstance().addEvidence(item);
    }
    // Leaves no evidence counted as newest as the gallery opens.
    profile.newestEvidence.clear();
    ASSERT_TRUE(hasAllEvidence());
    ASSERT_NE(open(), nullptr);
    // Only a purchase that unlocked nothing sets the cage flag; the other two results leave it as
    // it was.
    gallery->onMuseumResult(MuseumStatistic::kNothingPaid);
    EXPECT_FALSE(profile.cageUnlocked);
    gallery->onMuseumResult(MuseumStatistic::kPaidAndUnlocked);
    EXPECT_FALSE(profile.cageUnlocked);
    gallery->onMuseumResult(MuseumStatistic::kPaidNothingUnlocked);
    EXPECT_TRUE(profile.cageUnlocked);
}

// The cage is due only with all 13 evidence found, every country completed and the ending not yet
// played.
TEST_F(GalleryScreenTest, AFinishedGameLeadsFromTheListIntoTheCageUntilTheEndingHasPlayed) {
    const char* const items[] = {"ticket", "letter", "key",   "compass", "brooch",  "photo", "map",
                                 "seal",   "ring",   "glove", "button",  "feather", "stamp"};
    struct Case {
        const char* name;
        size_t evidenceFound;
        bool everyCountryCompleted;
        bool endingPlayed;
        bool cageFlagBefore;
        bool leadsIntoTheCage;
    };
    // The cage flag alone does not lead into the cage, as the last case shows.
    const Case cases[] = {
        {"the game is finished", 13, true, false, false, true},
        {"finished, the flag saved by a purchase", 13, true, false, true, true},
        {"the ending has played", 13, true, true, true, false},
        {"one evidence missing", 12, true, false, false, false},
        {"a country still to buy", 13, false, false, true, false},
    };
    for (const Case& c : cases) {
        Profile& profile = Settings::getInstance().getCurrentUser();
        // Evidence is rebuilt per case: the first evidenceFound items, each marked seen.
        profile.evidence.entries.clear();
        for (size_t i = 0; i < c.evidenceFound; ++i) {
            profile.evidence.entries[items[i]] = {items[i], static_cast<int32_t>(EvidenceState::Seen)};
        }
        // Every country completed, then USA put back to opened when the case needs a country still
        // to buy.
        for (auto& [path, record] : profile.world.countries) {
            record.state = static_cast<int32_t>(CountryState::Completed);
        }
        if (!c.everyCountryCompleted) {
            setCountryState("USA", static_cast<int32_t>(CountryState::Opened));
        }
        std::vector<int32_t>& shown = profile.shownTutorials;
        // The ending's marker is removed in every case and set again only where the ending has
        // played.
        shown.erase(std::remove(shown.begin(), shown.end(), Profile::kEndingPlayedMarker), shown.end());
        if (c.endingPlayed) {
            profile.markEndingPlayed();
        }
        profile.cageUnlocked = c.cageFlagBefore;
        // The static check is made before opening, from the profile alone.
        EXPECT_EQ(GalleryScreen::isEndingDue(), c.leadsIntoTheCage) << c.name;

        ASSERT_NE(open(), nullptr) << c.name;
        EXPECT_EQ(gallery->isInputLocked(), c.leadsIntoTheCage) << c.name;
        // 72 frames for the fade to the cabinet, if one starts.
        testing::Driver::get().stepFrames(72);
        cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr) << c.name;
        auto* cabinet = childOf<CabinetScreen>(running);
        EXPECT_EQ(cabinet != nullptr && cabinet->isCageDue(), c.leadsIntoTheCage) << c.name;
        EXPECT_EQ(childOf<GalleryScreen>(running) != nullptr, !c.leadsIntoTheCage) << c.name;
        // Leading into the cage sets the flag; a flag already set is kept.
        EXPECT_EQ(profile.cageUnlocked, c.cageFlagBefore || c.leadsIntoTheCage) << c.name;
    }
}

// Paying for USA's collection brings the progress chat; closing it shows the new-country marker.
TEST_F(GalleryScreenTest, AMuseumResultBringsTheProgressChatAndItsCloseTheNewCountryMarker) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    profile.money = getCollectionPrice("USA");
    ASSERT_NE(open(), nullptr);
    // Money equal to the price is enough for the purchase to complete.
    ASSERT_TRUE(MuseumStatistic::completeCollection());
    gallery->onMuseumResult(MuseumStatistic::kPaidAndUnlocked);
    ChatScreen* chat = childOf<ChatScreen>(gallery->getUiRoot()->getChildByName("chat_place"));
    ASSERT_NE(chat, nullptr);
    // A bought collection hides the bar.
    EXPECT_FALSE(gallery->getUiRoot()->getChildByName("progres")->isVisible());
    // Called as the chat's close would call it.
    gallery->onProgressChatClosed();
    EXPECT_TRUE(gallery->getUiRoot()->getChildByName("newCountryNotification")->isVisible());
    EXPECT_FALSE(gallery->isInputLocked());
}

// Whether one of the gallery's containers holds the museum statistic.
bool museumShown(GalleryScreen* gallery) {
    // Looks through the gallery's direct children for a container holding the museum statistic.
    for (Node* child : gallery->getChildren()) {
        if (dynamic_cast<PopupScreenBase*>(child) != nullptr && childOf<MuseumStatistic>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

// The middle of a node on the screen.
Vec2 middleOf(const Node* node) {
    // The centre of the node's content box, in world coordinates as the driver's tap takes them.
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// The colour at a point with the given nodes shown and with them hidden, the clock standing still.
std::pair<cocos2d::Color4B, cocos2d::Color4B> colourWithAndWithout(const Vec2& point, const std::vector<Node*>& nodes) {
    // The director is paused so nothing moves between the two readings; three frames draw the
    // frame with the nodes, without them, and with them again before resuming.
    testing::Driver& driver = testing::Driver::get();
    cocos2d::Director::getInstance()->pause();
    driver.stepFrames(1);
    const cocos2d::Color4B with = testing::colourAt(point);
    for (Node* node : nodes) {
        node->setVisible(false);
    }
    driver.stepFrames(1);
    const cocos2d::Color4B without = testing::colourAt(point);
    for (Node* node : nodes) {
        node->setVisible(true);
    }
    driver.stepFrames(1);
    cocos2d::Director::getInstance()->resume();
    return {with, without};
}

// Allows 12 over the three channels: (100, 100, 100) against (104, 104, 104) just passes.
void expectSameColour(const std::pair<cocos2d::Color4B, cocos2d::Color4B>& colours, const std::string& what) {
    const cocos2d::Color4B& a = colours.first;
    const cocos2d::Color4B& b = colours.second;
    EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 12)
        << what << ": (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") against (" << int(b.r) << ", "
        << int(b.g) << ", " << int(b.b) << ")";
}

// The museum's two tutorials come with the curator's message and let their tap through to the button
// they point at: one click there, read or not, closes both and does what the button does, with one
// click's sound. A click anywhere else closes them once they may go (2 s) and does nothing more; before
// that the message keeps it. Neither the tutorial nor the message dims that button or the message, and
// the message holds the gallery's input while it is up.
TEST_F(GalleryScreenTest, OneClickOnTheButtonAMuseumTutorialShowsTakesTheCuratorsMessageAlong) {
    // Tutorial 15 comes with money past the goal and points at the statistics button; tutorial 16
    // comes after a bought collection and points at the map.
    struct Case {
        const char* name;
        int tutorial;
        // The button the tutorial points at; `elsewhere` another one.
        const char* button;
        const char* elsewhere;
        bool onButton;
        // The player waits until the message may go (2 s) before clicking.
        bool reads;
    };
    const Case cases[] = {
        {"the money past the goal, the museum's button", 15, "Statistics", "Cabinet", true, true},
        {"the money past the goal, the museum's button at once", 15, "Statistics", "Cabinet", true, false},
        {"the money past the goal, the cabinet's button", 15, "Statistics", "Cabinet", false, true},
        {"the money past the goal, the cabinet's button at once", 15, "Statistics", "Cabinet", false, false},
        {"a collection bought, the map's button", 16, "Map", "Cabinet", true, true},
        {"a collection bought, the map's button at once", 16, "Map", "Cabinet", true, false},
        {"a collection bought, the cabinet's button", 16, "Map", "Cabinet", false, true},
    };
    testing::Driver& driver = testing::Driver::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile& profile = Settings::getInstance().getCurrentUser();
        forgetTutorial(c.tutorial);
        // Money one past the goal brings tutorial 15; the collection's price lets the museum's
        // purchase go through for tutorial 16.
        profile.money = c.tutorial == 15 ? profile.collectionGoal + 1 : getCollectionPrice("USA");
        ASSERT_NE(open(), nullptr);
        // Tutorial 16 comes only after paying in the museum, whose panel must then have closed.
        if (c.tutorial == 16) {
            gallery->onStatisticsButton(nullptr);
            auto* museum = childOf<MuseumStatistic>(childOf<PopupScreenBase>(gallery));
            ASSERT_NE(museum, nullptr);
            museum->onPay(nullptr);
            driver.stepFrames(2);
            ASSERT_FALSE(museumShown(gallery));
        }
        TutorialScreen* tutorial = childOf<TutorialScreen>(gallery);
        ChatScreen* chat = childOf<ChatScreen>(gallery->getUiRoot()->getChildByName("chat_place"));
        ASSERT_NE(tutorial, nullptr);
        ASSERT_NE(chat, nullptr);
        ASSERT_EQ(tutorial->getTutorialId(), c.tutorial);
        // Kept alive so their parents can still be checked after they are removed from the screen.
        cocos2d::RefPtr<TutorialScreen> keptTutorial(tutorial);
        cocos2d::RefPtr<ChatScreen> keptChat(chat);
        // Reading waits until both the tutorial and the message take a click, within 3 s.
        if (c.reads) {
            // The player reads both, then clicks.
            ASSERT_TRUE(testing::stepUntil("the tutorial and the message to take a click",
                                           [&] { return tutorial->isStepReady() && chat->isClosable(); }, 3.0f));
        } else {
            // Half a second: both have come up, neither may go yet.
            driver.stepFrames(30);
            // Both must still be unready at half a second, or the "at once" cases would test
            // nothing.
            ASSERT_FALSE(tutorial->isStepReady() || chat->isClosable());
        }
        // The curator's message holds the input until it closes, also once the museum's panel has gone.
        EXPECT_TRUE(gallery->isInputLocked()) << "the input is free while the curator speaks";

        // Tutorial 15's button sits inside the Statistics node; the map's stands on the UI root
        // under its name.
        Node* statistics = gallery->getUiRoot()->getChildByName("Statistics");
        Node* button = c.tutorial == 15 ? statistics->getChildByName("btn") : gallery->getUiRoot()->getChildByName(c.button);
        Node* other = gallery->getUiRoot()->getChildByName(c.elsewhere);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(other, nullptr);
        // Only read once both have come up fully, so the readings are not caught mid-fade.
        if (c.reads) {
            expectSameColour(colourWithAndWithout(middleOf(button), {tutorial, chat}),
                             "the button the tutorial shows is dimmed");
            Node* bubble = chat->getMessageNode()->getChildByName("message")->getChildByName("bubble");
            ASSERT_NE(bubble, nullptr);
            expectSameColour(colourWithAndWithout(middleOf(bubble), {tutorial}), "the tutorial dims the curator's message");
        }

        cocos2d::Scene* galleryScene = cocos2d::Director::getInstance()->getRunningScene();
        // The click count before the tap, so each case counts only its own clicks.
        const int clicks = effects("btnDown");
        // Three frames let the click's effects take place.
        driver.tap(middleOf(c.onButton ? button : other));
        driver.stepFrames(3);
        // Only an early click beside the button is held by the message; the case then ends with a
        // fresh scene.
        if (!c.onButton && !c.reads) {
            // Before the message may go, a click beside the button is the message's and does nothing.
            EXPECT_NE(chat->getParent(), nullptr) << "the curator's message closed before it was read";
            // Held by the message, the click makes no click sound and opens nothing.
            EXPECT_EQ(effects("btnDown") - clicks, 0);
            EXPECT_FALSE(museumShown(gallery));
            EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), galleryScene) << "the click left the gallery";
            EXPECT_TRUE(gallery->isInputLocked());
            gallerytest::openScene();
            driver.stepFrames(1);
            continue;
        }
        // In every other case one click closes both, with a single click sound.
        EXPECT_EQ(tutorial->getParent(), nullptr) << "the tutorial did not move on";
        EXPECT_EQ(chat->getParent(), nullptr) << "the curator's message did not close";
        EXPECT_EQ(effects("btnDown") - clicks, 1) << "one click, one click's sound";
        if (!c.onButton) {
            // Elsewhere the click only closes them, as it always did.
            EXPECT_FALSE(museumShown(gallery));
            // Beside the button the click closes them and does nothing more: the gallery stays and
            // its input is free.
            EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), galleryScene) << "the click left the gallery";
            EXPECT_FALSE(gallery->isInputLocked());
        } else if (c.tutorial == 15) {
            // On the museum's button the museum opens and holds the input.
            EXPECT_TRUE(museumShown(gallery)) << "one click on the museum's button did not open the museum";
            // The museum holds the input, though the tutorial closed after the click that opened it.
            EXPECT_TRUE(gallery->isInputLocked());
            // Nothing of the tutorial comes back over the museum later.
            driver.stepFrames(150);
            // 150 frames later no tutorial has come back over the museum.
            EXPECT_EQ(childOf<TutorialScreen>(gallery), nullptr) << "a tutorial stands over the museum";
            EXPECT_TRUE(museumShown(gallery));
        } else {
            EXPECT_NE(cocos2d::Director::getInstance()->getRunningScene(), galleryScene)
                << "one click on the map's button did not leave for the map";
            // The map's screen must be running within 3 s.
            EXPECT_NE(testing::stepUntilRunning<MapScreen>(3.0f), nullptr) << "the map did not come";
        }
        gallerytest::openScene();
        driver.stepFrames(1);
    }
}

// The first clue explains itself with a lesson that asks for a click on the cabinet: that one click,
// read or not, closes the lesson and the clue and opens the cabinet, with one click's sound. A click
// anywhere else sends the clue to the cabinet's button as always, and so does a click on the cabinet
// when no lesson asked for it.
TEST_F(GalleryScreenTest, OneClickOnTheCabinetTheFirstCluesLessonShowsOpensIt) {
    // A fresh clue each case, since each case adds one and opens a new gallery.
    struct Case {
        const char* name;
        const char* clue;
        bool lesson;
        bool onCabinet;
        // The player waits until the clue may go (3 s) before clicking.
        bool reads;
    };
    // Only the first clue, with the lesson unshown, comes with a lesson; the last case marks it
    // shown beforehand.
    const Case cases[] = {
        {"the first clue, a click on the cabinet", "ticket", true, true, true},
        {"the first clue, a click on the cabinet at once", "letter", true, true, false},
        {"the first clue, a click on the clue", "key", true, false, true},
        {"a later clue, a click on the cabinet", "compass", false, true, true},
    };
    testing::Driver& driver = testing::Driver::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the lesson comes depends only on whether its tutorial is marked shown.
        if (c.lesson) {
            forgetTutorial(EvidenceAddingScreen::kTutorial);
        } else {
            Settings::getInstance().getCurrentUser().shownTutorials.push_back(EvidenceAddingScreen::kTutorial);
        }
        Settings::getInstance().addEvidence(c.clue);
        ASSERT_NE(open(), nullptr);
        auto* popup = childOf<EvidenceAddingScreen>(gallery);
        ASSERT_NE(popup, nullptr);
        TutorialScreen* lesson = childOf<TutorialScreen>(popup);
        ASSERT_EQ(lesson != nullptr, c.lesson);
        // Kept alive so their state can be checked after they leave the screen.
        cocos2d::RefPtr<EvidenceAddingScreen> keptPopup(popup);
        cocos2d::RefPtr<TutorialScreen> keptLesson(lesson);
        if (c.reads) {
            // The result is not asserted: a clue that never becomes closable shows up in the
            // checks below.
            testing::stepUntil("the clue to take a click", [&] { return popup->canClose(); }, 4.0f);
        } else {
            driver.stepFrames(30);
        }

        cocos2d::Scene* galleryScene = cocos2d::Director::getInstance()->getRunningScene();
        Node* cabinet = gallery->getUiRoot()->getChildByName("Cabinet");
        ASSERT_NE(cabinet, nullptr);
        const int clicks = effects("btnDown");
        // Either the cabinet button's middle or a point mid-window.
        driver.tap(c.onCabinet ? middleOf(cabinet) : Vec2(640, 400));
        driver.stepFrames(3);
        if (c.lesson) {
            // A lesson, if there was one, is gone after any click.
            EXPECT_FALSE(lesson->isRunning()) << "the lesson is still there";
        }
        // Only a click on the cabinet asked for by the lesson leaves for the cabinet at once.
        if (c.lesson && c.onCabinet) {
            EXPECT_EQ(popup->getParent(), nullptr) << "the clue did not close";
            EXPECT_EQ(effects("btnDown") - clicks, 1) << "one click, one click's sound";
            EXPECT_NE(cocos2d::Director::getInstance()->getRunningScene(), galleryScene)
                << "one click on the cabinet did not leave for the cabinet";
            EXPECT_NE(testing::stepUntilRunning<CabinetScreen>(3.0f), nullptr) << "the cabinet did not come";
        } else {
            // The clue flies to the cabinet's button and closes when it arrives; the gallery stays.
            EXPECT_FALSE(popup->canClose());
            // Otherwise the clue is still up, flying, and no click sound has played yet.
            EXPECT_NE(popup->getParent(), nullptr) << "the clue closed before its flight";
            EXPECT_EQ(effects("btnDown") - clicks, 0);
            // The click sound plays as the clue arrives at the cabinet's button, within 2 s.
            testing::stepUntil("the clue to arrive", [&] { return popup->getParent() == nullptr; }, 2.0f);
            EXPECT_EQ(effects("btnDown") - clicks, 1);
            EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), galleryScene) << "the click left the gallery";
            EXPECT_FALSE(gallery->isInputLocked());
        }
        gallerytest::openScene();
        driver.stepFrames(1);
    }
}

// F3 completes USA and opens its pictures, but only in debug mode.
TEST_F(GalleryScreenTest, DeveloperKeysWorkOnlyInTheDebugMode) {
    ASSERT_NE(open(), nullptr);
    testing::Driver& driver = testing::Driver::get();
    // Outside debug mode the key does nothing.
    driver.key(cocos2d::EventKeyboard::KeyCode::KEY_F3, true);
    driver.key(cocos2d::EventKeyboard::KeyCode::KEY_F3, false);
    driver.stepFrames(1);
    EXPECT_FALSE(isCountryCompleted("USA"));

    DebugKeySequence& debug = DebugKeySequence::getInstance();
    // Feeding this sequence turns debug mode on; feeding it again at the end turns it off.
    for (char c : std::string("KLOMBER")) {
        debug.feedDebugKey(c);
    }
    ASSERT_TRUE(debug.isDebugMode());
    driver.key(cocos2d::EventKeyboard::KeyCode::KEY_F3, true);
    driver.key(cocos2d::EventKeyboard::KeyCode::KEY_F3, false);
    driver.stepFrames(1);
    // In debug mode F3 completes USA and unlocks FoggyBridge.
    EXPECT_TRUE(isCountryCompleted("USA"));
    EXPECT_FALSE(isPictureLocked("FoggyBridge"));
    for (char c : std::string("KLOMBER")) {
        debug.feedDebugKey(c);
    }
    EXPECT_FALSE(debug.isDebugMode());
}

// Story level 0 shows tutorial 11; every picture played shows tutorial 14; a later visit with
// pictures left to play shows none.
TEST_F(GalleryScreenTest, TheFirstVisitAndAFullyPlayedCountryEachExplainThemselvesOnce) {
    struct Case {
        const char* name;
        int storyLevel;
        bool allPlayed;
        int tutorial;
    };
    // A tutorial id of 0 stands for no tutorial at all in this table.
    const Case cases[] = {
        {"first gallery visit", 0, false, 11},
        {"every picture played, goal not passed", 3, true, 14},
        {"later visit", 3, false, 0},
    };
    for (const Case& c : cases) {
        Profile& profile = Settings::getInstance().getCurrentUser();
        profile.storyLevel = c.storyLevel;
        gallerytest::picture("HarborDawn").state = c.allPlayed ? 1 : 0;
        // States 1 and 2 count as played; 0 and -1 do not.
        gallerytest::picture("PrairieWind").state = c.allPlayed ? 2 : -1;
        forgetTutorial(11);
        forgetTutorial(14);
        ASSERT_NE(open(), nullptr);
        TutorialScreen* tutorial = childOf<TutorialScreen>(gallery);
        // The tutorial is marked shown as it comes up, so it is not shown again.
        EXPECT_EQ(tutorial != nullptr ? tutorial->getTutorialId() : 0, c.tutorial) << c.name;
        if (c.tutorial != 0) {
            EXPECT_TRUE(Settings::getInstance().isTutorialShown(c.tutorial)) << c.name;
        }
        // Neither tutorial holds the gallery's input.
        EXPECT_FALSE(gallery->isInputLocked()) << c.name;
    }
}

// The save file is written as the gallery leaves, and its destructor runs once.
TEST_F(GalleryScreenTest, LeavingTheGallerySavesOnce) {
    ASSERT_NE(open(), nullptr);
    const fs::path save = fs::path(cocos2d::FileUtils::getInstance()->getWritablePath()) / "UserData.bin";
    // Removed first so the check below sees only this leaving's save.
    fs::remove(save);
    gallerytest::openScene();
    testing::Driver::get().stepFrames(2);
    EXPECT_TRUE(fs::exists(save));
    // Exactly one destructor line: the gallery is destroyed once, as its scene is replaced.
    EXPECT_EQ(std::count(log->begin(), log->end(), "=== GalleryScreen::~GalleryScreen ==="), 1);
}

// Five ways out, each checked for the screen it lands on and whether it writes the list's
// position.
TEST_F(GalleryScreenTest, EachWayOutFadesToItsScreenAndRemembersTheListPosition) {
    enum class Lands { Map, Cabinet, CabinetWithCage, Level };
    struct Case {
        const char* name;
        Lands lands;
        bool savesListPosition;
    };
    // The developer's map key skips the list position.
    const Case cases[] = {
        {"Map button", Lands::Map, true},
        {"Cabinet button", Lands::Cabinet, true},
        {"debug F1", Lands::CabinetWithCage, true},
        {"debug F2", Lands::Map, false},
        {"Play in the details", Lands::Level, true},
    };
    // Debug mode is toggled on and off again around each key press.
    testing::Driver& driver = testing::Driver::get();
    DebugKeySequence& debug = DebugKeySequence::getInstance();
    auto toggleDebug = [&debug] {
        for (char c : std::string("KLOMBER")) {
            debug.feedDebugKey(c);
        }
    };
    auto pressKey = [&driver](cocos2d::EventKeyboard::KeyCode key) {
        driver.key(key, true);
        driver.key(key, false);
        driver.stepFrames(1);
    };
    for (const Case& c : cases) {
        // Set to "map" so the change the F1 way makes to "gallery" can be seen.
        Settings::getInstance().setReturnScreen("map");
        Settings::getInstance().getCurrentUser().world.countries["USA"].listPosition = 0;
        ASSERT_NE(open(), nullptr) << c.name;
        // Not a place the list can stand at: leaving must write the real one.
        Settings::getInstance().getCurrentUser().world.countries["USA"].listPosition = 99999;
        // Every case sets the position to 99999 after opening, so a value other than 99999 shows
        // the exit wrote the list's position.
        switch (c.lands) {
            case Lands::Map:
            case Lands::CabinetWithCage:
                // Names starting with "debug" leave by the developer's keys.
                if (std::string(c.name).rfind("debug", 0) == 0) {
                    toggleDebug();
                    ASSERT_TRUE(debug.isDebugMode());
                    pressKey(c.lands == Lands::Map ? cocos2d::EventKeyboard::KeyCode::KEY_F2
                                                   : cocos2d::EventKeyboard::KeyCode::KEY_F1);
                    // Off again, so the next case starts outside debug mode.
                    toggleDebug();
                } else {
                    gallery->onMapButton(nullptr);
                }
                break;
            case Lands::Cabinet:
                gallery->onCabinetButton(nullptr);
                break;
            case Lands::Level: {
                // Play comes through the details of the first picture.
                gallery->onPictureTapped(gallery->getPictureList(), gallery->getPictureList()->getItems()[0]);
                auto* details = childOf<PictureDetails>(childOf<PopupScreenBase>(gallery));
                ASSERT_NE(details, nullptr);
                ASSERT_NE(details->getChildByName("Play"), nullptr);
                // A null sender, as Play's button would pass.
                gallery->playPicture(nullptr);
                break;
            }
        }
        // Checked straight after the action, before the fade has ended.
        EXPECT_EQ(Settings::getInstance().getCurrentUser().world.countries["USA"].listPosition != 99999,
                  c.savesListPosition)
            << c.name;
        // 72 frames for the fade to the new screen.
        driver.stepFrames(72);
        cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr) << c.name;
        EXPECT_EQ(childOf<GalleryScreen>(running), nullptr) << c.name;
        switch (c.lands) {
            case Lands::Map:
                EXPECT_NE(childOf<MapScreen>(running), nullptr) << c.name;
                break;
            case Lands::Cabinet:
            case Lands::CabinetWithCage: {
                auto* cabinet = childOf<CabinetScreen>(running);
                ASSERT_NE(cabinet, nullptr) << c.name;
                EXPECT_EQ(cabinet->isCageDue(), c.lands == Lands::CabinetWithCage) << c.name;
                if (c.lands == Lands::CabinetWithCage) {
                    EXPECT_EQ(Settings::getInstance().getReturnScreen(), "gallery");
                }
                break;
            }
            case Lands::Level:
                EXPECT_NE(childOf<GameScreen>(running), nullptr) << c.name;
                break;
        }
    }
}

}  // namespace
