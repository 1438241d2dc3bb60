#pragma once

#include <cstdint>
#include <string>

#include "engine/events/EventKeyboard.h"
#include "engine/math/Vec2.h"
#include "ui/ScreenBase.h"

namespace cocos2d {
class Event;
class Node;
class Ref;
}  // namespace cocos2d
class ChatScreen;
class NodeFromJson;
class PictureFrame;
class PopupScreenBase;
class ScrollViewSnap;
class TutorialScreen;
struct PackCountry;

// The full screen of one country, the current profile's current country: its painted background,
// its pictures as frames in a snapping horizontal list, and a top panel with the museum statistic,
// the cabinet, the options, the map, the collection progress bar and the country's curator.
//
// Each time it enters the stage it rebuilds the list, shows what the last level earned (a coin flies
// from the picture's star to the progress bar), opens the lock of a newly unlocked picture, and then
// runs its chain of notifications: the evidence popup, the curator's hints and tutorials, the progress
// chat after a museum purchase, and at the very end the cabinet's cage. Input stays locked until the
// chain is done. Destroying the screen saves the user data.
class GalleryScreen : public ScreenBase {
public:
    // The curator's hint once the money has passed the collection's goal, and the lesson after a
    // museum purchase; each asks for a click on a top-panel button.
    static constexpr int kMuseumTutorial = 15;
    static constexpr int kNewCountryTutorial = 16;

    static GalleryScreen* create();
    ~GalleryScreen() override;
    void onEnter() override;
    bool init() override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;

    void onStatisticsButton(cocos2d::Ref* sender);
    void onCabinetButton(cocos2d::Ref* sender);
    void onOptionsButton(cocos2d::Ref* sender);
    void onMapButton(cocos2d::Ref* sender);
    // The arrows work even while input is locked.
    void onArrowLeft(cocos2d::Ref* sender);
    void onArrowRight(cocos2d::Ref* sender);
    void onPictureTapped(ScrollViewSnap* list, cocos2d::Node* item);
    // The details popup of the picture whose path is name.
    void showPictureDetails(const std::string& name);
    void playPicture(cocos2d::Ref* sender);
    void openCabinet(bool withCage);
    // The modal container of the statistic and options panels; it holds the input until it closes.
    PopupScreenBase* showPopup(bool fadeIn);
    // The list's chain of notices, or the notice that held the input, is done: the input is free again
    // unless a panel holds it.
    void unlockInput();

    std::string getBackgroundName() const;
    void addShade(NodeFromJson& loader);
    void setupTopPanel();
    void showAvatar(const std::string& name);
    void showMarker(const std::string& name, bool visible);

    // The picture list and what follows it.
    void buildPictureList();
    void scrollListTo(float offset, float duration);
    // Remembers the list's position in the country's record (memory only).
    void saveListPosition();
    void playEarningsEffect(PictureFrame* frame, float delay);
    void flyCoin(const cocos2d::Vec2& position, const std::string& element, float duration);
    void updateProgressBar(bool animate);
    bool showPendingEvidence();
    void showEvidenceAdding(const std::string& name);
    void onEvidenceAdded();
    bool checkCurator();
    bool showCuratorChat(int number);
    // The tutorial shown now, or null when it was shown before (or could not be made); each shows
    // once per profile, and showing one saves.
    TutorialScreen* showGalleryTutorial(int number);
    // The chat shown, or null when the country has no message for the progress index.
    ChatScreen* showProgressChat();
    void onProgressChatClosed();
    // The museum statistic's outcome: 1 a picture unlocked, 2 paid but nothing unlocked, else nothing.
    void onMuseumResult(int result);

    // The whole game is done (every evidence found, every country completed) and the closing slideshow
    // has not started yet. Derived from the profile, so a player who quit anywhere on the way to it
    // (during the last evidence popup or the last curator chat) still gets it on a later visit.
    static bool isEndingDue();
    // Opens the cabinet with the cage when the ending is due; true when it did.
    bool leadIntoEndingIfDue();

    // The background element of a country key; "" for a country outside the table.
    static std::string backgroundNameOf(const std::string& country);

    cocos2d::Node* getUiRoot() const { return _uiRoot; }
    ScrollViewSnap* getPictureList() const { return _pictureList; }
    // While the pictures and the Statistics, Cabinet, Options and Map buttons do nothing: from the start
    // until the list and its chain of notices are done, while a notice holds the input (the evidence
    // popup, a curator's chat, the lead into the ending), and while a panel is open.
    bool isInputLocked() const { return _noticeHoldsInput || _panelOpen; }
    bool isGoalReached() const { return _goalReached; }
    const cocos2d::Vec2& getStatisticsButtonPosition() const { return _statisticsButtonPosition; }

protected:
    GalleryScreen() = default;

private:
    // The list is done: the evidence popup or a curator chat, else the input is free.
    void finishListChain();
    // A popup that comes up with a tutorial which lets its tap through to a top-panel button says the
    // same as the tutorial: the click on that button, at any time, closes the tutorial and the popup
    // and presses the button. True when the tutorial asks for such a click.
    bool passOnTutorialsTap(PopupScreenBase* popup, TutorialScreen* tutorial);
    // passOnTutorialsTap for a curator's chat, which then no longer dims the screen either.
    void speakWithTutorial(ChatScreen* chat, TutorialScreen* tutorial);
    // The top-panel button that a tutorial of the gallery asks the player to click, or null.
    cocos2d::Node* buttonAskedForBy(int tutorial) const;

    cocos2d::Node* _uiRoot = nullptr;
    ScrollViewSnap* _pictureList = nullptr;
    const PackCountry* _packCountry = nullptr;
    bool _goalReached = false;
    bool _noticeHoldsInput = true;
    cocos2d::Vec2 _statisticsButtonPosition;
    int32_t _scrollSoundId = -1;
    // A container that showPopup made is open.
    bool _panelOpen = false;
};
