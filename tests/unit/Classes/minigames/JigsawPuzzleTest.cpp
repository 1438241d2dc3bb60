// The jigsaw's rules on the real engine over a windowless view: its real description from the staged
// resource tree; level files and pictures written into a temporary resource root that is searched
// first.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include "GameSound.h"
#include "MinigameLevel.h"
#include "Profile.h"
#include "Settings.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/JigsawPipe.h"
#include "minigames/JigsawPuzzle.h"
#include "ui/JsonDocumentCache.h"
#include "ui/NodeFromJson.h"
#include "../../engine/HeadlessEngine.h"
#include "../SaveTestSupport.h"

namespace {

using cocos2d::Vec2;

// Fixture that runs each test on a fresh headless engine. Level files and pictures go into a
// temporary folder, and the game is placed under a screen node the way the host places it. Before
// each test it seeds the C random generator with 11, so any use of rand in the deal repeats from
// run to run. It also rebuilds the engine singletons, so no cache survives from an earlier test.
class JigsawPuzzleTest : public enginetest::HeadlessEngine {
protected:
    // The order matters: the audio driver variable is set before the engine starts, and the
    // singletons are destroyed before the fresh FileUtils is given its root and search path.
    void SetUp() override {
        // SDL reads SDL_AUDIODRIVER when its audio starts, so the "dummy" driver lets sound play
        // without any device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HeadlessEngine::SetUp();
        // Destroys FileUtils, among others, so the getInstance calls below build a new one;
        // configuring it before this line would set the root on an instance that is then thrown
        // away.
        resetServices();
        cocos2d::FileUtils::getInstance()->setResourceRoot(_folder.path());
        cocos2d::FileUtils::getInstance()->setSearchPaths({std::string(KESTROVA_RESOURCE_DIR) + "/res/"});
        // The level writers put JigsawPuzzle.xml here, so the folder exists before any test writes
        // it.
        std::filesystem::create_directories(_folder.file("minigamelevels"));
        savetest::resetGameState();
        // Kind 4 and level 12 are what the game loads and what a win records; the solving test
        // expects the win list {4, 12}, and writeLevel always writes number 12.
        currentMinigameKind = 4;
        currentMinigameLevel = 12;
        std::srand(11);
        // The scene runs and takes one step before any test adds a game, so start() always adds to
        // the running scene.
        scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        step();
    }

    void TearDown() override {
        // Drops the fixture's reference first, so the game is released with the scene when the
        // director ends rather than after the engine is torn down.
        game = nullptr;
        // Clears the log sink so that a capture from the test cannot receive lines logged during
        // shutdown.
        cocos2d::setLogSink({});
        // end() takes effect on the next frame, hence the step before the engine is torn down.
        director()->end();
        step();
        HeadlessEngine::TearDown();
        // Repeats the service reset after teardown, so the next test, or any other suite, starts
        // without this test's caches or file search setup.
        resetServices();
        savetest::resetGameState();
    }

    // Destroys each of the four singletons, so the next getInstance builds it again from scratch.
    static void resetServices() {
        cocos2d::SpriteFrameCache::destroyInstance();
        JsonDocumentCache::destroyInstance();
        GameSound::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
    }

