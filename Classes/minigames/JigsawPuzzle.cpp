/*
 * Builds and runs the jigsaw minigame. init loads the background through the NodeFromJson loader,
 * reads the level and calls buildBoard, which sizes the cells with layoutFor, crops the picture to
 * the grid, then adds the border, the tiles and the silhouette as the picture's children; if that
 * fails it retries once with the default level. _grid records which tile lies in each cell, while
 * _tiles keeps every tile in cut order. Touches select a tile and then swap it with another, by a
 * second tap or by a drag release. Each swap locks input until the other tile's glide ends;
 * checkSolved then either unlocks input or schedules the win.
 */
#include "minigames/JigsawPuzzle.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/math/Rect.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

#include "GameSound.h"
#include "MinigameKind.h"
#include "minigames/BoardPlacement.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/JigsawPipe.h"
#include "minigames/MinigameLevels.h"
#include "minigames/MinigameResources.h"
#include "ui/NodeFromJson.h"

namespace {

const char* const kTakeSound = "Minigames/JP_pipetake";

// Computed once, on the first call, and shared by the loader, the border's log line and the
// resource release in the destructor.
const std::string& folder() {
    static const std::string name = minigameFolder(static_cast<int32_t>(MinigameKind::JigsawPuzzle));
    return name;
}

}  // namespace

bool JigsawPuzzle::layoutFor(int32_t pixelsWide, int32_t pixelsHigh, int32_t columns, int32_t rows,
                             int32_t pipeSize, Layout& layout) {
    if (columns < 1 || rows < 1 || pixelsWide < 1 || pixelsHigh < 1) {
        return false;
    }
    // Example: a 1000 x 600 picture cut into 4 x 3 cells fits cells of at most min(250, 200) = 200
    // pixels; with a pipeSize of 0 or 300 the cell is 200 and the margins are (1000 - 800) / 2 =
    // 100 and 0, while a pipeSize of 150 gives margins 200 and 75.
    const int32_t fitting = std::min(pixelsWide / columns, pixelsHigh / rows);
    int32_t cell = pipeSize;
    if (cell <= 0) {
        cell = fitting;
    } else if (cell > fitting) {
        // Tiles larger than the picture would be cut from outside its texture.
        cocos2d::log("JigsawPuzzle: %d x %d tiles of %d pixels do not fit a %d x %d picture, using %d",
                     columns, rows, cell, pixelsWide, pixelsHigh, fitting);
        cell = fitting;
    }
    // Only reached when fitting is 0, that is when the picture has fewer pixels than columns or
    // rows, since a positive pipeSize is kept only when it is at most fitting.
    if (cell < 1) {
        return false;
    }
    layout.cellSize = cell;
    layout.marginX = (pixelsWide - cell * columns) / 2;
    layout.marginY = (pixelsHigh - cell * rows) / 2;
    return true;
}

JigsawPuzzle* JigsawPuzzle::create() {
    auto* game = new (std::nothrow) JigsawPuzzle();
    if (game != nullptr && game->init()) {
        game->autorelease();
        return game;
    }
    delete game;
    return nullptr;
}

JigsawPuzzle::~JigsawPuzzle() {
    cocos2d::log("~JigsawPuzzle");
    // The loader is dropped before the folder's atlases and textures are released.
    _loader.reset();
    // A restart keeps the folder's resources loaded; otherwise only the picture actually cut is
    // released with them, and none when no board was ever built.
    if (!isRestart()) {
        std::vector<std::string> pictures;
        if (!_pictureFile.empty()) {
            pictures.push_back(_pictureFile);
        }
        releaseMinigameResources(MinigameResources{
            folder(), {}, {"/UI_atlas.xml"}, {"/UI_atlas.png", "/background.jpg"}, pictures});
    }
    _grid.clear();
    _tiles.clear();
}

bool JigsawPuzzle::init() {
    if (!MinigameBase::init()) {
        return false;
    }
    _loader = std::make_unique<NodeFromJson>(folder());
    _background = _loader->createNode("background");
    if (_background != nullptr) {
        addChild(_background);
    }
    _level = JigsawPuzzleLevel::read(currentMinigameLevel);
    // buildBoard adds nothing when it fails, so the retry starts from the same state as the first
    // attempt.
    if (!buildBoard()) {
        const JigsawPuzzleLevel fallback = JigsawPuzzleLevel::defaults(currentMinigameLevel);
        cocos2d::log("JigsawPuzzle: level %d cannot be cut from %s, playing %d x %d tiles of %s",
                     _level.number, _level.pictureName.c_str(), fallback.width, fallback.height,
                     fallback.pictureName.c_str());
        _level = fallback;
        if (!buildBoard()) {
            return false;
        }
    }
    // State and input are set only once a board exists, whichever level it came from.
    setState(MinigameState::Playing);
    _dragging = false;
    setInputLocked(false);
    return true;
}

