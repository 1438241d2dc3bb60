/*
 * Runs the colour-merging minigame. `init` builds the described background, frame and UI, fits the
 * board above the host's win bubble, lays out the colour scale and places the level's starting
 * pipes. `ColorMatchGrid` keeps the rules, and `_board` mirrors it with one pipe node per occupied
 * cell. Each swipe first asks the grid for its steps, then replays them on the nodes as slides and
 * merges. After a move that changed the board, the state stays Waiting through timed actions until
 * `afterMove` decides: a win, a loss, or a new pipe and a return to Playing.
 */
#include "minigames/ColorMatch.h"

#include <cstdlib>
#include <new>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"

#include "GameSound.h"
#include "MinigameKind.h"
#include "minigames/BoardPlacement.h"
#include "minigames/ColorMatchPipe.h"
#include "minigames/CurrentMinigame.h"
#include "minigames/MinigameLevels.h"
#include "minigames/MinigameResources.h"
#include "ui/NodeFromJson.h"

namespace {

constexpr const char* kAppearSound = "Minigames/CM_appear";
constexpr const char* kHitSound = "Minigames/CM_hit";
// During a merge, pipes swell to this scale, then ease back to 1.
constexpr float kMergeScale = 1.05f;
constexpr float kHitDelay = 0.2f;
// The 0.4 s covers the 0.2 s slide plus the 0.2 s fade and shrink that `mergeComplete` starts when
// the slide ends.
constexpr float kAfterMergeDelay = 0.4f;

std::string folder() {
    return minigameFolder(static_cast<int32_t>(MinigameKind::ColorMatch));
}

}  // namespace

ColorMatch* ColorMatch::create() {
    // If `init` fails, the half-built object is deleted and null is returned. On success the
    // object goes to `autorelease`.
    auto* game = new (std::nothrow) ColorMatch();
    if (game != nullptr && game->init()) {
        game->autorelease();
        return game;
    }
    delete game;
    return nullptr;
}

ColorMatch::ColorMatch() {
    // These are the same two effects that `preloadSounds` loads and `unloadSounds` uncaches.
    GameSound::getInstance().preloadEffect(kAppearSound);
    GameSound::getInstance().preloadEffect(kHitSound);
}

ColorMatch::~ColorMatch() {
    cocos2d::log("~ColorMatch");
    // Whatever the restart flag says: a new board loads its sounds, frames and images again.
    releaseMinigameResources(
        MinigameResources{folder(),
                          {kAppearSound, kHitSound},
                          {"/Pipes_atlas.xml", "/UI_atlas.xml"},
                          {"/UI_atlas.png", "/Pipes_atlas.png", "/background.jpg", "/board_frame.png"},
                          {}});
}

bool ColorMatch::init() {
    if (!MinigameBase::init()) {
        return false;
    }
    // The loader must exist before any `addDescribed` call, because every described element is
    // built through it.
    _loader = std::make_unique<NodeFromJson>(folder());
    _background = addDescribed("background");
    _boardFrame = addDescribed("board_frame");
    _ui = addDescribed("UI");
    // The board and its colour scale stand whole above the host's win bubble, the winning can
    // included; the background stays where it is, filling the window.
    if (_boardFrame != nullptr) {
        // The box is taken in the game's own space, before any placement, as `aboveWinBubble`
        // expects.
        const cocos2d::Rect board = _boardFrame->getBoundingBoxIn(this);
        BoardPlacement::aboveWinBubble(board.getMinY(), board.getMaxY()).apply(this, {_background});
    }
    for (int32_t i = 0; i < kSmears; ++i) {
        _smears[static_cast<size_t>(i)] =
            _ui != nullptr ? _ui->getChildByName("smear_" + std::to_string(i)) : nullptr;
    }
    // The first, second and last smears are all needed. Otherwise step and centre stay 0, and
    // `setupColorScale` puts every visible smear at y 0.
    if (_smears[0] != nullptr && _smears[1] != nullptr && _smears[kSmears - 1] != nullptr) {
        _scaleCentreY = (_smears[kSmears - 1]->getPositionY() + _smears[0]->getPositionY()) / 2.0f;
        // The step is positive when smear 0 stands above smear 1, so the colours count down the
        // column.
        _scaleStep = _smears[0]->getPositionY() - _smears[1]->getPositionY();
    }
    // Spawned pipes take their pictures from the pipe sheet, which the starting pipes would otherwise
    // load only when the level has some.
    _loader->loadSheet("Pipes");
    // The level must be read before `setupColorScale` and `setupBoard`, which use its `maxColor`
    // and `startColors`.
    _level = ColorMatchLevel(currentMinigameLevel);
    setupColorScale(_level.maxColor);
    // The origin is set before `setupBoard`, because each new pipe is placed with `cellPosition`.
    _boardOrigin = cocos2d::Vec2(kBoardOriginX, kBoardOriginY);
    setupBoard(_level.startColors);
    setState(MinigameState::Playing);
    setInputLocked(false);
    return true;
}

