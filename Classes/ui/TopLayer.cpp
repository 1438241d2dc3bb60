/*
 * Runs the layer that sits above every scene: a cursor picture that follows the mouse, a pause
 * overlay, and one modal window at a time. init wires three listeners: touches go to onTouchBegan,
 * mouse moves drag the cursor layer to the pointer, and keys go to onKey. Whether a window is open
 * is read from one place, the child count of the confirmation layer, and touch claiming, key
 * stopping, the text-input hold and the per-frame notice polling all follow it. showConfirmation
 * and showSaveNotice fill that layer with a backdrop and a window, and closeConfirmation empties
 * it again.
 */
#include "ui/TopLayer.h"

#include <new>
#include <optional>

#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/EventMouse.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/platform/GLView.h"
#include "engine/platform/TextInput.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include "GameSound.h"
#include "Settings.h"
#include "TextTable.h"
#include "ui/NodeFromJson.h"
#include "ui/ShaderSprites.h"

namespace {

constexpr const char* kArtFolder = "ui/GeneralArt";
constexpr const char* kConfirmationFolder = "ui/Confirmation";
constexpr const char* kSaveNoticeFolder = "ui/SaveNotice";
constexpr const char* kDefaultCursor = "cursor_0";
constexpr float kPauseIconZ = 10;

// A black square of twice the visible size, as the overlay's and the confirmation's backdrop.
cocos2d::Sprite* makeBlackSprite() {
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    cocos2d::Sprite* black = cocos2d::Sprite::create();
    // With the default centred anchor, a square twice the visible size reaches a full visible
    // width and height in every direction: for 1280 x 720 it spans -1280..1280 and -720..720
    // around its position, so placed at (0, 0) or at the visible origin it still covers the whole
    // screen.
    black->setTextureRect(cocos2d::Rect(0.0f, 0.0f, 2.0f * visible.width, 2.0f * visible.height));
    black->setColor(cocos2d::Color3B::BLACK);
    black->setOpacity(255);
    return black;
}

// Where the window has a button of that name, a click on it runs onClick, and it stands at the global Z
// the layer gives every button of its windows.
void wireButton(cocos2d::Node* window, const char* name,
                const cocos2d::ui::Widget::ccWidgetClickCallback& onClick) {
    // The dynamic_cast skips both a missing child and a child of that name that is not a Button;
    // the window then simply lacks that answer. The global Z lifts the button above nodes left at
    // global Z 0, such as the backdrop's sprites.
    if (auto* button = dynamic_cast<cocos2d::ui::Button*>(window->getChildByName(name))) {
        button->addClickEventListener(onClick);
        button->setGlobalZOrder(TopLayer::kButtonGlobalZ);
    }
}

}  // namespace

TopLayer* TopLayer::create() {
    // Two-phase creation: a failed init deletes the half-built layer (deleting null does nothing)
    // and returns null, and success hands the layer to the autorelease pool.
    auto* layer = new (std::nothrow) TopLayer();
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TopLayer::~TopLayer() {
    cocos2d::log("=== %s ===\n", "TopLayer::~TopLayer");
    if (_mouseListener != nullptr) {
        getEventDispatcher()->removeEventListener(_mouseListener);
    }
    if (_keyboardListener != nullptr) {
        getEventDispatcher()->removeEventListener(_keyboardListener);
    }
    // A layer destroyed while its window is still open gives back the text-input hold it took,
    // which keeps every hold matched by one release.
    if (_holdingText) {
        cocos2d::TextInput::release();
    }
}

bool TopLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    // Added before the cursor layer, so at the same local Z the cursor is drawn over an open
    // window.
    _confirmationLayer = cocos2d::Node::create();
    addChild(_confirmationLayer);

    _touchListener = cocos2d::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan claims goes no further down to listeners under this one; a touch
    // it declines passes on.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event* event) {
        return onTouchBegan(touch, event);
    };
    _touchListener->onTouchMoved = [](cocos2d::Touch*, cocos2d::Event*) {};
    _touchListener->onTouchEnded = [](cocos2d::Touch*, cocos2d::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);

    // A fixed-priority listener is not the layer's: the destructor takes it out again.
    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseMove = [this](cocos2d::EventMouse* event) { onMouseMove(event); };
    getEventDispatcher()->addEventListenerWithFixedPriority(mouse, kMousePriority);
    _mouseListener = mouse;

    // Ahead of every listener of the scenes and of the game's own (fixed priority 1), so that a key meant
    // for the window never reaches, say, the name field under it.
    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        onKey(code, event);
    };
    // Releases go through the same handler, so a key pressed and let go while a window is open is
    // stopped both times.
    keyboard->onKeyReleased = keyboard->onKeyPressed;
    getEventDispatcher()->addEventListenerWithFixedPriority(keyboard, kKeyboardPriority);
    _keyboardListener = keyboard;

    _cursorNode = nullptr;
    _cursorLayer = cocos2d::Node::create();
    _cursorLayer->setName("CustomTopLayer");
    _cursorLayer->setPosition(0.0f, 0.0f);
    addChild(_cursorLayer);
    // Turns on update(), which polls the pending save notices each frame.
    scheduleUpdate();
    return true;
}