bool JigsawPuzzle::buildBoard() {
    cocos2d::Sprite* picture = cocos2d::Sprite::create(_level.pictureName);
    if (picture == nullptr || picture->getTexture() == nullptr) {
        return false;
    }
    Layout layout;
    const cocos2d::Texture2D* texture = picture->getTexture();
    // Until this check passes nothing is stored on the game, so a failed level leaves _picture,
    // _pictureFile and the cell sizes as they were.
    if (!layoutFor(texture->getPixelsWide(), texture->getPixelsHigh(), _level.width, _level.height,
                   _level.pipeSize, layout)) {
        return false;
    }
    _picture = picture;
    _pictureFile = _level.pictureName;
    _cellSize = layout.cellSize;
    _marginX = layout.marginX;
    _marginY = layout.marginY;
    // Only the part of the picture the tiles are cut from is shown, so the tiles fill the frame
    // edge to edge; the margins the square cells leave over are never seen.
    _picture->setTextureRect(cocos2d::Rect(static_cast<float>(_marginX), static_cast<float>(_marginY),
                                           static_cast<float>(_cellSize * _level.width),
                                           static_cast<float>(_cellSize * _level.height)));
    addChild(_picture);
    buildBorder();
    buildTiles();
    // The picture stands whole with its frame above the host's win bubble; the background stays where
    // it is, filling the window.
    cocos2d::Rect board = _picture->getBoundingBox();
    // The border pieces reach past the picture's edges, so the placement measures the union of the
    // picture and all its children, in the game's space.
    for (const cocos2d::Node* piece : _picture->getChildren()) {
        board = board.unionWithRect(piece->getBoundingBoxIn(this));
    }
    BoardPlacement::aboveWinBubble(board.getMinY(), board.getMaxY()).apply(this, {_background});
    // Built after the placement, because it reads the picture's final position relative to the
    // background.
    buildSilhouette();
    return true;
}

void JigsawPuzzle::buildBorder() {
    // After the crop in buildBoard this is the area of the cells alone, so the frame hugs the
    // tiles.
    const cocos2d::Size size = _picture->getContentSize();
    const auto w = static_cast<float>(static_cast<int32_t>(size.width) - 1);
    const auto h = static_cast<float>(static_cast<int32_t>(size.height) - 1);
    struct Piece {
        const char* element;
        cocos2d::Vec2 anchor;
        float rotation;
        // The edge a side spans (0 for a corner, which keeps its own size).
        float span;
        cocos2d::Vec2 position;
    };
    const Piece pieces[] = {
        {"border_side", {0.0f, 0.0f}, -90.0f, h, {1.0f, 1.0f}},
        {"border_side", {1.0f, 0.0f}, 90.0f, h, {w, 1.0f}},
        {"border_side", {0.0f, 0.0f}, 0.0f, w, {1.0f, h}},
        {"border_side", {1.0f, 0.0f}, 180.0f, w, {1.0f, 1.0f}},
        {"border_corner", {1.0f, 0.0f}, -90.0f, 0.0f, {1.0f, 1.0f}},
        {"border_corner", {1.0f, 0.0f}, 0.0f, 0.0f, {1.0f, h}},
        {"border_corner", {1.0f, 0.0f}, 90.0f, 0.0f, {w, h}},
        {"border_corner", {1.0f, 0.0f}, 180.0f, 0.0f, {w, 1.0f}},
    };
    // Logged once, not once per missing piece; each missing piece is still skipped and the others
    // are added.
    bool reported = false;
    for (const Piece& piece : pieces) {
        cocos2d::Node* node = _loader->createNode(piece.element);
        if (node == nullptr) {
            if (!reported) {
                cocos2d::log("JigsawPuzzle: %s/ccnode.json has no \"%s\", the picture has no border",
                             folder().c_str(), piece.element);
                reported = true;
            }
            continue;
        }
        node->setAnchorPoint(piece.anchor);
        node->setRotation(piece.rotation);
        const float sideWidth = node->getContentSize().width;
        // Sides are stretched along their length to span the edge; corners, with span 0, keep
        // their own width.
        if (piece.span > 0.0f && sideWidth > 0.0f) {
            node->setScaleX(piece.span / sideWidth);
        }
        node->setPosition(piece.position);
        // Z-order 3 puts the frame above resting tiles (1) and a gliding tile (2) but below the
        // selected one (4).
        _picture->addChild(node, 3);
    }
}