    // Writes a text file under the temporary root, creating any missing parent folders on the way.
    void writeText(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(_folder.file(path)).parent_path());
        savetest::writeFileText(_folder.file(path), text);
        // FileUtils caches looked-up paths, so without a purge a file written after an earlier
        // lookup of the same name could still be reported missing, or resolve to the staged copy.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    // A picture whose every pixel tells where it lies: red is x / 4, green is y / 4 (from the top).
    void writePicture(const std::string& path, int width, int height) {
        // Four bytes per pixel in RGBA order, row by row from the top. For example, pixel (401, 8)
        // gets red 100 and green 2, and a 1000-pixel-wide picture tops out at red 249, so the
        // values never wrap.
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = static_cast<unsigned char>(x / 4);
                p[1] = static_cast<unsigned char>(y / 4);
                p[2] = 0;
                // Alpha 255 makes every pixel fully opaque.
                p[3] = 255;
            }
        }
        cocos2d::RefPtr<cocos2d::Image> image(cocos2d::Image::create());
        // Like writeText, the ASSERTs make the test stop here if the image cannot be built or
        // saved.
        ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), width, height));
        std::filesystem::create_directories(std::filesystem::path(_folder.file(path)).parent_path());
        ASSERT_TRUE(image->saveToFile(_folder.file(path)));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Level 12 of the jigsaw, the level the tests play.
    void writeLevel(int width, int height, int pipeSize, const std::string& picture) {
        // A single-level file that replaces any earlier one. For example, (4, 4, 0,
        // "pictures/wide.png") writes <Level number="12" width="4" height="4" pipesize="0"
        // picturename="pictures/wide.png"/>. A test can therefore rewrite the level between games,
        // because writeText purges the path cache.
        writeText("minigamelevels/JigsawPuzzle.xml",
                  "<Levels><Level number=\"12\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" pipesize=\"" + std::to_string(pipeSize) +
                      "\" picturename=\"" + picture + "\"/></Levels>");
    }

    // As the host has it: the game at the origin of a screen that stands at the window's centre.
    JigsawPuzzle* start() {
        // The RefPtr keeps its own reference, so the game stays reachable after it leaves the
        // scene; the tests set it to nullptr to release it. A null create returns null without
        // touching the scene, and every caller asserts against that.
        game = JigsawPuzzle::create();
        if (game != nullptr) {
            cocos2d::Node* screen = cocos2d::Node::create();
            // The screen sits at the visible centre, so the game's origin is the centre of the
            // window and its children are measured from there.
            screen->setPosition(visibleCenter());
            scene->addChild(screen);
            screen->addChild(game.get());
        }
        return game.get();
    }

    // The axis-aligned world rectangle of a node's content, found from two opposite corners.
    // Taking min and abs keeps the box correct when a flip or a half-turn puts the second corner
    // below or to the left of the first.
    static cocos2d::Rect worldBox(const cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        const Vec2 low = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 high = node->convertToWorldSpace(Vec2(size.width, size.height));
        return cocos2d::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                             std::abs(high.y - low.y));
    }

    // Touches arrive in world coordinates, while cells and tiles are placed in the picture's own
    // space; this converts a picture point through every parent transform, including the screen
    // offset and any board scale.
    Vec2 worldOf(const Vec2& picturePoint) const {
        return game->getPicture()->convertToWorldSpace(picturePoint);
    }
    Vec2 cellWorld(int column, int row) const { return worldOf(game->cellPosition(column, row)); }

    // Begin and end at the same point with no move in between, which the game treats as a tap
    // rather than a drag.
    void tapCell(int column, int row) {
        game->touchBegan(cellWorld(column, row));
        game->touchEnded(cellWorld(column, row));
    }

    // Frames until the glide of a swap is over and input is free again (or `limit` frames).
    int waitForInput(int limit = 120) {
        // Returns the 1-based frame on which input came free, or -1 if it is still locked after
        // `limit` frames. The default of 120 frames is two seconds at the 60 frames a second the
        // glide test counts with.
        for (int f = 1; f <= limit; ++f) {
            step();
            if (!game->isInputLocked()) {
                return f;
            }
        }
        return -1;
    }

    // Finds the cell now holding the tile cut from the given home cell by scanning the whole grid;
    // it returns {-1, -1} if no tile has that home.
    std::pair<int, int> cellOfTile(int homeColumn, int homeRow) const {
        for (int i = 0; i < game->getColumns(); ++i) {
            for (int j = 0; j < game->getRows(); ++j) {
                const JigsawPipe* tile = game->tileAt(i, j);
                if (tile->homeColumn == homeColumn && tile->homeRow == homeRow) {
                    return {i, j};
                }
            }
        }
        return {-1, -1};
    }

    // Taps pairs until every tile is home; the number of swaps it took.
    int solveByTaps() {
        int swaps = 0;
        for (int i = 0; i < game->getColumns(); ++i) {
            for (int j = 0; j < game->getRows(); ++j) {
                const JigsawPipe* tile = game->tileAt(i, j);
                if (tile->homeColumn == i && tile->homeRow == j) {
                    continue;
                }
                const auto [ci, cj] = cellOfTile(i, j);
                tapCell(ci, cj);
                tapCell(i, j);
                ++swaps;
                if (game->getState() == MinigameState::Playing) {
                    EXPECT_GT(waitForInput(), 0);
                }
            }
        }
        return swaps;
    }

    // The running scene, owned by the director; the fixture only keeps a pointer to add screens to
    // it.
    cocos2d::Scene* scene = nullptr;
    cocos2d::RefPtr<JigsawPuzzle> game;
    // The temporary resource root that all writes go to; each test gets its own.
    savetest::TempFolder _folder;
};

