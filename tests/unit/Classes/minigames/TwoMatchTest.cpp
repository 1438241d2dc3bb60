// The safe door on the real engine over a windowless view, with the staged resource tree: touches are
// given to the game as its host gives them, in world coordinates, and time runs in frames of 1/60 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include "MinigameLevel.h"
#include "Profile.h"
#include "Settings.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/TwoMatch.h"
#include "minigames/TwoMatchPipe.h"
#include "ui/JsonDocumentCache.h"
#include "ui/NodeFromJson.h"
#include "../../engine/HeadlessEngine.h"
#include "../SaveTestSupport.h"

namespace {

using cocos2d::Vec2;

// A door drawn as it looks: five rows of seven cells, the top row first; a digit is a tile's kind, a
// dot an empty cell.
TwoMatchGrid door(const std::vector<std::string>& picture) {
    TwoMatchGrid grid;
    for (size_t line = 0; line < picture.size(); ++line) {
        const int32_t row = TwoMatchGrid::kRows - 1 - static_cast<int32_t>(line);
        for (size_t column = 0; column < picture[line].size(); ++column) {
            const char c = picture[line][column];
            // A dot becomes kEmpty, and any other character becomes its offset from '0', so '2'
            // gives kind 2. Nothing checks that the character is a digit.
            grid.set(static_cast<int32_t>(column), row, c == '.' ? TwoMatchGrid::kEmpty : c - '0');
        }
    }
    return grid;
}

// Gathers the kind of every non-empty cell and sorts it, so two grids compare as multisets
// whatever their layout. The size of the result is the number of tiles on the door.
std::vector<int32_t> sortedKinds(const TwoMatchGrid& grid) {
    std::vector<int32_t> kinds;
    for (int32_t column = 0; column < TwoMatchGrid::kColumns; ++column) {
        for (int32_t row = 0; row < TwoMatchGrid::kRows; ++row) {
            if (grid.kind(column, row) != TwoMatchGrid::kEmpty) {
                kinds.push_back(grid.kind(column, row));
            }
        }
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

class TwoMatchTest : public enginetest::HeadlessEngine {
protected:
    // Caches and saved state are cleared before the resource paths are set. The temp folder is
    // added at the front of the search paths, so a level written by writeLevel is found before the
    // shipped one. Its minigamelevels folder must exist before writeLevel can open a file there.
    void SetUp() override {
        HeadlessEngine::SetUp();
        resetCaches();
        savetest::resetGameState();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setResourceRoot(std::string(KESTROVA_RESOURCE_DIR) + "/");
        files->setSearchPaths({"src", "res"});
        files->addSearchPath(_levels.path(), true);
        std::filesystem::create_directories(_levels.file("minigamelevels"));
        currentMinigameKind = 0;
        currentMinigameLevel = 0;
        // A fixed seed gives the same random first door on every run. The pair search in
        // APairMadeAtOnceOnANewDoor relies on seed 7's door having a pair for its order.
        std::srand(7);
        _scene = cocos2d::Scene::create();
        // One frame lets the director make the scene current before a test adds the game to it.
        director()->runWithScene(_scene);
        step(1);
    }

    void TearDown() override {
        // The game belongs to the scene, not to the fixture, so only the pointer is dropped here.
        // Ending the director and running one more frame lets the scene and the game be released
        // before the engine is torn down and the caches are cleared for the next test.
        _game = nullptr;
        director()->end();
        step(1);
        HeadlessEngine::TearDown();
        resetCaches();
        savetest::resetGameState();
    }

    static void resetCaches() {
        cocos2d::SpriteFrameCache::destroyInstance();
        JsonDocumentCache::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
    }

    // A level file of the test's own, found before the shipped one.
    void writeLevel(int32_t level, const std::string& text) {
        // Writes the file as TwoMatch_<level>.xml under minigamelevels. The purge drops the paths
        // FileUtils has already resolved, so a file written or rewritten mid-test is looked up
        // afresh.
        std::ofstream(_levels.file("minigamelevels/TwoMatch_" + std::to_string(level) + ".xml")) << text;
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Sets the level the next create reads, then creates the game. EXPECT rather than ASSERT is
    // used because a function that returns a value cannot hold ASSERT; a failed create returns
    // null, and every caller asserts on that result.
    TwoMatch* start(int32_t level) {
        currentMinigameLevel = level;
        _game = TwoMatch::create();
        EXPECT_NE(_game, nullptr);
        if (_game != nullptr) {
            // As the minigame screen has it: the game at the origin of a screen at the window's centre.
            cocos2d::Node* screen = cocos2d::Node::create();
            screen->setPosition(visibleCenter());
            _scene->addChild(screen);
            screen->addChild(_game);
        }
        return _game;
    }

    // Where the player sees a cell's centre, or a point `offset` from it on the door (the door may be
    // drawn smaller than described).
    Vec2 cell(int32_t column, int32_t row, const Vec2& offset = Vec2::ZERO) const {
        // cellCentre is given in the coordinates of the "slots_place" layer inside "UI". The
        // offset is added in those layer units before the point is turned into the world
        // coordinates that touches use.
        cocos2d::Node* layer = _game->getChildByName("UI")->getChildByName("slots_place");
        return layer->convertToWorldSpace(_game->cellCentre(column, row) + offset);
    }

    // A press and a lift on the same point, with no move in between.
    void tap(int32_t column, int32_t row) {
        _game->touchBegan(cell(column, row));
        _game->touchEnded(cell(column, row));
    }

    // Rounds to the nearest whole frame. For example, 0.4 s gives 24.5, which becomes 24 frames;
    // 0.17 s gives 10.7, which becomes 10; 0.35 s becomes 21; 0.05 s becomes 3.
    static void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    // The current user's list of won minigame levels, which stays empty until a game records a
    // win.
    static std::vector<MinigameLevel>& wins() {
        return Settings::getInstance().getCurrentUser().world.minigameWins;
    }

    int tileCount() const { return static_cast<int>(sortedKinds(_game->getKindGrid()).size()); }

    // The bag is the grid's kinds without the order's two; once the last lock is open no order is
    // drawn any more, and it is the whole grid.
    void expectBagMatchesGrid() const {
        std::vector<int32_t> expected = sortedKinds(_game->getKindGrid());
        // The door counts as locked while any row's tumbler is non-zero.
        bool locked = false;
        for (int32_t row = 0; row < TwoMatch::kRows; ++row) {
            locked = locked || _game->getTumbler(row) != 0;
        }
        if (!locked) {
            std::vector<int32_t> bag = _game->getKindBag();
            std::sort(bag.begin(), bag.end());
            EXPECT_EQ(bag, expected);
            return;
        }
        // Takes one copy of each order kind out of the expected kinds, two copies when the order
        // names one kind twice. For example, grid kinds {0,0,1,2} with order (0,1) leave an
        // expected bag of {0,2}.
        for (const int32_t kind : {_game->getOrder().first, _game->getOrder().second}) {
            auto it = std::find(expected.begin(), expected.end(), kind);
            ASSERT_NE(it, expected.end()) << "the order's kind " << kind << " is on the grid";
            expected.erase(it);
        }
        std::vector<int32_t> bag = _game->getKindBag();
        std::sort(bag.begin(), bag.end());
        EXPECT_EQ(bag, expected);
    }

    savetest::TempFolder _levels;
    cocos2d::Scene* _scene = nullptr;
    TwoMatch* _game = nullptr;
};

TEST_F(TwoMatchTest, ANewDoorIsFullTakesTouchesAtOnceAndLocksTheLevelsRows) {
    // Level 5 locks rows 0 to 2. The door starts full, with 7 × 5 = 35 tiles of kinds 0 to 2, and
    // every tile sits at its own cell and is hit at its centre.
    ASSERT_NE(start(5), nullptr);  // rows 0, 1 and 2
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    EXPECT_FALSE(_game->isInputLocked());
    EXPECT_EQ(tileCount(), 35);
    for (int32_t row = 0; row < TwoMatch::kRows; ++row) {
        for (int32_t column = 0; column < TwoMatch::kColumns; ++column) {
            TwoMatchPipe* tile = _game->getTile(column, row);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getColumn(), column);
            EXPECT_EQ(tile->getRow(), row);
            EXPECT_GE(tile->getKind(), 0);
            EXPECT_LT(tile->getKind(), 3);
            EXPECT_EQ(_game->tileAt(cell(column, row)), tile) << column << " " << row;
        }
    }
    expectBagMatchesGrid();
    cocos2d::Node* ui = _game->getChildByName("UI");
    for (int32_t row = 0; row < TwoMatch::kRows; ++row) {
        // Only a locked row has a tumbler of 1 and a visible pintle; the others have 0 and no
        // pintle.
        EXPECT_EQ(_game->getTumbler(row), row <= 2 ? 1 : 0) << row;
        EXPECT_EQ(ui->getChildByName("pintle_" + std::to_string(row))->isVisible(), row <= 2) << row;
    }
    EXPECT_TRUE(ui->getChildByName("indicator_wrong")->isVisible());
    EXPECT_FALSE(ui->getChildByName("indicator_correct")->isVisible());
    EXPECT_FALSE(_game->getChildByName("hinge_open")->isVisible());
    // The gaps between tiles and the space beside the door hit nothing.
    EXPECT_EQ(_game->tileAt(cell(0, 0, Vec2(52, 0))), nullptr);
    EXPECT_EQ(_game->tileAt(cell(0, 0, Vec2(-104, 0))), nullptr);
    // After a full second the game is still Playing. It would be Lost had the random door held no
    // pair for its order, as in NoPairForTheOrderWhileATumblerIsLockedLosesTheLevel.
    seconds(1.0f);
    EXPECT_EQ(_game->getState(), MinigameState::Playing) << "a full random door has a pair";
}

TEST_F(TwoMatchTest, TapsSelectDeselectAndSwitchTheSelection) {
    ASSERT_NE(start(1), nullptr);
    // Bottom row "1022222" puts kind 1 at (0,0), kind 0 at (1,0) and kind 2 at (2,0); row 1 has
    // kind 0 at (0,1). The order is (0,1).
    _game->layOut(door({
                      "2222222",
                      "2222222",
                      "2222222",
                      "0222222",
                      "1022222",
                  }),
                  0, 1);
    // Waits past the 0.3 s order check that the other tests show after a door changes, so the taps
    // below are not dropped by the input lock.
    seconds(0.4f);
    ASSERT_EQ(_game->getState(), MinigameState::Playing);
    struct Case {
        const char* what;
        Vec2 point;
        const TwoMatchPipe* selectedAfter;
    };
    TwoMatchPipe* a = _game->getTile(0, 0);
    TwoMatchPipe* far = _game->getTile(5, 3);
    TwoMatchPipe* diagonal = _game->getTile(1, 1);
    TwoMatchPipe* nonMatching = _game->getTile(2, 0);
    // Cases run in sequence and each starts from the selection the previous one left. A tap that
    // makes no pair moves the selection to the tapped tile, while tapping the selected tile, a gap
    // or a point off the door clears it.
    const std::vector<Case> cases = {
        {"a tile", cell(0, 0), a},
        {"the same tile again", cell(0, 0), nullptr},
        {"a tile", cell(0, 0), a},
        {"a gap between tiles", cell(0, 0, Vec2(52, 52)), nullptr},
        {"a tile", cell(0, 0), a},
        {"off the door", Vec2(5, 5), nullptr},
        {"a tile", cell(0, 0), a},
        {"a far tile takes the selection", cell(5, 3), far},
        {"a neighbour that does not fit the order", cell(5, 4), _game->getTile(5, 4)},
        {"a tile", cell(1, 0), _game->getTile(1, 0)},
        {"its neighbour of the wrong kind", cell(2, 0), nonMatching},
        {"a tile", cell(0, 1), _game->getTile(0, 1)},
        {"its diagonal of the order's other kind", cell(1, 1) + Vec2(0, 0), diagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _game->touchBegan(c.point);
        _game->touchEnded(c.point);
        EXPECT_EQ(_game->getSelectedTile(), c.selectedAfter);
        // Every tile is checked after each tap, so exactly the expected tile, or none, shows as
        // selected, both by its flag and by its sprite.
        for (int32_t row = 0; row < TwoMatch::kRows; ++row) {
            for (int32_t column = 0; column < TwoMatch::kColumns; ++column) {
                const TwoMatchPipe* tile = _game->getTile(column, row);
                EXPECT_EQ(tile->isSelected(), tile == c.selectedAfter);
                EXPECT_EQ(tile->getSelectionSprite()->isVisible(), tile == c.selectedAfter);
            }
        }
    }
    EXPECT_EQ(tileCount(), 35) << "no pair was made";
}

TEST_F(TwoMatchTest, APairRemovesBothTilesLocksInputUntilTheNextOrderIsCheckedAndKeepsTheBag) {
    ASSERT_NE(start(2), nullptr);  // row 1 locked
    // Kind 2 at (0,0) sits under kind 0 at (0,1), so with order (0,2) those two tiles make a pair.
    _game->layOut(door({
                      "0000000",
                      "1111111",
                      "2222222",
                      "0120120",
                      "2101201",
                  }),
                  0, 2);
    seconds(0.4f);
    TwoMatchPipe* first = _game->getTile(0, 0);  // kind 2, under a kind 0
    tap(0, 0);
    EXPECT_EQ(_game->getSelectedTile(), first);
    // The pair is made on the press itself, without waiting for the lift. Input locks at once and
    // the selection is cleared.
    _game->touchBegan(cell(0, 1));
    EXPECT_TRUE(_game->isInputLocked());
    EXPECT_FALSE(first->isSelected());
    // While the pair is removed no touch starts anything.
    _game->touchEnded(cell(0, 1));
    _game->touchBegan(cell(0, 4));
    _game->touchEnded(cell(0, 4));
    // After 6 frames the tile is shrinking but still on the grid. By 12 frames both tiles are
    // gone, leaving 33, with no tile added, because their rows still hold tiles.
    seconds(0.1f);
    EXPECT_LT(first->getScaleX(), 0.6f) << "shrinking";
    EXPECT_EQ(_game->getTile(0, 0), first);
    seconds(0.1f);
    EXPECT_EQ(_game->getTile(0, 0), nullptr);
    EXPECT_EQ(_game->getTile(0, 1), nullptr);
    EXPECT_EQ(_game->getSelectedTile(), nullptr);
    EXPECT_EQ(tileCount(), 33);
    EXPECT_EQ(_game->getTumbler(1), 1) << "its row still has tiles";
    expectBagMatchesGrid();
    // A new order follows the removal, and input stays locked until its check is done. The tap
    // below is therefore ignored, and input unlocks 0.3 s later.
    EXPECT_TRUE(_game->isInputLocked()) << "the new order comes in";
    _game->touchBegan(cell(0, 4));
    _game->touchEnded(cell(0, 4));
    EXPECT_EQ(_game->getSelectedTile(), nullptr);
    seconds(0.3f);
    EXPECT_FALSE(_game->isInputLocked());
}

// The pair is made before the first order's pending check fires. The test shows that the next
// order still waits its full 0.3 s and does not inherit a shorter remainder.
TEST_F(TwoMatchTest, APairMadeAtOnceOnANewDoorStillLocksTheNextOrderForItsWholeDelay) {
    ASSERT_NE(start(2), nullptr);
    ASSERT_FALSE(_game->isInputLocked()) << "the first door takes touches at once";
    // The first pair the order allows, made in the door's first frames, while the first order's
    // check is still pending.
    const TwoMatchGrid kinds = _game->getKindGrid();
    const auto [o1, o2] = _game->getOrder();
    int32_t c1 = -1, r1 = -1, c2 = -1, r2 = -1;
    for (int32_t row = 0; row < TwoMatch::kRows && c1 < 0; ++row) {
        for (int32_t column = 0; column < TwoMatch::kColumns && c1 < 0; ++column) {
            // Tries the right neighbour first and then the cell above. The loop conditions stop
            // both loops at the first pair found.
            if (kinds.isValidPair(column, row, column + 1, row, o1, o2)) {
                c1 = column, r1 = row, c2 = column + 1, r2 = row;
            } else if (kinds.isValidPair(column, row, column, row + 1, o1, o2)) {
                c1 = column, r1 = row, c2 = column, r2 = row + 1;
            }
        }
    }
    ASSERT_GE(c1, 0) << "seed 7's first door has a pair";
    tap(c1, r1);
    tap(c2, r2);
    ASSERT_TRUE(_game->isInputLocked());
    // 10 frames cover the removal. The 17 frames that follow, about 0.283 s, stay inside the new
    // order's 0.3 s lock, and 3 more frames, 30 in all, end it.
    seconds(0.17f);  // removed; the next order comes in, its check 0.3 s away
    ASSERT_EQ(tileCount(), 33);
    for (int frame = 0; frame < 17; ++frame) {
        step(1);
        EXPECT_TRUE(_game->isInputLocked()) << "frame " << frame << " of the next order's 0.3 s";
    }
    seconds(0.05f);
    EXPECT_FALSE(_game->isInputLocked());
}

TEST_F(TwoMatchTest, DraggingFromASelectedTileOntoItsPartnerMakesThePairWithoutLifting) {
    ASSERT_NE(start(3), nullptr);
    // Kind 0 at (0,0) and kind 2 at (1,0) form the order's pair (2,0). Kind 1 fills every other
    // cell, so (0,1) does not fit the order.
    _game->layOut(door({
                      "1111111",
                      "1111111",
                      "1111111",
                      "1111111",
                      "0211111",
                  }),
                  2, 0);
    seconds(0.4f);
    // A move over a tile that does not fit, then onto the partner, all in one press.
    _game->touchBegan(cell(0, 0));
    ASSERT_EQ(_game->getSelectedTile(), _game->getTile(0, 0));
    _game->touchMoved(cell(0, 1));
    EXPECT_FALSE(_game->isInputLocked());
    _game->touchMoved(cell(1, 0));
    EXPECT_TRUE(_game->isInputLocked());
    _game->touchEnded(cell(1, 0));
    seconds(0.2f);
    EXPECT_EQ(tileCount(), 33);

    // Moving over a partner after the finger was lifted makes nothing.
    seconds(0.4f);
    // Laying out the same door again refills it to 35 tiles and resets the order.
    _game->layOut(door({
                      "1111111",
                      "1111111",
                      "1111111",
                      "1111111",
                      "0211111",
                  }),
                  2, 0);
    seconds(0.4f);
    _game->touchBegan(cell(0, 0));
    _game->touchEnded(cell(0, 0));
    // Once the finger has lifted, a move is not treated as a drag, so it makes no pair and input
    // stays unlocked.
    _game->touchMoved(cell(1, 0));
    EXPECT_FALSE(_game->isInputLocked());
    EXPECT_EQ(tileCount(), 35);
}

TEST_F(TwoMatchTest, ClearingTheLockedBottomRowOfTheBuiltInLevelOpensTheDoorAndWins) {
    // The malformed file is read instead of the shipped one, and the game falls back to the
    // built-in level. The log capture keeps the parse complaint out of the test output.
    writeLevel(4, "<Level><0/>");  // not well-formed: the built-in level locks row 0
    savetest::LogCapture log;
    ASSERT_NE(start(4), nullptr);
    EXPECT_EQ(_game->getLevel().lockedRows, std::vector<int32_t>{0});
    // Row 0 holds only kind 1 at (2,0) and kind 2 at (3,0). With order (1,2) they are a pair, and
    // removing them empties the locked row.
    _game->layOut(door({
                      "0000000",
                      "1111111",
                      "2222222",
                      "0000000",
                      "..12...",
                  }),
                  1, 2);
    seconds(0.4f);
    tap(2, 0);
    tap(3, 0);
    seconds(0.2f);
    EXPECT_EQ(_game->getTumbler(0), 0) << "tripped";
    // The rows above closed up and a new row came in from the top.
    EXPECT_EQ(tileCount(), 35);
    // Every row dropped by one: old row 1 (all 0) is now row 0, old row 2 (all 2) is row 1, old
    // row 4 (all 0) is row 3, and a new row came in at the top.
    EXPECT_EQ(_game->getTile(0, 0)->getKind(), 0);
    EXPECT_EQ(_game->getTile(0, 1)->getKind(), 2);
    EXPECT_EQ(_game->getTile(0, 3)->getKind(), 0);
    EXPECT_EQ(_game->getTile(4, 0)->getRow(), 0);
    expectBagMatchesGrid();
    // Waiting begins within 21 frames of the removal; the state is still Waiting at 165 frames and
    // Won by 177 frames. The win is recorded only then, between 2.75 and 2.95 s after the door
    // began to open.
    seconds(0.35f);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting) << "the handle turns";
    EXPECT_TRUE(_game->isInputLocked());
    EXPECT_TRUE(wins().empty());
    seconds(2.4f);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    seconds(0.2f);
    EXPECT_EQ(_game->getState(), MinigameState::Won);
    EXPECT_EQ(wins(), (std::vector<MinigameLevel>{{0, 4}}));
    EXPECT_TRUE(_game->getChildByName("hinge_open")->isVisible());
    EXPECT_EQ(_game->getChildByName("hinge_closed")->getOpacity(), 0);
    EXPECT_NEAR(_game->getChildByName("UI")->getChildByName("handle_dinamic")->getRotation(), -50.0f, 0.01f);
}

TEST_F(TwoMatchTest, ALevelWithoutALockedRowOpensTheDoorRightAfterTheFirstOrder) {
    // Row 7 is outside the door's rows 0 to 4, so the level locks no row.
    writeLevel(6, "<Level><7/></Level>");
    ASSERT_NE(start(6), nullptr);
    EXPECT_TRUE(_game->getLevel().lockedRows.empty());
    EXPECT_EQ(_game->getState(), MinigameState::Playing);
    // With no lock, the door opens as soon as the first order's check runs, within 18 frames. It
    // reaches Won 153 frames later.
    seconds(0.3f);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    seconds(2.55f);
    EXPECT_EQ(_game->getState(), MinigameState::Won);
}

TEST_F(TwoMatchTest, NoPairForTheOrderWhileATumblerIsLockedLosesTheLevel) {
    struct Case {
        const char* what;
        std::vector<std::string> door;
        int32_t order1, order2;
        MinigameState state;
    };
    // "only diagonal partners" has like kinds touching only at corners. "apart" has kind 0 at
    // (0,0) and kind 1 at (2,0) with an empty cell between them. "one pair left" has two kind-0
    // tiles side by side at (0,0) and (1,0).
    const std::vector<Case> cases = {
        {"only diagonal partners",
         {"0101010", "1010101", "0101010", "1010101", "0101010"},
         0,
         0,
         MinigameState::Lost},
        {"the order's kinds apart",
         {"2222222", "2222222", "2222222", "2222222", "0.1...."},
         0,
         1,
         MinigameState::Lost},
        {"one pair left",
         {"2121212", "1212121", "2121212", "1212121", "0021212"},
         0,
         0,
         MinigameState::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 0 locks row 0, as the tumbler check below shows. Each case starts a fresh game,
        // and the old one is taken off the scene at the end of its turn.
        ASSERT_NE(start(0), nullptr);
        _game->layOut(door(c.door), c.order1, c.order2);
        EXPECT_EQ(_game->getState(), MinigameState::Playing);
        // The game is lost only when the order check finds no pair, within 21 frames. Until then
        // the state is Playing even for a door with no pair.
        seconds(0.35f);
        EXPECT_EQ(_game->getState(), c.state);
        EXPECT_EQ(_game->getTumbler(0), 1);
        _game->removeFromParent();
    }
}

TEST_F(TwoMatchTest, TwoRowsEmptiedByOneMatchTripBothTumblersAndTwoRowsComeIn) {
    // Locks rows 0, 1 and 3. The single pair at (2,1) and (2,0) holds the only tiles of rows 0 and
    // 1.
    writeLevel(1, "<Level><0/><1/><3/></Level>");
    ASSERT_NE(start(1), nullptr);
    _game->layOut(door({
                      "0000000",
                      "1111111",
                      "2222222",
                      "..1....",
                      "..2....",
                  }),
                  1, 2);
    seconds(0.4f);
    cocos2d::Node* pintle = _game->getChildByName("UI")->getChildByName("pintle_0");
    const float x = pintle->getPositionX();
    // The pair is made by dragging from one tile onto the other in a single press.
    _game->touchBegan(cell(2, 1));
    _game->touchMoved(cell(2, 0));
    _game->touchEnded(cell(2, 0));
    seconds(0.2f);
    EXPECT_EQ(_game->getTumbler(0), 0);
    EXPECT_EQ(_game->getTumbler(1), 0);
    EXPECT_EQ(_game->getTumbler(3), 1) << "the tumbler stays with its row number";
    EXPECT_EQ(tileCount(), 35);
    // The three full rows fell by two: old row 2 (all 2) is now row 0, old row 3 is row 1, old row
    // 4 is row 2. Two new rows filled rows 3 and 4.
    EXPECT_EQ(_game->getTile(6, 0)->getKind(), 2);
    EXPECT_EQ(_game->getTile(6, 1)->getKind(), 1);
    EXPECT_EQ(_game->getTile(6, 2)->getKind(), 0);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(pintle->getPositionX(), x + 100.0f) << "slid aside";
    EXPECT_EQ(pintle->getOpacity(), 0) << "a tripped bolt no longer shows along the row";
    EXPECT_EQ(_game->getChildByName("UI")->getChildByName("pintle_3")->getOpacity(), 255)
        << "the bolt of a row still locked stays";
    expectBagMatchesGrid();
    // By now the new rows have fallen in and rest on their cell centres.
    for (int32_t row = 3; row < 5; ++row) {
        for (int32_t column = 0; column < TwoMatch::kColumns; ++column) {
            EXPECT_EQ(_game->getTile(column, row)->getPosition(), _game->cellCentre(column, row));
        }
    }
}

TEST_F(TwoMatchTest, StoppingTheGameWhileTheDoorOpensCancelsItsWin) {
    // A level with no locked row starts opening the door within a second.
    writeLevel(6, "<Level/>");
    ASSERT_NE(start(6), nullptr);
    seconds(1.0f);
    ASSERT_EQ(_game->getState(), MinigameState::Waiting);
    // Stopping the game during the opening leaves it in Waiting and records no win, even after 3
    // s.
    _game->stop();
    seconds(3.0f);
    EXPECT_EQ(_game->getState(), MinigameState::Waiting);
    EXPECT_TRUE(wins().empty());
}

TEST_F(TwoMatchTest, AWinGivenDuringAMatchStaysTheOneResult) {
    ASSERT_NE(start(0), nullptr);
    // The checkerboard's bottom row has kind 0 at (0,0) and kind 1 at (1,0), a pair for order
    // (0,1).
    _game->layOut(door({
                      "0101010",
                      "1010101",
                      "0101010",
                      "1010101",
                      "0101010",
                  }),
                  0, 1);
    seconds(0.4f);
    tap(0, 0);
    tap(1, 0);
    // The win comes while the pair is still being removed. Afterwards the game is Won with exactly
    // one entry in the win list.
    _game->win();  // the host's Skip, while the pair is removed
    seconds(3.0f);
    EXPECT_EQ(_game->getState(), MinigameState::Won);
    EXPECT_EQ(wins().size(), 1u);
}

TEST_F(TwoMatchTest, LeavingReleasesTheDoorsSheetsAndARestartKeepsThem) {
    // The restart case runs first and then the leave case. The start at the top of each turn loads
    // the sheets again.
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "leave");
        ASSERT_NE(start(0), nullptr);
        ASSERT_NE(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("tile_1.png"), nullptr);
        _game->setRestart(restart);
        savetest::LogCapture log;
        _game->removeFromParent();
        _game = nullptr;
        // Removing the game and running one frame lets its destructors run and log.
        step(1);
        EXPECT_TRUE(log.contains("~TwoMatch"));
        EXPECT_TRUE(log.contains("=== MinigameBase::~MinigameBase ==="));
        // Counts only the lines that begin with "after clear"; rfind at position 0 works as a
        // starts-with test.
        const auto afterClear =
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& line) { return line.rfind("after clear\n", 0) == 0; });
        // The clear runs only when the player leaves, which releases the door's sprite sheets. A
        // restart keeps both sheets loaded.
        EXPECT_EQ(afterClear, restart ? 0 : 1);
        EXPECT_EQ(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("tile_1.png") != nullptr,
                  restart);
        EXPECT_EQ(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("tm_door.png") != nullptr,
                  restart);
    }
}