cocos2d::Node* ColorMatch::addDescribed(const std::string& name) {
    cocos2d::Node* node = _loader->createNode(name);
    if (node != nullptr) {
        addChild(node);
    } else {
        cocos2d::log("ColorMatch: no element '%s' in %s", name.c_str(), folder().c_str());
    }
    return node;
}

void ColorMatch::setupColorScale(int32_t maxColor) {
    // The target is the index of the highest colour. For example, `maxColor` 5 gives target 4.
    _targetColour = maxColor - 1;
    // Centres the visible smears on `_scaleCentreY`. For example, with `maxColor` 5, step 50 and
    // centre 0, `top` is 100 and the smears stand at 100, 50, 0, -50 and -100.
    const float top = static_cast<float>(maxColor - 1) * _scaleStep / 2.0f + _scaleCentreY;
    for (int32_t i = 0; i < kSmears; ++i) {
        cocos2d::Node* smear = _smears[static_cast<size_t>(i)];
        if (smear == nullptr) {
            continue;
        }
        // Smears past the level's colours are hidden rather than removed, so `getSmear` can still
        // return them.
        if (i < maxColor) {
            smear->setVisible(true);
            smear->setPositionY(top - static_cast<float>(i) * _scaleStep);
        } else {
            smear->setVisible(false);
        }
    }
}

// For example, column 2, row 1 gives (2 × 165 - 247, 165 - 276) = (83, -111).
cocos2d::Vec2 ColorMatch::cellPosition(int32_t column, int32_t row) const {
    return cocos2d::Vec2(static_cast<float>(column) * kCellSpacing + _boardOrigin.x,
                         static_cast<float>(row) * kCellSpacing + _boardOrigin.y);
}

ColorMatchPipe* ColorMatch::pipeAt(int32_t column, int32_t row) const {
    const Cell cell{column, row};
    // A cell off the board gives null instead of an index outside `_board`.
    return ColorMatchGrid::isCell(cell) ? _board[ColorMatchGrid::indexOf(cell)] : nullptr;
}

cocos2d::Node* ColorMatch::getSmear(int32_t colour) const {
    return colour >= 0 && colour < kSmears ? _smears[static_cast<size_t>(colour)] : nullptr;
}

void ColorMatch::setupBoard(const std::vector<int32_t>& startColors) {
    // Removes the old nodes and empties the grid first, so placing starts from an empty board.
    for (ColorMatchPipe*& pipe : _board) {
        if (pipe != nullptr) {
            pipe->removeFromParentAndCleanup(true);
            pipe = nullptr;
        }
    }
    _grid.clear();
    for (const int32_t number : startColors) {
        // The level numbers colours from 1, while pipes and the grid number them from 0.
        placePipe(number - 1);
    }
}

ColorMatchPipe* ColorMatch::newPipe(const Cell& cell, int32_t colour, bool fromDescription) {
    ColorMatchPipe* pipe = ColorMatchPipe::create();
    if (pipe == nullptr) {
        return nullptr;
    }
    // Only starting pipes pass the loader as the first source. Spawned and merged pipes pass null
    // there and get the loader only as the second argument.
    pipe->setup(cellPosition(cell.column, cell.row), cell.column, cell.row, colour,
                fromDescription ? _loader.get() : nullptr, _loader.get());
    addChild(pipe);
    return pipe;
}

void ColorMatch::placePipe(int32_t colour) {
    // The grid chooses the cell using the `std::rand` value. When no cell is free it returns none,
    // and nothing is placed.
    const std::optional<Cell> cell = _grid.place(colour, std::rand());
    if (!cell) {
        return;
    }
    pipeSlot(*cell) = newPipe(*cell, colour, true);
}

