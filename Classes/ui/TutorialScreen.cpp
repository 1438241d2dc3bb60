/*
 * Plays a numbered tutorial as a popup. showTutorial reads the step list from the tutorial's XML
 * file, builds one hidden node per element from the "item" description and shows the first.
 * nextStep fades the current step out and the next one in, and marks the new step ready after
 * kStepReadySeconds; past the last step it closes the popup and runs the close callback. Touches
 * drive the advance in two ways: a blocking tutorial claims each tap and advances when a ready
 * step is released, while a transparentClick tutorial lets taps through and schedules one advance
 * for each. _manualAdvance, set on finishing, stops every path.
 */
#include "ui/TutorialScreen.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/2d/Label.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Types.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include "Constants.h"
#include "Profile.h"
#include "Settings.h"
#include "TextTable.h"
#include "XmlDocument.h"
#include "ui/NodeFromJson.h"

namespace {

using XmlNode = rapidxml::xml_node<char>;

constexpr const char* kTutorialsFolder = "ui/Tutorials";
constexpr float kPulseSeconds = 0.6f;
constexpr float kPulseScale = 0.97f;
const cocos2d::Color4B kTextOutline(43, 29, 18, 255);
constexpr int kTextOutlineSize = 3;

bool hasAttribute(const XmlNode* element, const char* name) {
    return element->first_attribute(name) != nullptr;
}

// How a step's arrow turns and where its text goes, by the step's direction.
struct ArrowLayout {
    // In degrees; cocos2d rotation turns clockwise.
    float rotation;
    // The label's offset from the step's origin, which is also the arrow's anchored corner.
    cocos2d::Vec2 text;
    // Left, right, or -1 for the description's own alignment.
    int alignment;
};

constexpr int kKeepAlignment = -1;

ArrowLayout layoutFor(const std::string& dir, float tw, float th) {
    // s keeps the text clear of the arrow for the straight directions, d for the diagonal ones.
    const float s = kTutorialArrowRect.origin.x;
    const float d = kTutorialArrowRect.size.width;
    const int left = static_cast<int>(cocos2d::TextHAlignment::LEFT);
    const int right = static_cast<int>(cocos2d::TextHAlignment::RIGHT);
    // For "u" and a label 40 high, the text sits s + 20 below the arrow's corner; for "r" and a
    // label 200 wide, it sits s + 100 to its left.
    if (dir == "l") {
        return {45.0f, cocos2d::Vec2(0.0f, 0.0f), kKeepAlignment};
    }
    if (dir == "u") {
        return {135.0f, cocos2d::Vec2(0.0f, -s - th / 2.0f), left};
    }
    if (dir == "r") {
        return {225.0f, cocos2d::Vec2(-s - tw / 2.0f, 0.0f), kKeepAlignment};
    }
    // Every other single letter lands here, "d" among them: the arrow at 315 and the text above
    // it, right-aligned. A "c" step never calls layoutFor.
    if (dir.size() == 1) {
        return {315.0f, cocos2d::Vec2(0.0f, s + th / 2.0f), right};
    }
    if (dir == "ld" || dir == "dl") {
        return {0.0f, cocos2d::Vec2(d + tw / 2.0f, d + th / 2.0f), right};
    }
    if (dir == "lu" || dir == "ul") {
        return {90.0f, cocos2d::Vec2(d + tw / 2.0f, -d - th / 2.0f), left};
    }
    if (dir == "ru" || dir == "ur") {
        return {180.0f, cocos2d::Vec2(-d - tw / 2.0f, -d - th / 2.0f), left};
    }
    // Everything else ends here: "rd" and "dr", but also an empty direction or any unknown pair.
    return {270.0f, cocos2d::Vec2(-d - tw / 2.0f, d + th / 2.0f), right};
}

}  // namespace

TutorialScreen* TutorialScreen::create() {
    // Two-phase creation: a failed init deletes the half-built popup and returns null.
    auto* tutorial = new (std::nothrow) TutorialScreen();
    if (tutorial != nullptr && tutorial->init()) {
        tutorial->autorelease();
        return tutorial;
    }
    delete tutorial;
    return nullptr;
}

TutorialScreen::~TutorialScreen() {
    cocos2d::log("=== %s ===\n", "TutorialScreen::~TutorialScreen");
}

// Number 3 gives "tutorials/tutorial_3.xml".
std::string TutorialScreen::tutorialPath(int number) {
    return "tutorials/tutorial_" + std::to_string(number) + ".xml";
}