void JigsawPuzzle::buildTiles() {
    const int32_t columns = _level.width;
    const int32_t rows = _level.height;
    const int32_t c = _cellSize;
    cocos2d::Texture2D* texture = _picture->getTexture();
    _tiles.clear();
    for (int32_t i = 0; i < columns; ++i) {
        // The cut is column by column, which gives _tiles the order getTiles describes.
        for (int32_t j = 0; j < rows; ++j) {
            JigsawPipe* tile = JigsawPipe::create();
            if (tile == nullptr) {
                continue;
            }
            tile->homeColumn = i;
            tile->homeRow = j;
            tile->setTexture(texture);
            // Texture rows count from the top, grid rows from the bottom.
            tile->setTextureRect(cocos2d::Rect(static_cast<float>(_marginX + c * i),
                                               static_cast<float>(_marginY + c * (rows - 1 - j)),
                                               static_cast<float>(c), static_cast<float>(c)));
            _picture->addChild(tile, 1);
            _tiles.push_back(tile);
        }
    }
    // Cell (0, 0) sits in the lower-left corner of the shown part of the picture.
    _boardOriginX = c / 2;
    _boardOriginY = c / 2;

    // Deal: each cell in turn takes one of the tiles not yet dealt, at random.
    std::vector<JigsawPipe*> undealt = _tiles;
    _grid.assign(static_cast<size_t>(columns), std::vector<JigsawPipe*>(static_cast<size_t>(rows), nullptr));
    // If some tiles could not be created, undealt runs out early and the remaining cells stay
    // null.
    for (int32_t i = 0; i < columns && !undealt.empty(); ++i) {
        for (int32_t j = 0; j < rows && !undealt.empty(); ++j) {
            // std::rand is used as is, so the deal is only as varied as the program's seeding of
            // it.
            const auto index = static_cast<size_t>(std::rand()) % undealt.size();
            JigsawPipe* tile = undealt[index];
            undealt.erase(undealt.begin() + static_cast<std::ptrdiff_t>(index));
            _grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile;
            tile->setPosition(cellPosition(i, j));
        }
    }
}

void JigsawPuzzle::buildSilhouette() {
    const int32_t columns = _level.width;
    const int32_t rows = _level.height;
    const auto c = static_cast<float>(_cellSize);
    const cocos2d::Size board(static_cast<float>(columns) * c, static_cast<float>(rows) * c);
    _silhouette = cocos2d::Sprite::create();
    if (_silhouette == nullptr) {
        return;
    }
    auto* backdrop = dynamic_cast<cocos2d::Sprite*>(_background);
    if (backdrop != nullptr && backdrop->getTexture() != nullptr && backdrop->getScaleX() > 0.0f) {
        // The part of the background that lies behind the board, in the background's own pixels: both
        // sprites stand centred in the game, the background at its own scale there, which the
        // silhouette takes on so that it covers the board.
        const float pixel = backdrop->getScaleX();
        const cocos2d::Size back = backdrop->getTextureRect().size;
        const cocos2d::Vec2 offset = (_picture->getPosition() - backdrop->getPosition()) * (1.0f / pixel);
        const cocos2d::Size behind(board.width / pixel, board.height / pixel);
        _silhouette->setTexture(backdrop->getTexture());
        // Texture y counts from the top, so the offset's y is subtracted. Example: a 2000 x 1200
        // texture shown at scale 2 behind an 800 x 600 board with no offset gives a 400 x 300 rect
        // at (800, 450), drawn back at 800 x 600.
        _silhouette->setTextureRect(cocos2d::Rect((back.width - behind.width) / 2.0f + offset.x,
                                                  (back.height - behind.height) / 2.0f - offset.y,
                                                  behind.width, behind.height));
        _silhouette->setScale(pixel);
    } else {
        // Without a usable background sprite the plate is a board-sized rect with no texture,
        // tinted dark below.
        _silhouette->setTextureRect(cocos2d::Rect(0.0f, 0.0f, board.width, board.height));
    }
    _silhouette->setColor(kSilhouetteColor);
    // Z-order 0 keeps it under every tile, so it shows only where a cell is empty or a tile has
    // been lifted away.
    _picture->addChild(_silhouette, 0);
    // The board origin is half a cell, so this centres the plate on the board.
    _silhouette->setPosition(getBoardOrigin() +
                             cocos2d::Vec2(board.width / 2.0f - c / 2.0f, board.height / 2.0f - c / 2.0f));
}