void ColorMatch::spawnPipe(int32_t colour) {
    const std::optional<Cell> cell = _grid.place(colour, std::rand());
    if (!cell) {
        return;
    }
    ColorMatchPipe* pipe = newPipe(*cell, colour, false);
    pipeSlot(*cell) = pipe;
    if (pipe != nullptr) {
        // The pipe grows from nothing to full size in `kGrowSeconds`, the same time `afterMove`
        // waits before play resumes.
        pipe->setScale(0.0f);
        pipe->runAction(cocos2d::ScaleTo::create(kGrowSeconds, 1.0f));
    }
    GameSound::getInstance().playEffect(kAppearSound, false);
}

bool ColorMatch::touchBegan(const cocos2d::Vec2& location) {
    // The point is recorded even when input is not taken, but `_touchStart` is only updated for a
    // touch that is taken.
    _touchPoint = location;
    if (!takesInput()) {
        return false;
    }
    _touchStart = location;
    return true;
}

bool ColorMatch::touchEnded(const cocos2d::Vec2& location) {
    _touchPoint = location;
    if (!takesInput()) {
        return true;
    }
    // When the touch does not count as a swipe, there is no direction and the board is left alone.
    const std::optional<ColorMatchDirection> direction = colorMatchSwipe(_touchStart, _touchPoint);
    if (!direction) {
        return true;
    }
    switch (*direction) {
        case ColorMatchDirection::Up:
            moveUp();
            break;
        case ColorMatchDirection::Down:
            moveDown();
            break;
        case ColorMatchDirection::Left:
            moveLeft();
            break;
        case ColorMatchDirection::Right:
            moveRight();
            break;
    }
    return true;
}

void ColorMatch::moveUp() {
    move(ColorMatchDirection::Up);
}

void ColorMatch::moveDown() {
    move(ColorMatchDirection::Down);
}

void ColorMatch::moveLeft() {
    move(ColorMatchDirection::Left);
}

void ColorMatch::moveRight() {
    move(ColorMatchDirection::Right);
}

void ColorMatch::move(ColorMatchDirection direction) {
    // The grid is updated first. Its steps then say how the nodes get from their old cells to the
    // new ones. They are replayed in order, because each step reads slots that earlier steps may
    // have changed.
    const ColorMatchGrid::MoveResult result = _grid.move(direction);
    for (const ColorMatchGrid::Step& step : result.steps) {
        if (step.kind == ColorMatchGrid::Step::Kind::Merge) {
            mergePipes(step.partner, step.from, step.to, step.colour);
        } else {
            slidePipe(step.from, step.to);
        }
    }
    // A move that changed nothing has no effect at all: no sound, no new pipe, still Playing.
    if (result.changed) {
        // Whether anything merged sets how long `finishMove` waits before `afterMove`.
        finishMove(result.merged);
    }
}

void ColorMatch::occupyCell(const Cell& cell, ColorMatchPipe* pipe) {
    // The slot and the pipe's own record of its cell are always updated together.
    pipeSlot(cell) = pipe;
    if (pipe != nullptr) {
        pipe->setCell(cell.column, cell.row);
    }
}

void ColorMatch::slidePipe(const Cell& from, const Cell& to) {
    ColorMatchPipe* pipe = pipeSlot(from);
    // The `from` slot is emptied before `to` is filled, so a pipe never stays listed in two cells.
    pipeSlot(from) = nullptr;
    occupyCell(to, pipe);
    if (pipe != nullptr) {
        // Stops any slide still running from an earlier move, so it does not fight the new
        // `MoveTo`.
        pipe->stopAllActions();
        pipe->runAction(cocos2d::MoveTo::create(kSlideSeconds, cellPosition(to.column, to.row)));
    }
}

