/*
 * Drives the level statistic panel, built from its "ui/LevelStatistic" description inside a popup
 * container on a real scene, for a fresh profile whose current picture has a known progress
 * record. Each case calls show with a picture name and a reward, then steps frames to check the
 * counted lines, the badge's reward, the evidence the picture grants, the stars handed over by the
 * level screen, and the OK button closing the container. Captured log lines show what the panel
 * and the sound service did. A failing case saves a screenshot before the scene is replaced and
 * the settings are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestStage.h"
#include "PictureProgress.h"
#include "ScreenTestSupport.h"
#include "Settings.h"
#include "TextTable.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/RichText.h"
#include "nodes/LevelStatistic.h"
#include "ui/FactoryClasses.h"
#include "ui/NodeFromJson.h"
#include "ui/PopupScreenBase.h"

namespace {

using cocos2d::Node;
using cocos2d::Vec2;

class LevelStatisticTest : public ::testing::Test {
protected:
    // Resources, a scratch data home and the node factories are set once for the whole suite; the
    // factories are registered before any description is turned into nodes.
    static void SetUpTestSuite() {
        boardtest::useResources();
        boardtest::useTemporaryDataHome("level-statistic");
        registerFactoryClasses();
    }

    void SetUp() override {
        screentest::loadEnglishTexts();
        // The record for "HarborDawn" holds the numbers the panel counts up to: 14 drops, 6
        // restored items, 2 flies, 0 mistakes and 75.5 seconds, which the time line shows as 1:15.
        Profile& profile = boardtest::freshProfile(5, "USA", "HarborDawn");
        Settings::getInstance().initNewProfile(profile);
        profile.storyLevel = 5;
        profile.currentPicture = PictureKey{"USA", "HarborDawn"};
        PictureProgress& record = profile.world.pictures["HarborDawn"];
        record.path = "HarborDawn";
        record.dropsUsed = 14;
        record.restoredCount = 6;
        record.mistakes = 0;
        record.flies = 2;
        record.time = 75.5f;

        scene = cocos2d::Scene::create();
        Node* screen = Node::create();
        screen->setPosition(visibleCenter());
        scene->addChild(screen);
        container = PopupScreenBase::create();
        screen->addChild(container);
        NodeFromJson description("ui/LevelStatistic");
        // dynamic_cast yields null when the description's root is not a LevelStatistic, and the
        // ASSERT then ends SetUp before the scene is replaced.
        panel = dynamic_cast<LevelStatistic*>(description.createNode("LevelStatistic"));
        ASSERT_NE(panel, nullptr);
        container->addChild(panel);
        cocos2d::Director::getInstance()->replaceScene(scene);
        // The replace takes effect on the next frame, so one step makes this scene the running one
        // before a case calls show.
        driver().stepFrames(1);
    }

    void TearDown() override {
        if (HasFailure()) {
            saveShot("failed");
        }
        // An empty scene and two frames let the panel's scene exit before the settings it reads
        // are destroyed.
        cocos2d::Director::getInstance()->replaceScene(cocos2d::Scene::create());
        driver().stepFrames(2);
        Settings::destroyInstance();
    }

    static testing::Driver& driver() { return testing::Driver::get(); }
    // Seconds become frames at 60 per second, rounded to the nearest: wait(1.1f) steps 66 frames,
    // wait(0.68f) steps 41 and wait(0.05f) steps 3.
    void wait(float seconds) { driver().stepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    void saveShot(const std::string& what) {
        driver().saveScreenshot(testing::Driver::outputPath(
            std::string("LevelStatistic_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
            "_" + what + ".png"));
    }

    std::string text(const std::string& line) const {
        Node* node = panel->getChildByName(line);
        auto* label = node != nullptr ? dynamic_cast<cocos2d::Label*>(node->getChildByName("lbl")) : nullptr;
        return label != nullptr ? label->getString() : "<none>";
    }

    // Only direct children are counted; a particle system among them shows that the line burst as
    // it was counted.
    static int particlesIn(const Node* node) {
        int n = 0;
        for (Node* child : node->getChildren()) {
            n += dynamic_cast<cocos2d::ParticleSystem*>(child) != nullptr ? 1 : 0;
        }
        return n;
    }

    // A lit HUD star as the level screen hands it over.
    Node* handOverStar(int tag, const Vec2& at) {
        // If the atlas cannot be loaded, an empty sprite still carries the tag and position that
        // moveStars is given.
        cocos2d::Sprite* star = cocos2d::Sprite::create("ui/LevelStatistic/LevelStatistic_atlas.png");
        if (star == nullptr) {
            star = cocos2d::Sprite::create();
        }
        star->setPosition(at);
        star->setTag(tag);
        panel->addChild(star);
        return star;
    }

    // A slot's lit star is the child tagged 1 of the child tagged `slot` inside "statStars".
    Node* litOf(int slot) const {
        return panel->getChildByName("statStars")->getChildByTag(slot)->getChildByTag(1);
    }

    cocos2d::Scene* scene = nullptr;
    PopupScreenBase* container = nullptr;
    LevelStatistic* panel = nullptr;
};

TEST_F(LevelStatisticTest, TheStatisticsCountUpFlyIntoTheBadgeAndTheRewardCounts) {
    panel->show("HarborDawn", 1234);
    // Right after show, the time line is already final, while the counted lines and the reward
    // start at 0.
    EXPECT_EQ(text("time"), "1:15");
    EXPECT_EQ(text("drops"), "0");
    EXPECT_EQ(text("reward"), "$0");
    auto* header = dynamic_cast<cocos2d::Label*>(panel->getChildByName("header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "Harbor at Dawn");
    EXPECT_EQ(panel->getChildByName("fun_facts"), nullptr) << "the rich text takes the placeholder's place";
    bool rich = false;
    for (Node* child : panel->getChildren()) {
        rich = rich || dynamic_cast<cocos2d::ui::RichText*>(child) != nullptr;
    }
    EXPECT_TRUE(rich);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_FALSE(litOf(slot)->isVisible());
    }
    // The picture's evidence item is the player's now.
    EXPECT_EQ(Settings::getInstance().getCurrentUser().evidence.entries.count("ticket"), 1u);

    Node* badge = panel->getChildByName("reward");
    const Vec2 badgePlace = panel->getChildByName("reward_place")->getPosition();
    EXPECT_TRUE(badge->getPosition().equals(badgePlace));
    EXPECT_FLOAT_EQ(badge->getScale(), 0.5f);

    // After 66 frames every line has counted up, but the reward has not begun.
    wait(1.1f);
    EXPECT_EQ(text("drops"), "14");
    EXPECT_EQ(text("items"), "6");
    EXPECT_EQ(text("flies"), "2");
    EXPECT_EQ(text("defects"), "0") << "a 0 does not count";
    EXPECT_GE(particlesIn(panel->getChildByName("drops")), 1) << "a counted line bursts";
    EXPECT_EQ(particlesIn(panel->getChildByName("defects")), 0);
    EXPECT_EQ(text("reward"), "$0") << "the reward waits for the lines";
    saveShot("counted");

    // By about 3.1 s the reward has started counting, and by 4.3 s it has reached the full 1234,
    // with the lines shrunk to nothing at the badge's place.
    wait(2.0f);
    EXPECT_NE(text("reward"), "$0");
    wait(1.2f);
    EXPECT_EQ(text("reward"), "$1234");
    EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getChildByName("drops")->getScale(), 0.0f) << "the lines flew into the badge";
    EXPECT_TRUE(panel->getChildByName("drops")->getPosition().equals(badgePlace));
}

TEST_F(LevelStatisticTest, ThePaintingsTitleAboveItsFunFactReadsOnThePanel) {
    panel->show("HarborDawn", 120);
    driver().stepFrames(2);
    // The title as the rich text repeats it, over its author and fun fact.
    const std::string title = TextTable::getInstance().getText("Picture", "HarborDawn");
    cocos2d::Label* repeated = nullptr;
    for (Node* child : panel->getChildren()) {
        if (auto* rich = dynamic_cast<cocos2d::ui::RichText*>(child)) {
            rich->formatText();
            for (Node* line : rich->getProtectedChildren()) {
                auto* label = dynamic_cast<cocos2d::Label*>(line);
                if (label != nullptr && label->getString() == title) {
                    repeated = label;
                }
            }
        }
    }
    ASSERT_NE(repeated, nullptr) << "no title in the rich text";
    // The panel where the title stands, drawn without it.
    repeated->setVisible(false);
    driver().stepFrames(1);
    screentest::expectInkReadsOn(repeated->getDisplayedColor(), repeated, {0.1f, 0.3f, 0.5f, 0.7f, 0.9f},
                                 {0.25f, 0.5f, 0.75f}, "the title", "the panel's");
    repeated->setVisible(true);
    driver().stepFrames(1);
    saveShot("title");
}

TEST_F(LevelStatisticTest, ARewardOfNothingShowsNoughtAndKnownEvidenceStaysKnown) {
    // The evidence is known before show with state 7, which show must leave as it is.
    Settings::getInstance().addEvidence("ticket");
    Settings::getInstance().getCurrentUser().evidence.entries["ticket"].state = 7;
    panel->show("HarborDawn", 0);
    wait(4.5f);
    EXPECT_EQ(text("reward"), "$0");
    EXPECT_EQ(Settings::getInstance().getCurrentUser().evidence.entries["ticket"].state, 7);
}

TEST_F(LevelStatisticTest, HandedOverStarsFlyIntoTheirSlotsOneAfterTheOther) {
    panel->show("HarborDawn", 500);
    Node* first = handOverStar(1, Vec2(-500, 350));
    Node* second = handOverStar(2, Vec2(-440, 350));
    const Vec2 home = panel->getPosition();
    // The returned log keeps filling until stopCapturingLog, so the checks read lines written by
    // moveStars and by the sound it plays.
    const std::vector<std::string>& log = driver().captureLog();
    panel->moveStars();
    EXPECT_TRUE(screentest::hasLine(log, "LevelStatistic::moveStars"));
    EXPECT_TRUE(screentest::hasLine(log, "playEffect stat_stars_fly"));
    driver().stopCapturingLog();

    // Stepped frames: the first star lands between frame 41 and frame 44, and the second lands by
    // frame 51.
    wait(0.68f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(litOf(1)->isVisible());
    wait(0.05f);
    EXPECT_FALSE(first->isVisible()) << "landed at 0.7 s";
    EXPECT_TRUE(litOf(1)->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(litOf(2)->isVisible());
    wait(0.12f);
    EXPECT_FALSE(second->isVisible()) << "landed 0.13 s later";
    EXPECT_TRUE(litOf(2)->isVisible());
    EXPECT_FALSE(litOf(3)->isVisible());
    saveShot("landed");
    wait(0.5f);
    // About 1.35 s after moveStars, the jolts have ended and the panel is back at the position it
    // had before.
    EXPECT_TRUE(panel->getPosition().equals(home)) << "the jolts end where the panel stood";
}

TEST_F(LevelStatisticTest, WithoutStarsNothingFliesAndNothingSounds) {
    panel->show("HarborDawn", 10);
    const Vec2 home = panel->getPosition();
    const std::vector<std::string>& log = driver().captureLog();
    panel->moveStars();
    wait(0.9f);
    EXPECT_FALSE(screentest::hasLine(log, "playEffect stat_stars_fly"));
    driver().stopCapturingLog();
    EXPECT_TRUE(panel->getPosition().equals(home));
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_FALSE(litOf(slot)->isVisible());
    }
}

TEST_F(LevelStatisticTest, OkClosesItsContainerAndAPictureNoPackListsStillShows) {
    // A pack and picture with no record: no evidence is granted, and an empty record shows a time
    // of 0:00.
    Settings::getInstance().getCurrentUser().currentPicture = PictureKey{"Nowhere", "Unknown"};
    const size_t evidenceBefore = Settings::getInstance().getCurrentUser().evidence.entries.size();
    panel->show("Unknown", 3);
    EXPECT_EQ(Settings::getInstance().getCurrentUser().evidence.entries.size(), evidenceBefore);
    EXPECT_EQ(text("time"), "0:00") << "no record: an empty one";
    Node* ok = panel->getChildByName("ok_btn");
    ASSERT_NE(ok, nullptr);
    const cocos2d::Size size = ok->getContentSize();
    // Held here: a closed container is removed from its parent, which may be the last to hold it.
    cocos2d::RefPtr<PopupScreenBase> kept(container);
    driver().tap(ok->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    driver().stepFrames(2);
    EXPECT_TRUE(kept->isClosing());
    EXPECT_EQ(kept->getParent(), nullptr) << "the closed container is still shown";
}

}  // namespace