// Checks the static layout alone, with no engine or files, so the fit rule can be read from the
// table below.
TEST(JigsawLayoutTest, TilesFitThePictureWithEvenMargins) {
    struct Case {
        int wide, high, columns, rows, pipeSize;
        bool ok;
        int cell, marginX, marginY;
    };
    // The expected numbers follow one rule. The cell is the smaller of width / columns and height
    // / rows. A positive pipeSize replaces it, but only if it is no larger. Each margin is half of
    // what the grid leaves, rounded down. For example, 960 x 600 at 10 x 6 gives min(96, 100) =
    // 96, the grid is 960 x 576, and marginY is 24 / 2 = 12. With 101 x 51 at 2 x 1 the cell is
    // 50, and the one spare pixel on each axis halves to 0. A cell that would be 0 pixels, or a
    // zero size or count, fails.
    const std::vector<Case> cases = {
        {1000, 600, 5, 3, 0, true, 200, 0, 0},
        {1000, 600, 4, 4, 0, true, 150, 200, 0},
        {960, 600, 10, 6, 0, true, 96, 0, 12},
        {960, 600, 3, 2, -5, true, 300, 30, 0},
        {960, 600, 3, 2, 100, true, 100, 330, 200},
        {960, 600, 3, 2, 300, true, 300, 30, 0},
        // Tiles too large for the picture would be cut from outside its texture.
        {960, 600, 3, 2, 301, true, 300, 30, 0},
        {101, 51, 2, 1, 0, true, 50, 0, 0},
        {3, 2, 3, 2, 0, true, 1, 0, 0},
        {2, 2, 3, 2, 0, false, 0, 0, 0},
        {0, 600, 3, 2, 0, false, 0, 0, 0},
        {960, 600, 0, 2, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wide) + "x" + std::to_string(c.high) + " " + std::to_string(c.columns) +
                     "x" + std::to_string(c.rows) + " /" + std::to_string(c.pipeSize));
        // The layout is only read when layoutFor succeeds; on failure its contents are not
        // checked.
        JigsawPuzzle::Layout layout;
        ASSERT_EQ(JigsawPuzzle::layoutFor(c.wide, c.high, c.columns, c.rows, c.pipeSize, layout), c.ok);
        if (c.ok) {
            EXPECT_EQ(layout.cellSize, c.cell);
            EXPECT_EQ(layout.marginX, c.marginX);
            EXPECT_EQ(layout.marginY, c.marginY);
        }
    }
}

TEST_F(JigsawPuzzleTest, ThePictureIsCutIntoTilesDealtOnceEachOverTheGrid) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(4, 4, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(game->getState(), MinigameState::Playing);
    EXPECT_FALSE(game->isInputLocked());
    EXPECT_EQ(game->getPictureFile(), "pictures/wide.png");
    // 1000 x 600 in 4 x 4 gives min(250, 150) = 150, which leaves margins of 200 on x and 0 on y.
    ASSERT_EQ(game->getCellSize(), 150);
    // The picture shows only the 600 x 600 the tiles are cut from, so cell (0, 0) sits in its corner.
    EXPECT_EQ(game->getBoardOrigin(), Vec2(75, 75));
    cocos2d::Sprite* picture = game->getPicture();
    EXPECT_EQ(picture->getParent(), game.get());
    EXPECT_EQ(picture->getPosition(), Vec2::ZERO);
    // The shown region starts at x = 200, the horizontal margin from the layout table, and spans
    // the 600 x 600 grid.
    EXPECT_EQ(picture->getTextureRect(), cocos2d::Rect(200.0f, 0.0f, 600.0f, 600.0f));
    EXPECT_EQ(picture->getContentSize(), cocos2d::Size(600.0f, 600.0f));
    ASSERT_EQ(game->getTiles().size(), 16u);
    std::set<const JigsawPipe*> dealt;
    // Positions are checked cell by cell: the centre of cell (i, j) is at 150 * i + 75, 150 * j +
    // 75 in picture space.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const JigsawPipe* tile = game->tileAt(i, j);
            ASSERT_NE(tile, nullptr);
            dealt.insert(tile);
            EXPECT_EQ(tile->getPosition(), Vec2(150.0f * i + 75.0f, 150.0f * j + 75.0f));
        }
    }
    // Sixteen distinct pointers over sixteen cells means no tile is dealt twice and none is
    // missing.
    EXPECT_EQ(dealt.size(), 16u) << "every tile dealt once";
    size_t index = 0;
    // getTiles() is expected in cut order, column by column with rows inner, which is the same
    // i-then-j order this loop walks.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            const JigsawPipe* tile = game->getTiles()[index++];
            EXPECT_EQ(tile->homeColumn, i) << "cut column by column";
            EXPECT_EQ(tile->homeRow, j);
            EXPECT_EQ(tile->getParent(), picture);
            EXPECT_EQ(tile->getLocalZOrder(), 1);
            // Each tile shares the picture's texture and shows only its own rectangle of it, so no
            // tile loads its own image.
            EXPECT_EQ(tile->getTexture(), picture->getTexture());
            // Texture rows count from the top: the bottom row of the grid is the texture's last band.
            EXPECT_EQ(tile->getTextureRect(),
                      cocos2d::Rect(200.0f + 150.0f * i, 150.0f * (3 - j), 150.0f, 150.0f));
        }
    }
    // Both a column past the last and a negative row return null rather than wrapping or clamping.
    EXPECT_EQ(game->tileAt(4, 0), nullptr);
    EXPECT_EQ(game->tileAt(0, -1), nullptr);
}

