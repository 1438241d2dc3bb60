/*
 * Scene-graph node with a lazily rebuilt local transform (position, anchor, scale, rotation,
 * skew), a z-sorted child list, cascading opacity and colour, and a scheduler, action manager and
 * event dispatcher retained from the Director at construction. addChild and the remove calls keep
 * _parent and _children in step and drive the life cycle: onEnter then onEnterTransitionDidFinish
 * under a running parent, and onExitTransitionDidStart, onExit and optionally cleanup on removal.
 * Life-cycle walks iterate over copies of the child list and skip any child that has left, because
 * callbacks may reshape the tree. visit sorts the children, then visits those with negative local
 * z, draws the node itself, and visits the rest. Actions and schedules added while the node is not
 * running start paused, and onEnter resumes them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

namespace cocos2d {
namespace {

// Order of arrival across all nodes: a later addChild or z change sorts after an earlier one.
unsigned long long nextOrderOfArrival() {
    // Shared by all nodes and never reset. Equal-z siblings are ordered by it: children added at z
    // 0 receiving 5 and then 6 sort with the first-added one drawn first.
    static unsigned long long counter = 0;
    return ++counter;
}

constexpr float kPi = 3.14159265358979323846f;

float toRadians(float degrees) {
    return degrees * kPi / 180.0f;
}

}  // namespace

Node* Node::create() {
    auto* node = new (std::nothrow) Node();
    // A node whose init returns false is deleted here, never autoreleased, and create returns
    // nullptr.
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node() {
    // Needs the Director to exist. All three services are retained for the node's lifetime and
    // released in the destructor.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _actionManager = director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node() {
    // Children first lose their parent, then their reference: a child's destructor that reaches for
    // its siblings through the parent finds nothing to remove.
    Vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        child->_parent = nullptr;
    }
    // Dropping the local list releases the references it held; a child owned only by this node is
    // destroyed here, with _parent already cleared.
    children.clear();

    if (_userObject) {
        _userObject->release();
        _userObject = nullptr;
    }
    if (_glProgramState) {
        _glProgramState->release();
        _glProgramState = nullptr;
    }
    // Actions, schedules and listeners keyed on this node are cleared before the services are
    // released, so none can call back into the node being destroyed.
    _actionManager->dropAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
}

bool Node::init() {
    return true;
}

// --- geometry -------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    // Only a real change marks the transform dirty; the scale, rotation and skew setters below
    // mark it dirty unconditionally.
    if (_position != position) {
        _position = position;
        markTransformDirty();
    }
}

void Node::getPosition(float* x, float* y) const {
    if (x) {
        *x = _position.x;
    }
    if (y) {
        *y = _position.y;
    }
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint != anchor) {
        _anchorPoint = anchor;
        // The anchor in points is cached: content 100x50 with anchor (0.5, 0.5) gives (50, 25).
        // setContentSize recomputes it from the stored fractions.
        _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
        markTransformDirty();
    }
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition != ignore) {
        _ignoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
}

void Node::setContentSize(const Size& size) {
    if (_contentSize != size) {
        _contentSize = size;
        _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
        markTransformDirty();
    }
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    // The result is cached until a setter calls markTransformDirty. Although the method is const,
    // it writes _transform and _transformDirty. Example: position (10, 20), anchor in points (50,
    // 25), scale 2, no rotation or skew gives a = e = 2, b = d = 0, tx = 10 - 100 = -90, ty = 20 -
    // 50 = -30, so the anchor point (50, 25) lands on (10, 20).
    if (!_transformDirty) {
        return _transform;
    }
    // T(position [+ anchor when ignored]) * R * K * S * T(-anchor)
    Vec2 translation = _position;
    // With the anchor ignored, the anchor is added back, so the bottom-left corner sits at
    // position. Unscaled and unrotated, tx = position.x + ap.x - ap.x = position.x.
    if (_ignoreAnchorPointForPosition) {
        translation += _anchorPointInPoints;
    }
    // Positive rotation turns clockwise on screen, so the matrix turns by the negative angle.
    const float radians = -toRadians(_rotation);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float kx = std::tan(toRadians(_skewX));
    const float ky = std::tan(toRadians(_skewY));
    // Linear part L = R * K * S with K = [[1, kx], [ky, 1]] (x' = x + kx*y, y' = y + ky*x).
    const float k00 = _scaleX;
    const float k01 = kx * _scaleY;
    const float k10 = ky * _scaleX;
    const float k11 = _scaleY;
    const float a = c * k00 - s * k10;
    const float b = c * k01 - s * k11;
    const float d = s * k00 + c * k10;
    const float e = s * k01 + c * k11;
    const Vec2 ap = _anchorPointInPoints;
    const float tx = translation.x - (a * ap.x + b * ap.y);
    const float ty = translation.y - (d * ap.x + e * ap.y);
    // Only the 2D entries are written, column-major: m[0], m[1] are the first column, m[4], m[5]
    // the second, m[12], m[13] the translation. Every other entry keeps Mat4's default.
    Mat4 m;
    m.m[0] = a;
    m.m[1] = d;
    m.m[4] = b;
    m.m[5] = e;
    m.m[12] = tx;
    m.m[13] = ty;
    _transform = m;
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().getInversed();
}

Mat4 Node::getNodeToWorldTransform() const {
    return nodeToAncestorTransform(nullptr);
}

Mat4 Node::nodeToAncestorTransform(const Node* ancestor) const {
    Mat4 t = getNodeToParentTransform();
    // The walk stops below ancestor, so the result maps into that ancestor's space. A null
    // ancestor, or one not on the chain, walks to the root and yields the world transform.
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The AR variants measure from the anchor point instead of the bottom-left corner.
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Axis-aligned box, in parent space, around the transformed content rectangle.
    return RectApplyTransform(Rect(Vec2::ZERO, _contentSize), getNodeToParentTransform());
}

Rect Node::getBoundingBoxIn(const Node* space) const {
    return RectApplyTransform(Rect(Vec2::ZERO, _contentSize), nodeToAncestorTransform(space));
}

Mat4 Node::transformFor(const Mat4& parentTransform) const {
    return parentTransform * getNodeToParentTransform();
}

// --- children -------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) {
        // Keeps the child's current local z, tag and name.
        addChild(child, child->_localZOrder);
    }
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) {
        childWasAdded(child, localZOrder, child->_tag, child->_name, false);
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        childWasAdded(child, localZOrder, tag, child->_name, true);
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
        childWasAdded(child, localZOrder, child->_tag, name, false);
    }
}

void Node::childWasAdded(Node* child, int localZOrder, int tag, const std::string&, bool setTag) {
    // Rejected adds are logged and leave both nodes unchanged.
    if (child == this) {
        logAt(LogLevel::Error, "Node: a node cannot be its own child");
        return;
    }
    if (child->_parent) {
        logAt(LogLevel::Error, "Node: child '%s' already has a parent", child->_name.c_str());
        return;
    }
    if (setTag) {
        child->setTag(tag);
    }
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    // A fresh order of arrival places the child after any sibling with the same z that is already
    // present.
    child->_orderOfArrival = nextOrderOfArrival();
    child->_parent = this;
    child->markTransformDirty();
    // Sorting waits for the next visit through sortAllChildren.
    _reorderChildDirty = true;
    // The child inherits this node's displayed values only when this node or an ancestor cascades;
    // otherwise it gets neutral 255 and white.
    child->updateDisplayedOpacity(passesOpacityOn() ? _displayedOpacity : 255);
    child->updateDisplayedColor(passesColorOn() ? _displayedColor : Color3B::WHITE);
    if (_running) {
        child->onEnter();
        // The child may have been removed by its own onEnter.
        if (child->_parent == this && child->_running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::detachChild(Node* child, bool doCleanup) {
    // The RefPtr keeps the child alive through its exit callbacks and the erase, even when the
    // list held the last reference.
    RefPtr<Node> keep(child);
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // The child may have left during its own onExit; erase only what is still ours.
    if (child->_parent == this) {
        child->_parent = nullptr;
        _children.eraseObject(child);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // contains is a linear scan, so removal is O(children).
    if (!child || child->_parent != this || !_children.contains(child)) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list out first: a child's exit or destructor may touch this node's children.
    Vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        if (child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        // A child that found a new parent during its own exit keeps that parent.
        if (child->_parent == this) {
            child->_parent = nullptr;
        }
    }
    // Clearing releases the list's references; children owned by nothing else are destroyed here.
    children.clear();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

Node* Node::getChildByName(const std::string& name) const {
    // Returns the first match in list order, which is draw order after sortAllChildren; duplicates
    // past it are never found.
    for (Node* child : _children) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

namespace {

bool enumerateRecursive(const Node* node, const std::string& name, const std::function<bool(Node*)>& callback) {
    // Copy: the callback may change the tree.
    Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (child->getName() == name && callback(child)) {
            return true;
        }
        if (enumerateRecursive(child, name, callback)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Node::enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const {
    if (!callback || name.empty()) {
        return;
    }
    // "//coin" matches descendants at any depth named "coin". A name of exactly "//" falls through
    // and is compared against direct children only.
    if (name.size() > 2 && name.compare(0, 2, "//") == 0) {
        enumerateRecursive(this, name.substr(2), callback);
        return;
    }
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_name == name && callback(child)) {
            return;
        }
    }
}

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) {
        return;
    }
    _localZOrder = localZOrder;
    // A new order of arrival moves the node behind all equal-z siblings at the next sort.
    _orderOfArrival = nextOrderOfArrival();
    if (_parent) {
        _parent->_reorderChildDirty = true;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    // Only direct children are reordered. Their order of arrival is refreshed even when the z
    // stays the same.
    if (child && child->_parent == this) {
        child->_localZOrder = localZOrder;
        child->_orderOfArrival = nextOrderOfArrival();
        _reorderChildDirty = true;
    }
}

void Node::setGlobalZOrder(float globalZOrder) {
    // Only stored; no reorder flag is set here.
    _globalZOrder = globalZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) {
        return;
    }
    auto& list = _children.data();
    // Orders of arrival never repeat, so the comparison is a strict total order and equal-z
    // children keep the order they were added or reordered in.
    std::stable_sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

// --- identity -------------------------------------------------------------------------------------

void Node::setName(const std::string& name) {
    _name = name;
}

void Node::setUserObject(Ref* userObject) {
    // Retaining before releasing lets the same object be set again without freeing it in between.
    if (userObject) {
        userObject->retain();
    }
    if (_userObject) {
        _userObject->release();
    }
    _userObject = userObject;
}

// --- appearance -----------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    _visible = visible;
}

bool Node::passesOpacityOn() const {
    // A node hands its values on when it or any ancestor enables cascading.
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_cascadeOpacityEnabled) {
            return true;
        }
    }
    return false;
}

bool Node::passesColorOn() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_cascadeColorEnabled) {
            return true;
        }
    }
    return false;
}

GLubyte Node::inheritedOpacity() const {
    // The parent's displayed value counts only when the parent or something above it cascades;
    // otherwise 255.
    return (_parent && _parent->passesOpacityOn()) ? _parent->_displayedOpacity : 255;
}

Color3B Node::inheritedColor() const {
    return (_parent && _parent->passesColorOn()) ? _parent->_displayedColor : Color3B::WHITE;
}

void Node::setOpacity(GLubyte opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(inheritedOpacity());
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity) {
    // Integer product scaled back to 0..255, so 128 under a parent at 128 shows 128*128/255 = 64.
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255);
    // A non-cascading chain hands 255 down, so children show their own opacity.
    const GLubyte handOn = passesOpacityOn() ? _displayedOpacity : 255;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(handOn);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(inheritedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255);
    const Color3B handOn = passesColorOn() ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) {
        child->updateDisplayedColor(handOn);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) {
        return;
    }
    _cascadeOpacityEnabled = enabled;
    updateDisplayedOpacity(inheritedOpacity());
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) {
        return;
    }
    _cascadeColorEnabled = enabled;
    updateDisplayedColor(inheritedColor());
}

// --- drawing --------------------------------------------------------------------------------------

void Node::visit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // A standalone visit rebuilds the parent's world transform and passes flags 0.
    const Mat4 parentTransform = _parent ? _parent->getNodeToWorldTransform() : Mat4::IDENTITY;
    visit(renderer, parentTransform, 0);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    const Mat4 transform = transformFor(parentTransform);
    sortAllChildren();
    // Index loops: a draw override may change the list; the bound is re-read every step.
    size_t i = 0;
    // Children are sorted ascending by z, so the first one with z >= 0 splits those drawn behind
    // the node from those drawn in front.
    for (; i < _children.size(); ++i) {
        Node* child = _children.data()[i];
        if (child->_localZOrder >= 0) {
            break;
        }
        child->visit(renderer, transform, parentFlags);
    }
    draw(renderer, transform, parentFlags);
    for (; i < _children.size(); ++i) {
        _children.data()[i]->visit(renderer, transform, parentFlags);
    }
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::setGLProgramState(GLProgramState* state) {
    // Returning early for the same state avoids releasing it before the retain, which could drop
    // its last reference.
    if (state == _glProgramState) {
        return;
    }
    if (state) {
        state->retain();
    }
    if (_glProgramState) {
        _glProgramState->release();
    }
    _glProgramState = state;
}

// --- life cycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Resumes whatever was paused while the node was not running, including actions and schedules
    // added before entry.
    _running = true;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    // Index loop with a re-read bound: a child's onEnter may add or remove children.
    Vector<Node*> children = _children;
    for (Node* child : children) {
        // Skips children that are already running or that left during an earlier sibling's
        // onEnter.
        if (child->_parent == this && !child->_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && child->_running) {
            child->onExit();
        }
    }
    // _running is cleared only after the children have exited, so a child's onExit still sees its
    // parent as running.
    _running = false;
}

void Node::cleanup() {
    // Clears actions and schedules for this node and, through the loop, every descendant; children
    // stay attached.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    if (!_running) {
        // Anything scheduled later must still wait for onEnter.
        _scheduler->pauseTarget(this);
        _actionManager->pauseTarget(this);
    }
    Vector<Node*> children = _children;
    for (Node* child : children) {
        child->cleanup();
    }
}

// --- actions --------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    // Added paused when the node is not running; onEnter resumes it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager || !actionManager) {
        return;
    }
    // Actions on the old manager are dropped, not moved; a null or identical manager is ignored.
    _actionManager->dropAllActionsFromTarget(this);
    actionManager->retain();
    _actionManager->release();
    _actionManager = actionManager;
}

// --- scheduling -----------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures this; the destructor's unscheduleAllForTarget removes it.
    _scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    // Interval 0 runs the callback every frame until unscheduled.
    schedule(callback, 0.0f, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // Same scheduler call as schedule, with interval 0, repeat 0 and the given delay; paused until
    // onEnter when not running.
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    // The pause state is read before clearing and reapplied, so callbacks scheduled afterwards
    // still wait for resume.
    const bool paused = _scheduler->isTargetPaused(this);
    _scheduler->unscheduleAllForTarget(this);
    if (paused) {
        _scheduler->pauseTarget(this);
    }
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler || !scheduler) {
        return;
    }
    // Entries on the old scheduler are cancelled, not moved; the node must schedule them again on
    // the new one.
    _scheduler->unscheduleAllForTarget(this);
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

void Node::pause() {
    // Unlike onExit, this also pauses event listeners and leaves _running unchanged.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

}  // namespace cocos2d
