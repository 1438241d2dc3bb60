#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "ui/PopupScreenBase.h"
#include "ui/TutorialScreen.h"

namespace cocos2d {
class Event;
class Node;
class Touch;
}  // namespace cocos2d
class NodeFromJson;

// Presents an evidence item that a level found: the item grows in the middle of the screen with the
// cabinet's message about it, and a tap (from 3 s on) sends it along a curve to the owner's cabinet
// button, where it shrinks away. The first time, tutorial 13 explains it.
class EvidenceAddingScreen : public PopupScreenBase {
public:
    // The lesson that comes with the first item: "open the cabinet to take a closer look".
    static constexpr int kTutorial = 13;
    static constexpr int kHolderTag = 10;
    static constexpr float kClosableAfterSeconds = 3.0f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kTargetDrop = 130.0f;

    static EvidenceAddingScreen* create();
    ~EvidenceAddingScreen() override;
    bool init() override;

    // Shows "evidence_<name>" in the middle of the screen and forgets the profile's newest evidence, so
    // it is presented once. The target is in the owner's coordinates (the gallery's UI root), which the
    // popup shares, standing at the owner's origin.
    void show(const std::string& name, const cocos2d::Vec2& target);
    // Runs once the item has arrived, just before the popup closes.
    void setOnEvidenceClosed(std::function<void()> callback) { _onEvidenceClosed = std::move(callback); }
    // Every touch is the popup's, but the click its tutorial asks for (see askForTapOn): that
    // click closes it at once, with no flight and no wait, and goes on to the button.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    // From 3 s on, the first tap sends the item to its target; the popup closes when it arrives.
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    // The tutorial shown now, or null when it was shown before; showing one saves.
    TutorialScreen* showEvidenceTutorial(int number);

    bool canClose() const { return _canClose; }
    cocos2d::Node* getEvidence() const { return _evidence; }
    cocos2d::Node* getMessagePlace() const { return _messagePlace; }
    const cocos2d::Vec2& getTarget() const { return _target; }
    // The tutorial that show() brought up with the item, or null.
    TutorialScreen* getTutorial() const { return _tutorial.get(); }

protected:
    EvidenceAddingScreen() = default;

private:
    void finish();

    cocos2d::Node* _messagePlace = nullptr;
    std::unique_ptr<NodeFromJson> _loader;
    bool _canClose = false;
    // The item is on its way out: flying to its target, or gone with the click its lesson asked for.
    bool _leaving = false;
    cocos2d::Node* _evidence = nullptr;
    cocos2d::Vec2 _target;
    std::function<void()> _onEvidenceClosed;
    cocos2d::RefPtr<TutorialScreen> _tutorial;
};