void TopLayer::onMouseMove(cocos2d::EventMouse* event) {
    _mousePosition = event->getLocation();
    // Only the layer moves: the cursor picture sits at (0, 0) inside it, so its anchor decides
    // which corner touches the pointer.
    _cursorLayer->setPosition(_mousePosition);
}

void TopLayer::setCursor(const std::string& name) {
    const std::string element = name.empty() ? std::string(kDefaultCursor) : name;
    // The new picture is built first: a name the description lacks leaves the current cursor shown.
    NodeFromJson loader(kArtFolder);
    cocos2d::Node* cursor = loader.createNode(element);
    if (cursor == nullptr) {
        cocos2d::log("setCursor: no cursor '%s' in %s; the cursor stays", element.c_str(), kArtFolder);
        return;
    }
    if (_cursorNode != nullptr) {
        // Removed with cleanup, which also stops any action the old picture was running.
        _cursorLayer->removeChild(_cursorNode, true);
        _cursorNode = nullptr;
    }
    cursor->setPosition(0.0f, 0.0f);
    // The test is a substring search anywhere in the name: "pen_tool_2" matches, "tool_1" does
    // not.
    cursor->setAnchorPoint(element.find("_tool_") != std::string::npos ? cocos2d::Vec2(0.0f, 0.0f)
                                                                       : cocos2d::Vec2(0.0f, 1.0f));
    _cursorLayer->addChild(cursor);
    _cursorNode = cursor;
}

void TopLayer::setCustomCursorEnabled(bool on) {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // The view may be missing; the cursor layer's visibility is switched all the same.
    if (on) {
        if (view != nullptr) {
            view->setCursorVisible(false);
        }
        Settings::getInstance().applyUserCursor();
        _cursorLayer->setVisible(true);
    } else {
        if (view != nullptr) {
            view->setCursorVisible(true);
        }
        _cursorLayer->setVisible(false);
    }
}

cocos2d::Node* TopLayer::makeSnapshot() const {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* running = director->getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // The texture spans from (0, 0) to the far corner of the visible area, not just its size:
    // origin (40, 0) and a visible 1200 x 720 give 1240 x 720, and the sprite's centre below
    // becomes (620, 360).
    const int width = static_cast<int>(origin.x + visible.width);
    const int height = static_cast<int>(origin.y + visible.height);
    // The RefPtr holds the render texture for the length of this call, while the scene is drawn
    // into it and blurred.
    cocos2d::RefPtr<cocos2d::RenderTexture> target =
        cocos2d::RenderTexture::create(width, height, cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!target) {
        return nullptr;
    }
    // Cleared to transparent, then the running scene is drawn into it as it stands now.
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    running->visit();
    target->end();
    cocos2d::Sprite* snapshot = createBlurredSprite(target->getSprite()->getTexture());
    // A failed blur leaves the caller without a snapshot; both callers then show the rest of their
    // backdrop without it.
    if (snapshot == nullptr) {
        return nullptr;
    }
    snapshot->setPosition((origin.x + visible.width) / 2.0f, (origin.y + visible.height) / 2.0f);
    snapshot->setTag(kSnapshotTag);
    // The blurred sprite comes with one reference of ours on top of the autorelease; the parent the
    // caller adds it to keeps it from here on.
    snapshot->autorelease();
    return snapshot;
}