void JigsawPuzzle::update(float /*dt*/) {}

cocos2d::Vec2 JigsawPuzzle::getBoardOrigin() const {
    return cocos2d::Vec2(static_cast<float>(_boardOriginX), static_cast<float>(_boardOriginY));
}

cocos2d::Vec2 JigsawPuzzle::cellPosition(int32_t column, int32_t row) const {
    return cocos2d::Vec2(static_cast<float>(_cellSize * column + _boardOriginX),
                         static_cast<float>(_cellSize * row + _boardOriginY));
}

bool JigsawPuzzle::cellAt(const cocos2d::Vec2& point, int32_t& column, int32_t& row) const {
    if (_cellSize < 1) {
        return false;
    }
    const auto c = static_cast<float>(_cellSize);
    // Because the board origin is also half a cell, this adds back the offset the origin removed,
    // so a point maps to column x / c; with c = 100, (250, 130) falls in cell (2, 1).
    const auto half = static_cast<float>(_cellSize / 2);
    const float fx = (point.x + half - static_cast<float>(_boardOriginX)) / c;
    const float fy = (point.y + half - static_cast<float>(_boardOriginY)) / c;
    // The comparisons also refuse NaN, and keep the truncation below within int range.
    if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(getColumns()) &&
          fy < static_cast<float>(getRows()))) {
        return false;
    }
    column = static_cast<int32_t>(fx);
    row = static_cast<int32_t>(fy);
    return true;
}

