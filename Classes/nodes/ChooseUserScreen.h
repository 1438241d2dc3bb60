#pragma once

#include <functional>
#include <string>

#include "ui/FactoryNode.h"

namespace cocos2d {
class Node;
namespace ui {
class Button;
}  // namespace ui
}  // namespace cocos2d

class NewUserPopup;

// The profile chooser: four slots (tags 1 to 4), the current player first and disabled, then up to
// three others with a delete button each; an empty slot adds a new player. Switching and deleting ask
// for a confirmation first.
class ChooseUserScreen : public FactoryNode {
public:
    static constexpr int kSlotCount = 4;

    static ChooseUserScreen* create();
    ~ChooseUserScreen() override;

    void initWithJson(const rapidjson::Value& element) override;

    // Run by "CloseButton" with the chooser and false.
    void setOnClose(const std::function<void(cocos2d::Node*, bool)>& onClose) { _onClose = onClose; }

    // Fills a slot with the profile stored under key (its name, decoded, is the title; its buttons act
    // on that key whatever the title reads), or makes it an empty slot when key is empty.
    void setupUserSlot(int tag, const std::u16string& key, bool isCurrent);
    void onSelectUser(const std::u16string& key);
    void switchUser(const std::u16string& key);
    void onDeleteUser(const std::u16string& key, cocos2d::Node* deleteButton);
    void removeUser(const std::u16string& key, cocos2d::Node* deleteButton);
    void onAddUser();
    void openNewUserPopup();
    void onNewUserName(NewUserPopup* popup, const std::string& name);

private:
    ChooseUserScreen() = default;

    // Turns a slot's "user" button into the add-new-player button.
    void makeEmptySlot(cocos2d::ui::Button* user);
    void markCurrentPlayer(cocos2d::Node* slot, cocos2d::ui::Button* user);

    std::function<void(cocos2d::Node*, bool)> _onClose;
};
