/*
 * Tests the scene-graph node inside a headless engine whose running scene each test adds to. It
 * covers the default values, how position, anchor, rotation, scale and skew build the
 * node-to-parent transform, boxes and point conversions across nested parents, and child order by
 * z and then by arrival. It also covers lookup by name, tag and path, and the enter, exit, cleanup
 * and destroy calls. Recorder logs each life-cycle call after the Node version returns. Several
 * tests remove nodes from destructors and timers and pass if they finish with the expected counts.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "../HeadlessEngine.h"

namespace {

using cocos2d::Layer;
using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::RefPtr;
using cocos2d::Scene;
using cocos2d::Size;
using cocos2d::Vec2;

class NodeTest : public enginetest::HeadlessEngine {
protected:
    // The scene is run and stepped once, so it is running before any test adds to it; the
    // life-cycle test expects onEnter to be called when a child is added.
    void SetUp() override {
        HeadlessEngine::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        step();
    }
    Scene* scene = nullptr;
};

// Compares each axis within 1e-3, enough for the float error that rotations leave.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(NodeTest, DefaultsMatchWhatLoaderBuiltContainersRelyOn) {
    Node* n = Node::create();
    EXPECT_EQ(n->getPosition(), Vec2::ZERO);
    EXPECT_EQ(n->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(n->getContentSize(), Size::ZERO);
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(n->getName(), "");
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->isCascadeOpacityEnabled());
    EXPECT_FALSE(n->isRunning());
    Layer* layer = Layer::create();
    // Layer and the running scene both take 1280 × 810 here, and a Layer's position ignores its
    // centre anchor.
    EXPECT_EQ(layer->getContentSize(), Size(1280, 810));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getContentSize(), Size(1280, 810));
}

TEST_F(NodeTest, LocalTransformPlacesContentPointsAsItsPropertiesSay) {
    struct Case {
        const char* what;
        Vec2 position;
        Vec2 anchor;
        float rotation;
        float scaleX;
        float scaleY;
        bool ignoreAnchor;
        Vec2 local;   // a point of the 100 x 50 content
        Vec2 parent;  // where it lands in the parent
    };
    // Points are taken relative to the anchor point in content, then scaled, rotated and moved to
    // the position. For "rotation is about the anchor": the anchor sits at (50, 25), (100, 50) is
    // (50, 25) from it, 180° turns that to (-50, -25), and adding (10, 10) gives (-40, -15). For
    // scale: (50, 25) × (2, 3) gives (100, 75).
    const Case cases[] = {
        {"anchor lands on the position", {200, 100}, {0.5f, 0.5f}, 0, 1, 1, false, {50, 25}, {200, 100}},
        {"bottom-left with a centre anchor", {200, 100}, {0.5f, 0.5f}, 0, 1, 1, false, {0, 0}, {150, 75}},
        {"ignored anchor: position is the corner", {200, 100}, {0.5f, 0.5f}, 0, 1, 1, true, {0, 0}, {200, 100}},
        {"positive rotation turns clockwise", {0, 0}, {0, 0}, 90, 1, 1, false, {100, 0}, {0, -100}},
        {"rotation is about the anchor", {10, 10}, {0.5f, 0.5f}, 180, 1, 1, false, {100, 50}, {-40, -15}},
        {"negative x scale mirrors", {0, 0}, {0.5f, 0.5f}, 0, -1, 1, false, {100, 25}, {-50, 0}},
        {"scale about the anchor", {0, 0}, {0.5f, 0.5f}, 0, 2, 3, false, {100, 50}, {100, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setRotation(c.rotation);
        n->setScale(c.scaleX, c.scaleY);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(n->getNodeToParentTransform().transformPoint(c.local), c.parent);
    }
}

TEST_F(NodeTest, SkewShearsEachAxisByTheOther) {
    Node* n = Node::create();
    // A 45° x skew moves a point across by its height: (0, 10) goes to (10, 10). The y skew does
    // the same upward for (10, 0).
    n->setSkewX(45);
    expectNear(n->getNodeToParentTransform().transformPoint(Vec2(0, 10)), Vec2(10, 10));
    n->setSkewX(0);
    n->setSkewY(45);
    expectNear(n->getNodeToParentTransform().transformPoint(Vec2(10, 0)), Vec2(10, 10));
}

TEST_F(NodeTest, BoundingBoxCoversTheTransformedContent) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(300, 200);
    // A 100 × 50 box centred on (300, 200) spans 250–350 by 175–225.
    EXPECT_EQ(n->getBoundingBox(), Rect(250, 175, 100, 50));
    // Turned 90°, the box becomes 50 wide and 100 tall about the same centre, so its corner is
    // (275, 150).
    n->setRotation(90);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 275, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 150, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST_F(NodeTest, TheBoxInAnAncestorsSpaceCarriesEveryTransformBelowItAndNoneAbove) {
    Node* outer = Node::create();
    outer->setPosition(1000, 1000);
    outer->setScale(3);
    Node* middle = Node::create();
    middle->setPosition(100, 50);
    middle->setScale(2);
    Node* inner = Node::create();
    inner->setContentSize(Size(10, 20));
    inner->setPosition(5, 5);
    inner->setRotation(90);
    middle->addChild(inner);
    outer->addChild(middle);
    scene->addChild(outer);

    // Turned a quarter clockwise about its origin, then doubled and moved by the middle node.
    const Rect inMiddle = inner->getBoundingBoxIn(middle);
    EXPECT_EQ(inMiddle, inner->getBoundingBox());
    const Rect inOuter = inner->getBoundingBoxIn(outer);
    EXPECT_NEAR(inOuter.getMinX(), 110, 1e-3f);
    EXPECT_NEAR(inOuter.getMinY(), 40, 1e-3f);
    EXPECT_NEAR(inOuter.size.width, 40, 1e-3f);
    EXPECT_NEAR(inOuter.size.height, 20, 1e-3f);

    // Null, or a node that is no ancestor, gives the world box.
    const Rect world = RectApplyTransform(Rect(Vec2::ZERO, inner->getContentSize()),
                                          inner->getNodeToWorldTransform());
    Node* stranger = Node::create();
    // Both the null space and a node outside inner's ancestors must give the box built from the
    // node-to-world transform.
    for (const Node* space : {static_cast<const Node*>(nullptr), static_cast<const Node*>(stranger)}) {
        const Rect box = inner->getBoundingBoxIn(space);
        EXPECT_NEAR(box.getMinX(), world.getMinX(), 1e-3f);
        EXPECT_NEAR(box.getMinY(), world.getMinY(), 1e-3f);
        EXPECT_NEAR(box.size.width, world.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, world.size.height, 1e-3f);
    }
    // Outer is applied last: 1000 + 3 × 110 = 1330.
    EXPECT_NEAR(world.getMinX(), 1000 + 3 * 110, 1e-2f);
}

TEST_F(NodeTest, SpaceConversionsRoundTripThroughNestedParents) {
    Node* outer = Node::create();
    outer->setPosition(100, 50);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setContentSize(Size(10, 10));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(20, 30);
    inner->setRotation(30);
    outer->addChild(inner);
    scene->addChild(outer);
    const Vec2 local(3, 7);
    const Vec2 world = inner->convertToWorldSpace(local);
    expectNear(inner->convertToNodeSpace(world), local);
    // The anchor point is (20, 30) in outer, which doubles to (40, 60) and moves by (100, 50) to
    // (140, 110).
    expectNear(inner->convertToWorldSpaceAR(Vec2::ZERO), Vec2(140, 110));
    expectNear(inner->convertToNodeSpaceAR(Vec2(140, 110)), Vec2::ZERO);
}

TEST_F(NodeTest, DrawingOrderIsStableByZThenArrivalAndReorderGoesLast) {
    Node* parent = Node::create();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    add("a", 1);
    Node* b = add("b", 1);
    add("c", -1);
    add("d", 1);
    auto order = [&] {
        parent->sortAllChildren();
        std::string s;
        for (Node* n : parent->getChildren()) {
            s += n->getName();
        }
        return s;
    };
    // c has z -1 and comes first; a, b and d share z 1 and keep the order they were added in.
    EXPECT_EQ(order(), "cabd");
    b->setLocalZOrder(1);
    EXPECT_EQ(order(), "cabd") << "the same z changes nothing";
    // Moving b away and back counts as a new arrival among the nodes with z 1, so b ends up after
    // d.
    b->setLocalZOrder(2);
    b->setLocalZOrder(1);
    EXPECT_EQ(order(), "cadb") << "a new z places the node last among its equals";
}

TEST_F(NodeTest, ChildLookupAndEnumeration) {
    Node* root = Node::create();
    Node* star1 = Node::create();
    star1->setName("Star");
    Node* holder = Node::create();
    holder->setName("holder");
    Node* star2 = Node::create();
    star2->setName("Star");
    star2->setTag(5);
    holder->addChild(star2);
    root->addChild(holder);
    root->addChild(star1);
    EXPECT_EQ(root->getChildByName("Star"), star1) << "direct children only";
    EXPECT_EQ(root->getChildByTag(5), nullptr);
    EXPECT_EQ(holder->getChildByTag(5), star2);

    std::vector<Node*> found;
    root->enumerateChildren("//Star", [&](Node* n) {
        found.push_back(n);
        return false;
    });
    // star2 lies under holder, which was added before star1, so a depth-first walk meets star2
    // first. A plain name with no "//" looks at direct children only.
    EXPECT_EQ(found, (std::vector<Node*>{star2, star1})) << "pre-order, depth first";
    found.clear();
    root->enumerateChildren("Star", [&](Node* n) {
        found.push_back(n);
        return false;
    });
    EXPECT_EQ(found, (std::vector<Node*>{star1}));
    found.clear();
    root->enumerateChildren("//Star", [&](Node* n) {
        found.push_back(n);
        return true;
    });
    EXPECT_EQ(found.size(), 1u) << "true stops the search";
}

// Records its life-cycle calls in a shared log.
class Recorder : public Node {
public:
    // Built like the engine's create functions: new, init, then autorelease, so the pool holds it
    // until the next step. The log must outlive every Recorder, because the destructor writes to
    // it.
    static Recorder* create(const std::string& name, std::vector<std::string>* log) {
        auto* r = new Recorder();
        r->init();
        r->setName(name);
        r->_log = log;
        r->autorelease();
        return r;
    }
    void onEnter() override {
        Node::onEnter();
        _log->push_back(getName() + ".onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back(getName() + ".didFinish");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        _log->push_back(getName() + ".didStart");
    }
    void onExit() override {
        Node::onExit();
        _log->push_back(getName() + ".onExit");
    }
    void cleanup() override {
        Node::cleanup();
        _log->push_back(getName() + ".cleanup");
    }
    // This body runs before Node's destructor, so a parent logs "destroyed" before the children it
    // still holds are released.
    ~Recorder() override {
        _log->push_back(getName() + ".destroyed");
        if (onDestroy) {
            onDestroy();
        }
    }
    std::function<void()> onDestroy;

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, AddingAndRemovingRunTheLifeCycleInOrder) {
    std::vector<std::string> log;
    Recorder* parent = Recorder::create("p", &log);
    parent->addChild(Recorder::create("c", &log));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"c.onEnter", "p.onEnter", "c.didFinish", "p.didFinish"}))
        << "onEnter marks the node running before its children enter; the log records after the call";
    log.clear();
    step();  // drain the pool so the parent holds the only reference
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c.didStart", "p.didStart", "c.onExit", "p.onExit", "c.cleanup",
                                             "p.cleanup", "p.destroyed", "c.destroyed"}));
}

TEST_F(NodeTest, ADestructorRemovingASiblingDuringTheParentsRemovalIsSafe) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    scene->addChild(parent);
    Recorder* first = Recorder::create("first", &log);
    Recorder* second = Recorder::create("second", &log);
    parent->addChild(first);
    parent->addChild(second);
    // first's destructor removes second while removeAllChildren is still working through the same
    // child list. The test expects no children left and a normal finish.
    first->onDestroy = [parent, second] { parent->removeChild(second); };
    step();
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    step();
    // And when the parent itself is destroyed with such children.
    Recorder* a = Recorder::create("a", &log);
    Recorder* b = Recorder::create("b", &log);
    parent->addChild(a);
    parent->addChild(b);
    // The same sibling removal, this time while the parent itself is removed and destroyed.
    a->onDestroy = [b] { b->removeFromParent(); };
    step();
    parent->removeFromParent();
    step();
    SUCCEED();
}

TEST_F(NodeTest, ANodeMayRemoveItsParentFromItsOwnTimer) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    // The zero-delay timer fires within the two steps and removes its own node's parent from the
    // scene.
    child->scheduleOnce([parent](float) { parent->removeFromParent(); }, 0.0f, "bye");
    step(2);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(NodeTest, CascadingOpacityReachesEveryDescendantIncludingLaterOnes) {
    Node* container = Node::create();
    Node* panel = Node::create();  // a plain node in between, cascading off
    Node* label = Node::create();
    panel->addChild(label);
    container->addChild(panel);
    container->setCascadeOpacityEnabled(true);
    container->setOpacity(128);
    // Panel's own cascade is off, yet the container's value still reaches the label below it.
    EXPECT_EQ(panel->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    label->setOpacity(128);
    // The label's own 128 is combined with the inherited 128: 128 × 128 / 255 comes to 64.
    EXPECT_EQ(label->getDisplayedOpacity(), 64);
    Node* late = Node::create();
    panel->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "children added later inherit it";
    // Switching cascade off resets each descendant's displayed value to its own 255, including the
    // node added later.
    container->setCascadeOpacityEnabled(false);
    EXPECT_EQ(panel->getDisplayedOpacity(), 255);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, ColourDoesNotCascadeUnlessAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setColor(cocos2d::Color3B(100, 200, 50));
    EXPECT_EQ(child->getDisplayedColor(), cocos2d::Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    // Turning cascade on applies the parent's colour at once, without calling setColor again.
    EXPECT_EQ(child->getDisplayedColor(), cocos2d::Color3B(100, 200, 50));
}

TEST_F(NodeTest, UserObjectIsRetainedAndUserDataIsAPlainInteger) {
    Node* n = Node::create();
    Node* object = Node::create();
    n->setUserObject(object);
    // One reference comes from create and one from the retain by setUserObject; clearing the user
    // object releases the second.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // setUserData stores the pointer value as given; 42 is never dereferenced.
    n->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(42)));
    EXPECT_EQ(reinterpret_cast<intptr_t>(n->getUserData()), 42);
}

}  // namespace