void TutorialScreen::showTutorial(int number, const std::function<void()>& closeCallback) {
    setPosition(0.0f, 0.0f);
    _tutorialId = number;
    // Starts at -1 so the first nextStep moves to step 0 and has nothing to fade out.
    _currentStep = -1;
    _stepReady = false;
    // Blocking is the default; a single transparentClick element below switches it off for the
    // whole tutorial.
    _blockTouches = true;
    _manualAdvance = false;
    _closeCallback = closeCallback;

    NodeFromJson loader(kTutorialsFolder);

    const std::string path = tutorialPath(number);
    const std::string text = readXmlFileText(path);
    XmlDocument document;
    const XmlNode* items = nullptr;
    // A file that fails to parse, or has no "Items" root, is logged and items stays null.
    if (!document.parse(text)) {
        cocos2d::log("Load %s list: %s", path.c_str(), document.error().c_str());
    } else {
        items = document.root("Items");
        if (items == nullptr) {
            cocos2d::log("Load %s list: %s", path.c_str(),
                         text.empty() ? "the file is missing or empty" : "no root element \"Items\"");
        }
    }

    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    int stepNumber = 0;
    for (const XmlNode* element : childElements(items)) {
        ++stepNumber;
        const std::string alignX = attributeText(element, "alignx");
        const std::string alignY = attributeText(element, "aligny");
        const std::string textX = attributeText(element, "x");
        const std::string textY = attributeText(element, "y");
        // atof reads an empty or unreadable attribute as 0.
        float x = static_cast<float>(std::atof(textX.c_str()));
        float y = static_cast<float>(std::atof(textY.c_str()));
        // x becomes an offset from the centre: on a 1280-wide screen, alignx "l" with x 100 gives
        // -540, "r" gives 540, and any other alignx keeps 100.
        if (alignX == "l") {
            x = x - visible.width / 2.0f;
        } else if (alignX == "r") {
            x = visible.width / 2.0f - x;
        }
        // The same for y on a 720-high screen: aligny "b" or "d" with y 50 gives -310, "t" or "u"
        // gives 310.
        if (alignY == "b" || alignY == "d") {
            y = y - visible.height / 2.0f;
        } else if (alignY == "t" || alignY == "u") {
            y = visible.height / 2.0f - y;
        }
        // A point off the screen leaves the step unseen: it is built all the same, with a line saying why.
        if (!(std::fabs(x) <= visible.width / 2.0f && std::fabs(y) <= visible.height / 2.0f)) {
            cocos2d::log("Load %s list: step %d points outside the screen (x \"%s\", y \"%s\")", path.c_str(),
                         stepNumber, textX.c_str(), textY.c_str());
        }
        if (hasAttribute(element, "transparentClick")) {
            _blockTouches = false;
            // A tutorial that lets taps through also closes without the close sound.
            _closeSound = false;
        }
        buildStep(loader, x, y, attributeText(element, "dir"), attributeText(element, "textid"),
                  !hasAttribute(element, "nofader"));
    }

    // Recorded whether or not the file could be read: the caller's next save point stores it.
    Settings::getInstance().getCurrentUser().shownTutorials.push_back(number);

    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kStepReadySeconds),
                                        cocos2d::CallFunc::create([this] { _stepReady = true; }), nullptr));
    // If no step was built, this first call already finishes: the popup closes and the callback
    // runs before showTutorial returns.
    nextStep();
    _stepReady = false;
    // Lets a fade of the popup itself, such as the one close runs, reach every step.
    setCascadeOpacityEnabled(true);
}

void TutorialScreen::buildStep(NodeFromJson& loader, float x, float y, const std::string& dir,
                               const std::string& textId, bool dimmed) {
    // A missing "item" description builds nothing, so that step is dropped and _steps holds fewer
    // entries than the file has elements.
    cocos2d::Node* step = loader.createNode("item");
    if (step == nullptr) {
        return;
    }
    addChild(step);

    cocos2d::Node* arrow = step->getChildByName("tut_arrow");
    if (arrow != nullptr) {
        // The arrow turns about its bottom-left corner, which sits on the step's origin, the point
        // given by the step's x and y.
        arrow->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
        arrow->setPosition(0.0f, 0.0f);
    }
    auto* label = dynamic_cast<cocos2d::Label*>(step->getChildByName("text"));
    float tw = 0.0f;
    float th = 0.0f;
    if (label != nullptr) {
        // Tutorial 3 with textid "intro" reads the key "tutorial-3_intro" from the "Tutorials"
        // section.
        const std::string key = cocos2d::StringUtils::format("tutorial-%d_%s", _tutorialId, textId.c_str());
        label->setString(TextTable::getInstance().getText("Tutorials", key));
        // The text often lies over a light part of a painting: a dark rim keeps it readable there.
        label->enableOutline(kTextOutline, kTextOutlineSize);
        // Measured before the box shrinks below; layoutFor uses these sizes to keep the text clear
        // of the arrow.
        tw = label->getContentSize().width;
        th = label->getContentSize().height;
        const cocos2d::Vec2 origin = cocos2d::Director::getInstance()->getVisibleOrigin();
        const cocos2d::Size box = label->getDimensions();
        // The box loses half the visible origin: origin (40, 20) and a 400 x 100 box give 380 x
        // 90.
        label->setDimensions(box.width - origin.x / 2.0f, box.height - origin.y / 2.0f);
    }
    cocos2d::Node* back = step->getChildByName("tut_back");
    if (back != nullptr) {
        back->setVisible(false);
    }

    // A "c" step shows no arrow and leaves the label where the description put it.
    if (dir == "c") {
        if (arrow != nullptr) {
            arrow->setVisible(false);
        }
    } else {
        if (arrow != nullptr) {
            // Pulses forever between full size and 0.97 scale, 0.6 s each way.
            arrow->runAction(cocos2d::RepeatForever::create(
                cocos2d::Sequence::create(cocos2d::ScaleTo::create(kPulseSeconds, kPulseScale),
                                          cocos2d::ScaleTo::create(kPulseSeconds, 1.0f), nullptr)));
        }
        const ArrowLayout layout = layoutFor(dir, tw, th);
        if (arrow != nullptr) {
            arrow->setRotation(layout.rotation);
        }
        if (label != nullptr) {
            label->setPosition(layout.text);
            if (layout.alignment != kKeepAlignment) {
                // Only the horizontal alignment changes; the vertical one is kept.
                label->setAlignment(static_cast<cocos2d::TextHAlignment>(layout.alignment),
                                    label->getVerticalAlignment());
            }
        }
    }

    step->setPosition(x, y);
    _steps.push_back(step);
    step->setCascadeOpacityEnabled(true);
    // Every step starts fully transparent, its children with it; nextStep fades it in when its
    // turn comes.
    step->setOpacity(0);
    // The tag carries the dimming choice to nextStep, which shows or hides the dim background by
    // it.
    step->setTag(dimmed ? kDimmedStepTag : kUndimmedStepTag);

    // A step without a textid keeps only its arrow.
    if (textId.empty()) {
        if (label != nullptr) {
            label->setVisible(false);
        }
        if (back != nullptr) {
            back->setVisible(false);
        }
    }
}

