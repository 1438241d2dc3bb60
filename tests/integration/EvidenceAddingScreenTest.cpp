/*
 * Tests the popup that presents a newly added evidence item, driving it frame by frame on the
 * gallery test stage. Each test starts from a fresh player who owns "ticket", with the popup
 * placed under a node at the centre of the visible area, as a screen would be. show() creates the
 * popup, shows the named item flying to `target`, and counts its close callbacks in `closed`. The
 * tests then step frames and tap, checking the item's growth, the three-second wait before
 * closing, the one-time tutorial and the case of an item the cabinet lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Driver.h"
#include "GalleryTestStage.h"
#include "NodeBoxes.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "ui/EvidenceAddingScreen.h"
#include "ui/NodeFromJson.h"
#include "ui/TutorialScreen.h"

namespace {

using cocos2d::Node;
using cocos2d::Vec2;

// Waits are counted in frames: the closing test shows a tap 10 frames short of this count still
// cannot close the popup, and one at this count can.
constexpr int kFrames3s = 180;

class EvidenceAddingScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gallerytest::useResources("evidence-popup"); }

    // "ticket" is added before any popup is shown, so the item exists in the player's cabinet; the
    // missing-item test shows a name that was never added.
    void SetUp() override {
        gallerytest::freshPlayer("USA");
        Settings::getInstance().addEvidence("ticket");
        scene = gallerytest::openScene();
        // Stands where a screen stands: at the centre of the visible area.
        screen = Node::create();
        screen->setPosition(visibleCenter());
        scene->addChild(screen);
    }

    void TearDown() override {
        // A picture is saved only for a failed test, named after that test, so passing runs leave
        // none.
        if (HasFailure()) {
            testing::Driver::get().saveScreenshot(testing::Driver::outputPath(
                std::string("EvidenceAddingScreen_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
        }
        Settings::destroyInstance();
    }

    // `keep` holds a counted reference, so the popup stays usable after removeFromParent() or
    // after it removes itself on closing. The one frame stepped lets the popup start before the
    // caller checks it.
    EvidenceAddingScreen* show(const std::string& name) {
        popup = EvidenceAddingScreen::create();
        if (popup == nullptr) {
            return nullptr;
        }
        keep = popup;
        screen->addChild(popup);
        popup->show(name, target);
        popup->setOnEvidenceClosed([this] { ++closed; });
        testing::Driver::get().stepFrames(1);
        return popup;
    }

    // Every tap hits the same point and is followed by one frame, so the popup handles it before
    // the next check.
    static void tap() {
        testing::Driver::get().tap(Vec2(640, 300));
        testing::Driver::get().stepFrames(1);
    }

    // Only direct children are searched, and the first TutorialScreen found is returned.
    static TutorialScreen* tutorialIn(Node* node) {
        for (Node* child : node->getChildren()) {
            if (auto* tutorial = dynamic_cast<TutorialScreen*>(child)) {
                return tutorial;
            }
        }
        return nullptr;
    }

    cocos2d::Scene* scene = nullptr;
    Node* screen = nullptr;
    EvidenceAddingScreen* popup = nullptr;
    cocos2d::RefPtr<EvidenceAddingScreen> keep;
    // The target is in the owner's coordinates, which the popup shares because it stands at the
    // owner's origin.
    Vec2 target{1085.0f, 755.0f};
    int closed = 0;
};

TEST_F(EvidenceAddingScreenTest, TheItemGrowsWithItsMessageAndIsShownOnlyOnce) {
    ASSERT_NE(show("ticket"), nullptr);
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().newestEvidence.empty());
    Node* item = popup->getEvidence();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "evidence_ticket");
    EXPECT_EQ(item->getParent(), popup->getMessagePlace()->getChildByTag(EvidenceAddingScreen::kHolderTag));
    EXPECT_LT(item->getScale(), 0.2f);
    Node* container = popup->getMessagePlace()->getChildByName("message_container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getOpacity(), 0);
    auto* label = dynamic_cast<cocos2d::Label*>(container->getChildByName("message_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), TextTable::getInstance().getText("Cabinet", "evidence_ticket_message"));
    EXPECT_NE(label->getString().find("steamer ticket"), std::string::npos);

    // After 50 frames the item has grown from under 0.2 to full scale and its message has faded in
    // from 0 to 255.
    testing::Driver::get().stepFrames(50);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(container->getOpacity(), 255);
    // The item and its message stand in the middle of the screen, one above the other.
    const cocos2d::Rect shown = testing::shownBox(item);
    const cocos2d::Rect message = testing::shownBox(container);
    EXPECT_NEAR(shown.getMidX(), 640.0f, 2.0f) << "the item stands " << 640.0f - shown.getMidX()
                                                << " px left of the middle";
    EXPECT_NEAR(message.getMidX(), 640.0f, 2.0f) << "its message stands " << 640.0f - message.getMidX()
                                                  << " px left of the middle";
    EXPECT_GT(shown.getMinY(), message.getMaxY());
    testing::Driver::get().saveScreenshot(testing::Driver::outputPath("EvidenceAddingScreen_ticket.png"));
}

TEST_F(EvidenceAddingScreenTest, TapsCloseItOnlyAfterThreeSecondsAndOnlyOnce) {
    ASSERT_NE(show("ticket"), nullptr);
    // This early tap is ignored; the one 10 frames before the three seconds are up is ignored too.
    tap();
    testing::Driver::get().stepFrames(kFrames3s - 10);
    tap();
    EXPECT_FALSE(popup->canClose());
    EXPECT_FALSE(popup->isClosing());
    testing::Driver::get().stepFrames(10);
    EXPECT_TRUE(popup->canClose());

    Node* item = popup->getEvidence();
    // The first allowed tap starts closing: the target drops by kTargetDrop and further taps are
    // refused, so the next tap changes nothing.
    tap();
    EXPECT_FALSE(popup->canClose());
    EXPECT_EQ(popup->getTarget(), Vec2(target.x, target.y - EvidenceAddingScreen::kTargetDrop));
    tap();
    // The close callback comes after more than 30 and at most 62 frames, once; the popup leaves
    // its parent within 5 more frames.
    testing::Driver::get().stepFrames(30);
    EXPECT_EQ(closed, 0);
    testing::Driver::get().stepFrames(32);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(popup->isClosing());
    // The item arrived where the cabinet button is, shrunk: the target is in the owner's coordinates,
    // which the popup, standing at the owner's origin, shares.
    const Vec2 arrived = popup->convertToNodeSpace(item->getParent()->convertToWorldSpace(item->getPosition()));
    EXPECT_NEAR(arrived.x, popup->getTarget().x, 1.0f);
    EXPECT_NEAR(arrived.y, popup->getTarget().y, 1.0f);
    EXPECT_NEAR(item->getScale(), 0.1f, 0.01f);
    testing::Driver::get().stepFrames(5);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(EvidenceAddingScreenTest, TheFirstEvidenceExplainsItselfOnceAndSavesThat) {
    Profile& profile = Settings::getInstance().getCurrentUser();
    // Tutorial 13 is marked unseen and the save file deleted, so finding the file afterwards shows
    // that showing the tutorial saved it.
    profile.shownTutorials.erase(std::remove(profile.shownTutorials.begin(), profile.shownTutorials.end(), 13),
                                 profile.shownTutorials.end());
    const std::string save = cocos2d::FileUtils::getInstance()->getWritablePath() + "UserData.bin";
    std::filesystem::remove(save);
    ASSERT_NE(show("ticket"), nullptr);
    TutorialScreen* tutorial = tutorialIn(popup);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTutorialId(), 13);
    EXPECT_TRUE(Settings::getInstance().isTutorialShown(13));
    EXPECT_TRUE(std::filesystem::exists(save));

    // A second item shown after the first gets no tutorial, since 13 is now recorded as shown.
    Settings::getInstance().addEvidence("letter");
    popup->removeFromParent();
    ASSERT_NE(show("letter"), nullptr);
    EXPECT_EQ(tutorialIn(popup), nullptr);
}

TEST_F(EvidenceAddingScreenTest, AnItemTheCabinetLacksIsLoggedAndThePopupStillCloses) {
    std::vector<std::string>& log = testing::Driver::get().captureLog();
    ASSERT_NE(show("no_such_item"), nullptr);
    EXPECT_EQ(popup->getEvidence(), nullptr);
    EXPECT_TRUE(screentest::hasLine(log, "EvidenceAddingScreen: no 'evidence_no_such_item' to show"));
    // With no item, the popup still waits the full count, then closes 62 frames after the tap.
    testing::Driver::get().stepFrames(kFrames3s);
    tap();
    testing::Driver::get().stepFrames(62);
    EXPECT_EQ(closed, 1);
    testing::Driver::get().stopCapturingLog();
}

}  // namespace