TEST_F(JigsawPuzzleTest, TheSilhouetteIsTheDarkenedBackgroundBehindTheBoard) {
    writePicture("pictures/wide.png", 1000, 600);
    // With 5 x 3 on 1000 x 600 the cell is 200, so the grid covers the whole picture with no
    // margins.
    writeLevel(5, 3, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    auto* background = dynamic_cast<cocos2d::Sprite*>(game->getBackground());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), game.get());
    cocos2d::Sprite* silhouette = game->getSilhouette();
    ASSERT_NE(silhouette, nullptr);
    EXPECT_EQ(silhouette->getParent(), game->getPicture());
    EXPECT_EQ(silhouette->getLocalZOrder(), 0);
    EXPECT_EQ(silhouette->getTexture(), background->getTexture());
    // The darkening comes from a grey tint on the background's own texture; the silhouette does
    // not use a separate image.
    EXPECT_EQ(silhouette->getColor(), cocos2d::Color3B(80, 80, 80));
    // The background fills the window as described, however the game places its board; the silhouette
    // covers the board (1000 x 600, no margins) and shows the background's own pixels behind it.
    const cocos2d::Rect back = worldBox(background);
    // 1280 x 810 is the size the game's description gives the background, centred on the window
    // whatever the board's scale.
    EXPECT_NEAR(back.size.width, 1280.0f, 0.01f);
    EXPECT_NEAR(back.size.height, 810.0f, 0.01f);
    EXPECT_NEAR(back.getMidX(), visibleCenter().x, 0.01f);
    EXPECT_NEAR(back.getMidY(), visibleCenter().y, 0.01f);
    const cocos2d::Rect board = worldBox(game->getPicture());
    const cocos2d::Rect plate = worldBox(silhouette);
    // The failure message describes the fault being guarded against: the board is expected to be
    // drawn narrower than its 1000 pixels on screen.
    EXPECT_LT(board.size.width, 1000.0f) << "the board is not drawn smaller to stand above the win bubble";
    for (const auto& [got, want] :
         {std::pair(plate.getMinX(), board.getMinX()), std::pair(plate.getMaxX(), board.getMaxX()),
          std::pair(plate.getMinY(), board.getMinY()), std::pair(plate.getMaxY(), board.getMaxY())}) {
        EXPECT_NEAR(got, want, 0.01f) << "the silhouette leaves the board";
    }
    // This is the part of the background behind the board, in texture coordinates. Texture rows
    // count from the top, so its y is the distance from the background's top edge down to the
    // board's top edge.
    const cocos2d::Rect behind(board.getMinX() - back.getMinX(), back.getMaxY() - board.getMaxY(),
                               board.size.width, board.size.height);
    const cocos2d::Rect shown = silhouette->getTextureRect();
    EXPECT_NEAR(shown.getMinX(), behind.getMinX(), 0.01f);
    EXPECT_NEAR(shown.getMinY(), behind.getMinY(), 0.01f);
    EXPECT_NEAR(shown.size.width, behind.size.width, 0.01f);
    EXPECT_NEAR(shown.size.height, behind.size.height, 0.01f);
    // (500, 300) is the middle of the 1000 x 600 board in picture space, where a centre-anchored
    // silhouette covers it exactly.
    EXPECT_EQ(silhouette->getPosition(), Vec2(500.0f, 300.0f));
}

TEST_F(JigsawPuzzleTest, TheBorderFramesThePictureOnItsFourEdges) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(5, 3, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    std::vector<cocos2d::Node*> sides;
    std::vector<cocos2d::Node*> corners;
    // Border pieces are found by name among the picture's children, so the tiles and the
    // silhouette are ignored. The pieces are matched to the tables below in the order they were
    // added.
    for (cocos2d::Node* child : game->getPicture()->getChildren()) {
        if (child->getName() == "border_side") {
            sides.push_back(child);
        } else if (child->getName() == "border_corner") {
            corners.push_back(child);
        }
    }
    ASSERT_EQ(sides.size(), 4u);
    ASSERT_EQ(corners.size(), 4u);
    struct Piece {
        Vec2 anchor;
        float rotation;
        float scaleX;
        Vec2 position;
    };
    // Sides are stretched along x, so each expected scale is an edge length divided by the side
    // image's own width.
    const float sw = sides[0]->getContentSize().width;
    // The sides are expected in order along the left, right, top and bottom edges: each starts 1
    // pixel inside a corner and runs 599 or 999 pixels, turned by its rotation.
    const std::vector<Piece> expectedSides = {{{0, 0}, -90, 599 / sw, {1, 1}},
                                              {{1, 0}, 90, 599 / sw, {999, 1}},
                                              {{0, 0}, 0, 999 / sw, {1, 599}},
                                              {{1, 0}, 180, 999 / sw, {1, 1}}};
    // All four corners share anchor (1, 0) and are told apart only by their rotation, placed in
    // turn at the bottom-left, top-left, top-right and bottom-right, each 1 pixel in.
    const std::vector<Piece> expectedCorners = {{{1, 0}, -90, 1, {1, 1}},
                                                {{1, 0}, 0, 1, {1, 599}},
                                                {{1, 0}, 90, 1, {999, 599}},
                                                {{1, 0}, 180, 1, {999, 1}}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (const auto& [node, piece] :
             {std::pair{sides[k], expectedSides[k]}, std::pair{corners[k], expectedCorners[k]}}) {
            // Z order 3 puts the border above the tiles, which sit at 1 and at 2 while gliding;
            // only a selected tile, at 4, rises above it.
            EXPECT_EQ(node->getLocalZOrder(), 3);
            EXPECT_EQ(node->getAnchorPoint(), piece.anchor);
            EXPECT_FLOAT_EQ(node->getRotation(), piece.rotation);
            EXPECT_FLOAT_EQ(node->getScaleX(), piece.scaleX);
            EXPECT_EQ(node->getPosition(), piece.position);
        }
    }
}