bool TutorialScreen::nextStep() {
    // Every call, even one that does nothing, drops readiness until the new step's timer fires.
    _stepReady = false;
    if (_finished) {
        return false;
    }
    if (_currentStep >= 0 && _currentStep < static_cast<int>(_steps.size())) {
        // The previous step fades out but stays a child; only its opacity hides it.
        _steps[static_cast<size_t>(_currentStep)]->runAction(cocos2d::FadeOut::create(kStepFadeSeconds));
    }
    ++_currentStep;
    if (_currentStep >= static_cast<int>(_steps.size())) {
        // Past the last step: the popup closes once, whoever asks again.
        _finished = true;
        // Stops both touch handlers, and any advance that a let-through tap has already scheduled.
        _manualAdvance = true;
        // Holds a reference so the popup outlives close and the callback, even if either one drops
        // the last other hold on it.
        cocos2d::RefPtr<TutorialScreen> keep(this);
        // close runs the base's on-close callback at once; this tutorial's own callback follows
        // it.
        close();
        if (_closeCallback) {
            // Copied so the callback may replace _closeCallback while it is running.
            std::function<void()> callback = _closeCallback;
            callback();
        }
        return false;
    }
    cocos2d::Node* step = _steps[static_cast<size_t>(_currentStep)];
    if (_dimBackground != nullptr) {
        // Each step sets the dim background again, so a run of dimmed and undimmed steps switches
        // it step by step.
        _dimBackground->setVisible(step->getTag() == kDimmedStepTag);
    }
    step->runAction(cocos2d::FadeIn::create(kStepFadeSeconds));
    // The step becomes ready kStepReadySeconds after it starts to fade in.
    step->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kStepReadySeconds),
                                              cocos2d::CallFunc::create([this] { _stepReady = true; }),
                                              nullptr));
    return true;
}

bool TutorialScreen::onTouchBegan(cocos2d::Touch*, cocos2d::Event*) {
    // A finished tutorial claims nothing, so touches pass on to whatever lies under it.
    if (_manualAdvance) {
        return false;
    }
    if (_blockTouches) {
        // Claimed and swallowed; onTouchEnded, which is called only for claimed touches, then
        // advances if the step is ready.
        return true;
    }
    // The tap the step asks for moves it on at once, read or not: the player has done what it says.
    if (touchGoesOn()) {
        nextStep();
        // Not claimed, so the tap goes on to the target as well.
        return false;
    }
    // Let through: every tap schedules one advance, at once on a ready step, else when it would be.
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(_stepReady ? 0.0f : kStepReadySeconds),
                                        cocos2d::CallFunc::create([this] {
                                            // On a step that was not ready, this runs the full
                                            // kStepReadySeconds after the tap, not after what was
                                            // left of the step's own wait; the test skips a
                                            // tutorial that finished in the meantime.
                                            if (!_manualAdvance) {
                                                nextStep();
                                            }
                                        }),
                                        nullptr));
    // Unclaimed, so onTouchEnded never sees a let-through tap.
    return false;
}

void TutorialScreen::onTouchEnded(cocos2d::Touch*, cocos2d::Event*) {
    // Only claimed touches from a blocking tutorial get here; a release before the step is ready
    // is ignored, not kept for later.
    if (_stepReady && !_manualAdvance) {
        nextStep();
    }
}

// Keys leave a tutorial as it is: only touches move it on.
void TutorialScreen::onKeyReleased(cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) {}