void TopLayer::buildPauseNode() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size visible = director->getVisibleSize();
    _pauseNode = cocos2d::Node::create();
    // Cascading lets the opacity set by showPause and hidePause reach the black square, the icon
    // and the snapshot.
    _pauseNode->setCascadeOpacityEnabled(true);
    cocos2d::Sprite* black = makeBlackSprite();
    black->setPosition(0.0f, 0.0f);
    _pauseNode->addChild(black);
    NodeFromJson loader(kArtFolder);
    if (cocos2d::Node* icon = loader.createNode("pause_icon")) {
        icon->setPosition(visible.width / 2.0f, visible.height / 2.0f);
        icon->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Z 10 keeps the icon above the snapshot, which showPause adds at Z 0; a missing icon
        // leaves only the darkened, blurred scene.
        _pauseNode->addChild(icon, kPauseIconZ);
    }
    _pauseNode->setVisible(false);
    addChild(_pauseNode);
}

void TopLayer::showPause() {
    // Built on the first pause only; later pauses reuse the same node.
    if (_pauseNode == nullptr) {
        buildPauseNode();
    }
    // A second loss of focus without a return in between replaces the old snapshot.
    _pauseNode->removeChildByTag(kSnapshotTag, true);
    if (cocos2d::Node* snapshot = makeSnapshot()) {
        _pauseNode->addChild(snapshot, 0, kSnapshotTag);
    }
    _pauseNode->setVisible(true);
    // hidePause left the opacity at 0, so it is set back on every show.
    _pauseNode->setOpacity(255);
    _cursorLayer->setOpacity(0);
    // Cleared by the next onTouchBegan, whether or not the overlay is still up by then.
    _swallowNextTouch = true;
}

void TopLayer::hidePause() {
    // Without any earlier pause there is no overlay to hide; the cursor layer's opacity is
    // restored either way.
    if (_pauseNode != nullptr) {
        _pauseNode->setVisible(false);
        _pauseNode->setOpacity(0);
        _pauseNode->removeChildByTag(kSnapshotTag, true);
    }
    _cursorLayer->setOpacity(255);
}

bool TopLayer::isConfirmationOpen() const {
    // The backdrop counts too: a black square alone already reads as an open window, which is why
    // a failed open has to empty the layer again.
    return _confirmationLayer->getChildrenCount() > 0;
}

void TopLayer::showConfirmation(const std::string& textKey, const std::function<void()>& onYes) {
    // A request made while any window is open is dropped along with its action; the open window
    // keeps its own.
    if (isConfirmationOpen()) {
        return;
    }
    cocos2d::log("show confirmation: '%s'", textKey.c_str());
    _onYes = onYes;

    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // The backdrop goes in before the window is checked, so the failure branch below must take it
    // out again.
    addBackdrop();

    NodeFromJson loader(kConfirmationFolder);
    cocos2d::Node* window = loader.createNode("ConfirmationWindow");
    // Without a window, or a window with neither answer, nothing could ever close the backdrop, which
    // takes every touch: the game would be stuck behind it.
    if (window == nullptr ||
        (window->getChildByName("Yes") == nullptr && window->getChildByName("No") == nullptr)) {
        cocos2d::log("show confirmation: no Yes or No in %s; nothing is shown", kConfirmationFolder);
        _confirmationLayer->removeAllChildrenWithCleanup(true);
        return;
    }
    // Placed 160 left of and 120 above the visible centre, shifted by the visible origin: with
    // origin (0, 0) and 1280 x 720 the window sits at (480, 480).
    window->setPosition(visible.width / 2.0f - 160.0f + origin.x, visible.height / 2.0f + 120.0f + origin.y);
    _confirmationLayer->addChild(window);
    wireButton(window, "Yes", [this](cocos2d::Ref* sender) { onYesClicked(sender); });
    wireButton(window, "No", [this](cocos2d::Ref* sender) { onNoClicked(sender); });
    if (auto* text = dynamic_cast<cocos2d::Label*>(window->getChildByName("exit_confirmation"))) {
        // The key is looked up in the "ui" section of the text table; a window without that label
        // keeps the text it was built with.
        text->setString(TextTable::getInstance().getText("ui", textKey));
    }
    // Now that the layer has children, this takes the text-input hold.
    holdTextWhileOpen();
}

void TopLayer::addBackdrop() {
    cocos2d::Sprite* black = makeBlackSprite();
    black->setPosition(cocos2d::Director::getInstance()->getVisibleOrigin());
    _confirmationLayer->addChild(black);
    if (cocos2d::Node* snapshot = makeSnapshot()) {
        _confirmationLayer->addChild(snapshot, 0, kSnapshotTag);
    }
}