TEST_F(JigsawPuzzleTest, PointsFindTheirCellsAndNothingOutsideTheGrid) {
    writePicture("pictures/wide.png", 1000, 600);
    // Points here are in picture space, so cellAt is checked without any screen transform.
    writeLevel(4, 4, 0, "pictures/wide.png");  // cells of 150 over the shown 600 x 600
    ASSERT_NE(start(), nullptr);
    struct Case {
        Vec2 point;
        bool inside;
        int column, row;
    };
    // Cells are half-open: 149.9 is still column 0 and 150 starts column 1, and 600 on either axis
    // is already outside. Huge and NaN coordinates must also be rejected rather than turned into
    // an index.
    const std::vector<Case> cases = {
        {{75, 75}, true, 0, 0},      {{0, 0}, true, 0, 0},           {{149.9f, 149.9f}, true, 0, 0},
        {{150, 150}, true, 1, 1},    {{599.9f, 599.9f}, true, 3, 3}, {{-0.1f, 300}, false, 0, 0},
        {{300, -0.1f}, false, 0, 0}, {{600, 300}, false, 0, 0},      {{300, 600}, false, 0, 0},
        {{-1e9f, 5}, false, 0, 0},   {{1e30f, 1e30f}, false, 0, 0},  {{std::nanf(""), 10}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        // The -7 seeds are never checked, because the column and row are only compared when the
        // point is inside.
        int column = -7;
        int row = -7;
        ASSERT_EQ(game->cellAt(c.point, column, row), c.inside);
        if (c.inside) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
}

TEST_F(JigsawPuzzleTest, TapsSelectUnselectAndSwapWithAGlideThatLocksInput) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(4, 4, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    JigsawPipe* a = game->tileAt(0, 0);
    JigsawPipe* b = game->tileAt(3, 2);
    JigsawPipe* other = game->tileAt(1, 1);

    // A first tap selects: the tile is tinted and raised to z 4 above its neighbours at 1.
    tapCell(0, 0);
    EXPECT_EQ(game->getSelectedTile(), a);
    EXPECT_EQ(a->getColor(), cocos2d::Color3B(255, 200, 255));
    EXPECT_EQ(a->getLocalZOrder(), 4);
    EXPECT_EQ(other->getLocalZOrder(), 1);
    tapCell(0, 0);
    EXPECT_EQ(game->getSelectedTile(), nullptr);
    EXPECT_EQ(a->getColor(), cocos2d::Color3B::WHITE);

    // A tap beside the grid unselects.
    tapCell(0, 0);
    // (-100, 300) lies left of the picture's first column, so it finds no cell.
    game->touchBegan(worldOf(Vec2(-100, 300)));
    game->touchEnded(worldOf(Vec2(-100, 300)));
    EXPECT_EQ(game->getSelectedTile(), nullptr);
    EXPECT_EQ(a->getColor(), cocos2d::Color3B::WHITE);

    // Tapping a second cell swaps the two tiles and clears the selection.
    tapCell(0, 0);
    tapCell(3, 2);
    EXPECT_EQ(game->getSelectedTile(), nullptr);
    EXPECT_EQ(a->getColor(), cocos2d::Color3B::WHITE);
    EXPECT_EQ(game->tileAt(3, 2), a);
    EXPECT_EQ(game->tileAt(0, 0), b);
    // The swap is split between the tiles: the selected tile is placed in its new cell at once,
    // while the other starts from that same cell at z 2 and glides to the cell the selected tile
    // left.
    EXPECT_EQ(a->getPosition(), game->cellPosition(3, 2)) << "the selected tile jumps";
    EXPECT_EQ(b->getPosition(), game->cellPosition(3, 2)) << "the other glides from there";
    EXPECT_EQ(b->getLocalZOrder(), 2);
    EXPECT_TRUE(game->isInputLocked());
    // No touch counts during the glide.
    game->touchBegan(cellWorld(1, 1));
    EXPECT_EQ(game->getSelectedTile(), nullptr);
    // 3000 pixels a second over the diagonal from (3, 2) to (0, 0).
    const float seconds = Vec2(450, 300).length() / 3000.0f;
    const int frames = waitForInput();
    EXPECT_NEAR(frames, seconds * 60.0f, 1.5f);
    EXPECT_EQ(b->getPosition(), game->cellPosition(0, 0));
    EXPECT_EQ(game->getState(), MinigameState::Playing);
    // Once the glide is over, taps select again.
    tapCell(1, 1);
    EXPECT_EQ(game->getSelectedTile(), other);
}

TEST_F(JigsawPuzzleTest, DragsMoveTheTileUnderTheFingerAndDropItOnACellOrBackHome) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(4, 4, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    struct Case {
        const char* what;
        // The grab point sits 30 pixels right of and 40 below the centre of cell (1, 1), at (255,
        // 185) in picture space.
        Vec2 move;  // picture pixels from the grab point, which lies off the tile's centre
        bool selectedAfter;
        bool swapped;
    };
    // Where each drop lands from (255, 185): adding 40 gives x = 295, still column 1, so the tile
    // goes back home. Subtracting 300 gives x = -45, and subtracting 260 gives y = -75, both off
    // the grid. Adding (150, 20) gives (405, 205), which is cell (2, 1).
    const std::vector<Case> cases = {
        {"a short drag", {12, 12}, true, false},  // 17 px: still a tap
        {"a long drag home", {40, 0}, false, false},
        {"dropped beside the grid", {-300, 0}, false, false},
        {"dropped below the grid", {0, -260}, false, false},
        {"dropped on the next column", {150, 20}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JigsawPipe* tile = game->tileAt(1, 1);
        JigsawPipe* neighbour = game->tileAt(2, 1);
        const Vec2 grab = game->cellPosition(1, 1) + Vec2(30, -40);
        // A touch on a tile selects it at once, before anyone knows whether it is a tap or a drag.
        game->touchBegan(worldOf(grab));
        ASSERT_EQ(game->getSelectedTile(), tile);
        // The move arrives in four equal steps, then the last point once more; the repeat must not
        // add to the distance dragged.
        for (int k = 1; k <= 4; ++k) {
            game->touchMoved(worldOf(grab + c.move * (k / 4.0f)));
        }
        game->touchMoved(worldOf(grab + c.move));
        // 20 picture pixels is the threshold checked here: the 12, 12 move is about 17 pixels, so
        // it stays a tap and leaves the tile selected when released.
        if (c.move.length() >= 20.0f) {
            EXPECT_TRUE(game->isDragging());
            // The finger's points pass through the board's scale on the screen and back.
            EXPECT_LT(tile->getPosition().distance(game->cellPosition(1, 1) + c.move), 0.01f)
                << "the grab point stays under the finger";
        } else {
            EXPECT_FALSE(game->isDragging());
            EXPECT_EQ(tile->getPosition(), game->cellPosition(1, 1));
        }
        game->touchEnded(worldOf(grab + c.move));
        EXPECT_EQ(game->getSelectedTile() != nullptr, c.selectedAfter);
        // A dropped tile goes straight into its target cell, and only the tile it displaced glides
        // back to the tile's old cell.
        if (c.swapped) {
            EXPECT_EQ(game->tileAt(2, 1), tile);
            EXPECT_EQ(game->tileAt(1, 1), neighbour);
            EXPECT_EQ(tile->getPosition(), game->cellPosition(2, 1));
            EXPECT_GT(waitForInput(), 0);
            EXPECT_EQ(neighbour->getPosition(), game->cellPosition(1, 1));
        } else {
            EXPECT_EQ(game->tileAt(1, 1), tile);
            EXPECT_EQ(tile->getPosition(), game->cellPosition(1, 1));
        }
        // A tap on the selected cell unselects it, so every case starts with no selection.
        if (game->getSelectedTile() != nullptr) {
            tapCell(1, 1);  // unselect for the next case
        }
        ASSERT_EQ(game->getSelectedTile(), nullptr);
    }
}

TEST_F(JigsawPuzzleTest, SolvingWinsHalfASecondAfterTheLastGlide) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(3, 2, 0, "pictures/wide.png");
    // Starts the game again until the deal is not already solved, releasing each solved one first;
    // the loop allows up to 50 tries.
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_NE(start(), nullptr);
        if (!game->isSolved()) {
            break;
        }
        game->removeFromParent();
        game = nullptr;
    }
    ASSERT_FALSE(game->isSolved());
    // Swap into place all but the last pair, then the last swap.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const JigsawPipe* tile = game->tileAt(i, j);
            if (tile->homeColumn == i && tile->homeRow == j) {
                continue;
            }
            const auto [ci, cj] = cellOfTile(i, j);
            tapCell(ci, cj);
            tapCell(i, j);
            // The last swap solves the grid at once, so there is nothing to wait for here; its
            // glide is timed by the loop below.
            if (!game->isSolved()) {
                EXPECT_GT(waitForInput(), 0);
                EXPECT_EQ(game->getState(), MinigameState::Playing);
            }
        }
    }
    ASSERT_TRUE(game->isSolved());
    EXPECT_EQ(game->getState(), MinigameState::Playing) << "until the glide ends";
    int finishing = -1;
    int won = -1;
    // Counts frames until the win, at most two seconds' worth, recording the frame on which
    // Finishing first appears.
    for (int f = 1; f <= 120 && won < 0; ++f) {
        step();
        if (finishing < 0 && game->getState() == MinigameState::Finishing) {
            finishing = f;
        }
        if (game->getState() == MinigameState::Won) {
            won = f;
        }
        // Touches start nothing from the solved grid on.
        EXPECT_FALSE(game->touchBegan(cellWorld(0, 0)));
    }
    ASSERT_GT(finishing, 0);
    // 30 frames at 60 a second is the half second between the end of the glide and the win.
    EXPECT_EQ(won - finishing, 30);
    EXPECT_TRUE(game->isInputLocked());
    // The win is recorded once, under the kind and level the fixture set.
    EXPECT_EQ(Settings::getInstance().getCurrentUser().world.minigameWins,
              (std::vector<MinigameLevel>{{4, 12}}));
}