void ColorMatch::mergePipes(const Cell& partner, const Cell& standing, const Cell& destination,
                            int32_t colour) {
    // `partner` holds the pipe that slides into the merge, and `standing` the pipe it merges with.
    // `destination` is where the merged pipe ends up: the standing cell, or further along when the
    // standing pipe slides too.
    ColorMatchPipe* moving = pipeSlot(partner);
    ColorMatchPipe* still = pipeSlot(standing);
    pipeSlot(partner) = nullptr;
    if (destination == standing) {
        if (moving != nullptr) {
            moving->stopAllActions();
        }
        if (still != nullptr) {
            still->stopAllActions();
        }
    } else {
        // The standing pipe also moves, so its slot is handed over to `destination` before the
        // moving pipe arrives.
        pipeSlot(standing) = nullptr;
        occupyCell(destination, still);
        if (moving != nullptr) {
            moving->stopAllActions();
        }
        if (still != nullptr) {
            still->stopAllActions();
            still->runAction(
                cocos2d::MoveTo::create(kSlideSeconds, cellPosition(destination.column, destination.row)));
        }
    }
    if (still != nullptr) {
        // The standing pipe swells while the moving pipe slides onto it.
        still->runAction(cocos2d::ScaleTo::create(kSlideSeconds, kMergeScale));
    }
    // Without a moving node there is nothing to wait for, so the merge completes at once.
    if (moving == nullptr) {
        mergeComplete(destination, nullptr, still, colour);
        return;
    }
    moving->runAction(cocos2d::ScaleTo::create(kSlideSeconds, kMergeScale));
    // The standing pipe is held for the callback; the moving pipe is the action's own target.
    const cocos2d::RefPtr<ColorMatchPipe> held(still);
    moving->runAction(cocos2d::Sequence::create(
        cocos2d::MoveTo::create(kSlideSeconds, cellPosition(destination.column, destination.row)),
        cocos2d::CallFunc::create([this, destination, moving, held, colour]() {
            mergeComplete(destination, moving, held.get(), colour);
        }),
        nullptr));
}

void ColorMatch::mergeComplete(const Cell& destination, ColorMatchPipe* moving, ColorMatchPipe* standing,
                               int32_t colour) {
    if (moving != nullptr) {
        moving->removeFromParentAndCleanup(true);
    }
    // The slot is cleared only if it still holds the standing pipe, so a pipe that a later step
    // has put there is left alone.
    if (pipeSlot(destination) == standing) {
        pipeSlot(destination) = nullptr;
    }
    if (standing != nullptr) {
        if (standing->getSprite() != nullptr) {
            standing->getSprite()->runAction(cocos2d::FadeOut::create(kSlideSeconds));
        }
        // The standing pipe shrinks and fades for 0.2 s and then removes itself. A new pipe of the
        // merged colour takes both pipes' place.
        standing->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(kSlideSeconds, 1.0f),
                                                      cocos2d::RemoveSelf::create(true), nullptr));
    }
    ColorMatchPipe* merged = newPipe(destination, colour, false);
    occupyCell(destination, merged);
    if (merged != nullptr) {
        // The merged pipe starts swollen and transparent, and eases to full opacity and scale 1
        // over the same 0.2 s in which the old pipe fades.
        merged->setScale(kMergeScale);
        merged->runAction(cocos2d::ScaleTo::create(kSlideSeconds, 1.0f));
        if (merged->getSprite() != nullptr) {
            merged->getSprite()->setOpacity(0);
            merged->getSprite()->runAction(cocos2d::FadeIn::create(kSlideSeconds));
        }
    }
}

void ColorMatch::finishMove(bool merged) {
    // Waiting blocks further swipes until the last callback started by `afterMove` runs.
    setState(MinigameState::Waiting);
    runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(kHitDelay),
        cocos2d::CallFunc::create([]() { GameSound::getInstance().playEffect(kHitSound, false); }), nullptr));
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(merged ? kAfterMergeDelay : kHitDelay),
                                        cocos2d::CallFunc::create([this]() { afterMove(); }), nullptr));
}

void ColorMatch::afterMove() {
    // With no free cell there is nowhere to spawn, so the level is lost straight away.
    if (_grid.freeCells().empty()) {
        lose();
        return;
    }
    // Reaching the target wins even when a starting pipe stood above it already: such a level could
    // never be won by equality.
    if (_grid.topColour() >= _targetColour) {
        win();
        return;
    }
    // New pipes are always colour 0, the lowest smear.
    spawnPipe(0);
    // The new pipe may fill the last cell of a board on which no swipe can change anything: the level
    // is lost then, instead of waiting for ever.
    const bool stuck = _grid.isStuck();
    // The stuck test is made right after the spawn, but its verdict waits until the new pipe has
    // grown.
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kGrowSeconds),
                                        cocos2d::CallFunc::create([this, stuck]() {
                                            if (stuck) {
                                                lose();
                                            } else {
                                                setState(MinigameState::Playing);
                                            }
                                        }),
                                        nullptr));
}

// These are the same effects the constructor preloads. `unloadSounds` uncaches both.
void ColorMatch::preloadSounds() {
    GameSound::getInstance().preloadEffect(kAppearSound);
    GameSound::getInstance().preloadEffect(kHitSound);
}

void ColorMatch::unloadSounds() {
    GameSound::getInstance().uncacheEffect(kAppearSound);
    GameSound::getInstance().uncacheEffect(kHitSound);
}