void TopLayer::showSaveNotice(const SaveNotices::Notice& notice, const std::function<void()>& onQuit) {
    if (isConfirmationOpen()) {
        return;
    }
    const char* element = "SaveFailedNotice";
    // Any kind other than these two falls back to the save-failed window.
    if (notice.kind == SaveNotices::Notice::Kind::StoreUnreadable) {
        element = "UnreadableNotice";
    } else if (notice.kind == SaveNotices::Notice::Kind::UnsavedAtExit) {
        element = "UnsavedExitNotice";
    }
    cocos2d::log("show save notice: '%s' (%s)", element, SaveProblem::nameOf(notice.problem.kind));
    NodeFromJson loader(kSaveNoticeFolder);
    cocos2d::Node* window = loader.createNode(element);
    // A window that nothing could close would hold the game behind its backdrop for good.
    if (window == nullptr || window->getChildByName("Stay") == nullptr) {
        cocos2d::log("show save notice: no '%s' with a Stay button in %s; nothing is shown", element,
                     kSaveNoticeFolder);
        return;
    }
    _onYes = onQuit;
    addBackdrop();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // Centred on the visible area, without the confirmation's offset.
    window->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    _confirmationLayer->addChild(window);
    wireButton(window, "Stay", [this](cocos2d::Ref* sender) { onNoClicked(sender); });
    // A notice without a Quit button has no way to run onQuit; Stay only closes the window.
    wireButton(window, "Quit", [this](cocos2d::Ref* sender) { onYesClicked(sender); });
    if (auto* text = dynamic_cast<cocos2d::Label*>(window->getChildByName("notice_text"))) {
        text->setString(SaveNotices::textOf(notice));
    }
    holdTextWhileOpen();
}

void TopLayer::update(float) {
    // Runs first and every frame, so the text hold follows the confirmation layer's children even
    // when they change outside closeConfirmation, for instance through getConfirmationLayer.
    holdTextWhileOpen();
    if (isConfirmationOpen()) {
        return;
    }
    SaveNotices& notices = Settings::getInstance().saveNotices();
    // At most one notice per frame, and only while no window is open: a notice waits behind an
    // open confirmation.
    if (std::optional<SaveNotices::Notice> notice = notices.takePending()) {
        // Settings::endGame is passed as a plain function and becomes the Quit action.
        showSaveNotice(*notice, &Settings::endGame);
    }
}

void TopLayer::closeConfirmation() {
    GameSound::getInstance().playEffect("btnDown", false);
    // Removes the window, the black square and the snapshot together, which brings the count
    // isConfirmationOpen reads back to zero.
    _confirmationLayer->removeAllChildrenWithCleanup(true);
    holdTextWhileOpen();
}

void TopLayer::onKey(cocos2d::EventKeyboard::KeyCode, cocos2d::Event* event) {
    // The cast holds because only the keyboard listener calls onKey.
    auto* key = static_cast<cocos2d::EventKeyboard*>(event);
    // Any key with Alt held passes, not only Enter; with no window open every key passes.
    if (isConfirmationOpen() && !key->hasModifier(cocos2d::EventKeyboard::Modifier::ALT)) {
        event->stopPropagation();
    }
}

void TopLayer::holdTextWhileOpen() {
    const bool open = isConfirmationOpen();
    // Acting only on a change keeps hold and release paired: one hold for each open window however
    // often this runs, then one release when it closes.
    if (open == _holdingText) {
        return;
    }
    if (open) {
        cocos2d::TextInput::hold();
    } else {
        cocos2d::TextInput::release();
    }
    _holdingText = open;
}

void TopLayer::onNoClicked(cocos2d::Ref*) {
    closeConfirmation();
}

void TopLayer::onYesClicked(cocos2d::Ref*) {
    // The window is gone before the action runs, so the action may open a new confirmation.
    closeConfirmation();
    if (_onYes) {
        // Copied first: the action may open a new confirmation, which reassigns _onYes while this
        // call is still running it.
        std::function<void()> action = _onYes;
        action();
    }
}

bool TopLayer::onTouchBegan(cocos2d::Touch*, cocos2d::Event*) {
    // Read and cleared on every touch, claimed or not, so a pause swallows one touch only.
    const bool swallow = _swallowNextTouch;
    _swallowNextTouch = false;
    // True claims the touch, and because swallowing is on, no listener below sees it.
    return isConfirmationOpen() || swallow;
}

// Never reached from the layer's own listener, whose moved and ended handlers are empty.
void TopLayer::onTouchMoved(cocos2d::Touch*, cocos2d::Event*) {}

void TopLayer::onTouchEnded(cocos2d::Touch*, cocos2d::Event*) {}