TEST_F(JigsawPuzzleTest, ADealThatHappensToBeSolvedIsNotWonUntilASwapSolvesIt) {
    writePicture("pictures/wide.png", 1000, 600);
    // A 2 x 1 grid has only two deals, so a solved deal turns up within the allowed retries.
    writeLevel(2, 1, 0, "pictures/wide.png");
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_NE(start(), nullptr);
        if (game->isSolved()) {
            break;
        }
        game->removeFromParent();
        game = nullptr;
    }
    ASSERT_TRUE(game->isSolved());
    // A full second with the solved deal still playing shows that only a swap can lead to a win.
    step(60);
    EXPECT_EQ(game->getState(), MinigameState::Playing);
    tapCell(0, 0);
    tapCell(1, 0);
    EXPECT_GT(waitForInput(), 0);
    EXPECT_FALSE(game->isSolved());
    tapCell(0, 0);
    tapCell(1, 0);
    // Sixty frames cover the short glide between two neighbouring cells and the 30 frames after
    // it.
    step(60);
    EXPECT_EQ(game->getState(), MinigameState::Won);
}

TEST_F(JigsawPuzzleTest, NoTouchStartsAnythingWhileLockedOrNotPlaying) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(4, 4, 0, "pictures/wide.png");
    ASSERT_NE(start(), nullptr);
    // Each case blocks touches on its own: a lock while playing, or a state other than Playing
    // with input free.
    for (const auto& [locked, state] :
         {std::pair{true, MinigameState::Playing}, std::pair{false, MinigameState::Waiting},
          std::pair{false, MinigameState::Finishing}}) {
        SCOPED_TRACE(static_cast<int>(state));
        game->setInputLocked(locked);
        game->setState(state);
        EXPECT_FALSE(game->touchBegan(cellWorld(1, 1)));
        EXPECT_EQ(game->getSelectedTile(), nullptr);
    }
    game->setInputLocked(false);
    game->setState(MinigameState::Playing);
    tapCell(1, 1);
    ASSERT_NE(game->getSelectedTile(), nullptr);
    // Locking after the selection tests the release on its own, with the selection already made.
    game->setInputLocked(true);
    EXPECT_FALSE(game->touchEnded(cellWorld(2, 2)));
    EXPECT_NE(game->getSelectedTile(), nullptr) << "a release while locked changes nothing";
}

