/*
 * Finds the parts of windows on a TopLayer's confirmation layer by name, so a test can read a
 * label's text, locate a button's centre, or tap the button through the Driver.
 */
#include "TopLayerWindow.h"

#include <gtest/gtest.h>

#include "Driver.h"
#include "engine/2d/Label.h"
#include "engine/scene/Node.h"

#include "ui/TopLayer.h"

namespace testing {

namespace {

cocos2d::Vec2 centreOnScreen(const cocos2d::Node& node) {
    const cocos2d::Size size = node.getContentSize();
    // Takes the centre of the content box in local space and converts it to world space; a 200 x
    // 60 node starts from local (100, 30).
    return node.convertToWorldSpace(cocos2d::Vec2(size.width / 2.0f, size.height / 2.0f));
}

}  // namespace

cocos2d::Node* windowPart(const TopLayer* layer, const std::string& name) {
    if (layer == nullptr) {
        return nullptr;
    }
    // Searches only under the direct children of the confirmation layer and returns the first
    // match; a null layer or no match gives null.
    for (cocos2d::Node* child : layer->getConfirmationLayer()->getChildren()) {
        if (cocos2d::Node* part = child->getChildByName(name)) {
            return part;
        }
    }
    return nullptr;
}

std::string windowText(const TopLayer* layer, const std::string& label) {
    // A missing part, or a part that is not a Label, gives "".
    auto* text = dynamic_cast<cocos2d::Label*>(windowPart(layer, label));
    return text != nullptr ? text->getString() : "";
}

cocos2d::Vec2 windowButtonCentre(const TopLayer* layer, const std::string& name) {
    const cocos2d::Node* button = windowPart(layer, name);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << name;
        // Records a failure that does not stop the test and returns zero, so the test can carry
        // on.
        return cocos2d::Vec2::ZERO;
    }
    return centreOnScreen(*button);
}

void tapWindowButton(const TopLayer* layer, const std::string& name) {
    const cocos2d::Node* button = windowPart(layer, name);
    // On failure the ASSERT returns from this function, so no tap is made.
    ASSERT_NE(button, nullptr) << "no button " << name;
    Driver::get().tap(centreOnScreen(*button));
    Driver::get().stepFrames(2);
}

}  // namespace testing