TEST_F(TwoMatchTest, AnyLevelFileGivesADoorThatStartsWithItsLocksOnTheDoor) {
    struct Case {
        std::string text;
        std::vector<int32_t> rows;
    };
    const std::vector<Case> cases = {
        {"", {0}},
        {"<Level", {0}},
        {"<Level><99999999999999/><-3/><4/></Level>", {4}},
        {std::string("<Level>") + std::string(50000, 'x') + "</Level>", {0}},
        {"<Level><2/><2/><2/></Level>", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        writeLevel(7, c.text);
        ASSERT_NE(start(7), nullptr);
        EXPECT_EQ(_game->getLevel().lockedRows, c.rows);
        for (int32_t row = 0; row < TwoMatch::kRows; ++row) {
            const bool locked = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            EXPECT_EQ(_game->getTumbler(row), locked ? 1 : 0) << row;
        }
        // Asking for a row outside 0 to 4 gives 0, not an error.
        EXPECT_EQ(_game->getTumbler(-1), 0);
        EXPECT_EQ(_game->getTumbler(5), 0);
        seconds(0.4f);
        EXPECT_EQ(_game->getState(), MinigameState::Playing);
        // The game is taken off the scene and run for a frame before the next case writes and
        // starts level 7 again.
        _game->removeFromParent();
        _game = nullptr;
        step(1);
    }
}

}  // namespace