TEST_F(JigsawPuzzleTest, AGlideThatEndsAfterTheHostStoppedTheGameNeitherFreesInputNorWins) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(2, 1, 0, "pictures/wide.png");
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_NE(start(), nullptr);
        if (!game->isSolved()) {
            break;
        }
        game->removeFromParent();
        game = nullptr;
    }
    ASSERT_FALSE(game->isSolved());
    tapCell(0, 0);
    // This swap solves the grid and starts the last glide; stop() comes while it is still running.
    tapCell(1, 0);  // the solving swap
    game->stop();
    // 120 frames is more than the glide and the half-second wait together.
    step(120);
    EXPECT_TRUE(game->isInputLocked());
    EXPECT_EQ(game->getState(), MinigameState::Playing);
    EXPECT_TRUE(Settings::getInstance().getCurrentUser().world.minigameWins.empty());

    // A Skip during the last glide wins once; the glide's own win changes nothing.
    game->removeFromParent();
    game = nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_NE(start(), nullptr);
        if (!game->isSolved()) {
            break;
        }
        game->removeFromParent();
        game = nullptr;
    }
    tapCell(0, 0);
    tapCell(1, 0);
    // The win arrives during the glide; when the glide then ends on a solved grid it must not
    // record a second one.
    game->win();
    step(120);
    EXPECT_EQ(game->getState(), MinigameState::Won);
    EXPECT_EQ(Settings::getInstance().getCurrentUser().world.minigameWins.size(), 1u);
}