JigsawPipe* JigsawPuzzle::tileAt(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || static_cast<size_t>(column) >= _grid.size() ||
        static_cast<size_t>(row) >= _grid[static_cast<size_t>(column)].size()) {
        return nullptr;
    }
    return _grid[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

bool JigsawPuzzle::isSolved() const {
    for (size_t i = 0; i < _grid.size(); ++i) {
        for (size_t j = 0; j < _grid[i].size(); ++j) {
            const JigsawPipe* tile = _grid[i][j];
            // A null cell counts as unsolved.
            if (tile == nullptr || tile->homeColumn != static_cast<int32_t>(i) ||
                tile->homeRow != static_cast<int32_t>(j)) {
                return false;
            }
        }
    }
    return true;
}

void JigsawPuzzle::playTakeSound() {
    GameSound::getInstance().playEffect(kTakeSound, false);
}

void JigsawPuzzle::select(JigsawPipe* tile, int32_t column, int32_t row, const cocos2d::Vec2& location,
                          const cocos2d::Vec2& point) {
    // Every other tile is reset first, so at most one tile is ever raised.
    for (JigsawPipe* each : _tiles) {
        each->setLocalZOrder(1);
    }
    tile->setLocalZOrder(4);
    _selectedTile = tile;
    _selectedColumn = column;
    _selectedRow = row;
    tile->setColor(kSelectedTint);
    _touchStart = location;
    _dragging = false;
    // Remembered so that during a drag the tile keeps its offset under the finger instead of
    // jumping its centre to the touch.
    _grabOffset = point - tile->getPosition();
}

void JigsawPuzzle::unselect() {
    if (_selectedTile != nullptr) {
        _selectedTile->setColor(cocos2d::Color3B::WHITE);
    }
    _selectedTile = nullptr;
}

bool JigsawPuzzle::touchBegan(const cocos2d::Vec2& location) {
    if (!takesInput()) {
        return false;
    }
    const cocos2d::Vec2 point = _picture->convertToNodeSpace(location);
    int32_t column = 0;
    int32_t row = 0;
    // A point outside the grid and an empty cell are handled alike, as a tap on nothing.
    JigsawPipe* tile = cellAt(point, column, row) ? tileAt(column, row) : nullptr;
    if (tile == nullptr) {
        if (_selectedTile != nullptr) {
            playTakeSound();
            unselect();
        }
    } else if (_selectedTile == nullptr) {
        // Selecting plays no sound; each of the other branches does, either directly or through
        // the swap.
        select(tile, column, row, location, point);
    } else if (tile == _selectedTile) {
        playTakeSound();
        unselect();
    } else {
        swapSelectedWith(column, row);
    }
    // True whenever input is accepted, even when nothing was hit.
    return true;
}

bool JigsawPuzzle::touchMoved(const cocos2d::Vec2& location) {
    if (_selectedTile == nullptr) {
        return true;
    }
    if (_dragging) {
        _selectedTile->setPosition(_picture->convertToNodeSpace(location) - _grabOffset);
    } else if (location.distanceSquared(_touchStart) >= kDragStartSquared) {
        _dragging = true;
    }
    return true;
}

bool JigsawPuzzle::touchEnded(const cocos2d::Vec2& /*location*/) {
    if (!takesInput() || _selectedTile == nullptr) {
        return false;
    }
    int32_t column = 0;
    int32_t row = 0;
    // Judged by where the tile now lies, not by where the finger lifts, so an undragged tile is
    // tested in its own cell.
    JigsawPipe* tile = cellAt(_selectedTile->getPosition(), column, row) ? tileAt(column, row) : nullptr;
    // A tap that has not dragged ends on its own cell and keeps the tile selected for a second
    // tap; a drag dropped outside the grid or back onto its own cell returns the tile home and
    // unselects it.
    if (tile == nullptr || (tile == _selectedTile && _dragging)) {
        playTakeSound();
        _selectedTile->setPosition(cellPosition(_selectedColumn, _selectedRow));
        _dragging = false;
        unselect();
    } else if (tile != _selectedTile) {
        swapSelectedWith(column, row);
    }
    return true;
}

void JigsawPuzzle::swapSelectedWith(int32_t column, int32_t row) {
    JigsawPipe* selected = _selectedTile;
    JigsawPipe* other = tileAt(column, row);
    if (selected == nullptr || other == nullptr) {
        return;
    }
    // Input stays locked until the glide's callback runs checkSolved.
    setInputLocked(true);
    selected->setColor(cocos2d::Color3B::WHITE);
    playTakeSound();
    // Cancels any glide still running on either tile, so no stale callback or move competes with
    // this swap.
    selected->stopAllActions();
    other->stopAllActions();
    _selectedTile = nullptr;
    const cocos2d::Vec2 home = cellPosition(_selectedColumn, _selectedRow);
    // The selected tile jumps straight into the target cell; only the displaced tile glides.
    // Example: a 300-pixel glide takes 300 / 3000 = 0.1 seconds.
    selected->setPosition(cellPosition(column, row));
    // Z-order 2 keeps the gliding tile above resting tiles but under the selected tile, which is
    // still raised at 4.
    other->setLocalZOrder(2);
    other->runAction(cocos2d::Sequence::create(
        cocos2d::MoveTo::create(other->getPosition().distance(home) / kGlideSpeed, home),
        cocos2d::CallFunc::create([this] { checkSolved(); })));
    // The grid changes at once, so checkSolved sees the new arrangement when the glide ends.
    _grid[static_cast<size_t>(_selectedColumn)][static_cast<size_t>(_selectedRow)] = other;
    _grid[static_cast<size_t>(column)][static_cast<size_t>(row)] = selected;
}

void JigsawPuzzle::checkSolved() {
    // Guards against a glide arriving after the level has already been decided.
    if (isDecided()) {
        return;
    }
    if (!isSolved()) {
        setInputLocked(false);
        return;
    }
    setState(MinigameState::Finishing);
    // Only the game's own actions are stopped; input stays locked, so no further swap can start
    // before win runs.
    stopAllActions();
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kWinDelay),
                                        cocos2d::CallFunc::create([this] { win(); })));
}

void JigsawPuzzle::stop() {
    MinigameBase::stop();
    for (JigsawPipe* tile : _tiles) {
        tile->stopAllActions();
    }
}

void JigsawPuzzle::preloadSounds() {
    GameSound::getInstance().preloadEffect(kTakeSound);
}

void JigsawPuzzle::unloadSounds() {
    GameSound::getInstance().uncacheEffect(kTakeSound);
}