TEST_F(JigsawPuzzleTest, ALevelThatCannotBeCutPlaysTheDefaultLevel) {
    // Two pixels cannot give a 3 x 2 grid of cells of at least one pixel, which matches the
    // failing case in the layout table.
    writePicture("pictures/tiny.png", 2, 2);
    struct Case {
        const char* what;
        std::string picture;
        const char* line;
    };
    for (const Case& c :
         {Case{"missing picture", "pictures/none.png", "cannot be cut from pictures/none.png"},
          Case{"picture smaller than the grid", "pictures/tiny.png",
               "cannot be cut from pictures/tiny.png"}}) {
        SCOPED_TRACE(c.what);
        writeLevel(3, 2, 0, c.picture);
        // The capture collects log lines from here until it goes out of scope at the end of the
        // case.
        savetest::LogCapture log;
        ASSERT_NE(start(), nullptr);
        // The fallback loads the default picture from the staged resources but keeps the level's 3
        // x 2 grid.
        EXPECT_EQ(game->getPictureFile(), "Scenes/demo/Vesquino/background.jpg");
        EXPECT_EQ(game->getColumns(), 3);
        EXPECT_EQ(game->getRows(), 2);
        EXPECT_EQ(game->getTiles().size(), 6u);
        EXPECT_EQ(game->getState(), MinigameState::Playing);
        bool said = false;
        for (const std::string& line : log.lines) {
            said = said || line.find(c.line) != std::string::npos;
        }
        EXPECT_TRUE(said);
        game->removeFromParent();
        game = nullptr;
        // A step lets the removed game's cleanup run before the next case rewrites the level.
        step();
    }
}

TEST_F(JigsawPuzzleTest, LeavingReleasesTheGamesImagesAndThePictureButARestartKeepsThem) {
    writePicture("pictures/wide.png", 1000, 600);
    writeLevel(3, 2, 0, "pictures/wide.png");
    cocos2d::TextureCache* textures = director()->getTextureCache();
    // The texture cache keys pictures by full path, so the key is resolved through the same
    // FileUtils the game uses.
    const std::string picture = cocos2d::FileUtils::getInstance()->fullPathForFilename("pictures/wide.png");
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        ASSERT_NE(start(), nullptr);
        ASSERT_NE(textures->getTextureForKey(picture), nullptr);
        // Restart is set before the game leaves, so its destructor sees it.
        game->setRestart(restart);
        savetest::LogCapture log;
        game->removeFromParent();
        game = nullptr;
        // The step is taken while the capture is live, so lines logged during the frame after
        // removal are captured too.
        step();
        std::vector<std::string> banners;
        for (const std::string& line : log.lines) {
            // Multi-line entries are kept only up to their first line; rfind with position 0 is a
            // prefix test.
            if (line == "~JigsawPuzzle" || line.rfind("after clear\n", 0) == 0 ||
                line.rfind("=== MinigameBase::~MinigameBase ===", 0) == 0) {
                banners.push_back(line.substr(0, line.find('\n')));
            }
        }
        if (restart) {
            // A restart skips the clearing step: no "after clear" line appears, and the picture
            // stays cached for the next start.
            EXPECT_EQ(banners,
                      (std::vector<std::string>{"~JigsawPuzzle", "=== MinigameBase::~MinigameBase ==="}));
            EXPECT_NE(textures->getTextureForKey(picture), nullptr);
        } else {
            // Leaving for good logs "after clear" between the two destructors and removes both the
            // level picture and the game's background from the texture cache.
            EXPECT_EQ(banners, (std::vector<std::string>{"~JigsawPuzzle", "after clear",
                                                         "=== MinigameBase::~MinigameBase ==="}));
            EXPECT_EQ(textures->getTextureForKey(picture), nullptr);
            EXPECT_EQ(textures->getTextureForKey(cocos2d::FileUtils::getInstance()->fullPathForFilename(
                          "Minigames/JigsawPuzzle/background.jpg")),
                      nullptr);
        }
    }
}

}  // namespace
