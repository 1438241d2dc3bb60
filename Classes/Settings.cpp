/*
 * Implements the one service the screens use to reach the user data: a lazily built singleton
 * whose methods mostly read or change the current profile in the UserData store and then forward
 * the value to an engine service, such as the audio service, the TopLayer or the desktop view.
 * Full screen is kept in two places that must agree: _fullscreen and the current profile, with the
 * desktop view taking precedence whenever there is one. Saving goes through UserDataIO, and the
 * exit path runs confirmExit, then save, then the unsaved-progress check, then endGame, in that
 * order.
 */
#include "Settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/scene/TransitionFade.h"
#include "engine/services/DesktopServices.h"

#include "Constants.h"
#include "CountryProgress.h"
#include "DataPackReader.h"
#include "EvidenceBook.h"
#include "GameSound.h"
#include "MinigameKind.h"
#include "PictureProgress.h"
#include "Shuffle.h"
#include "UserData.h"
#include "UserDataIO.h"
#include "WideString.h"
#include "ui/IntroScene.h"
#include "ui/TopLayer.h"

namespace {

// The slot lives in a function-local static, so getInstance and destroyInstance share one pointer;
// after reset the next getInstance builds a fresh service.
std::unique_ptr<Settings>& instanceSlot() {
    static std::unique_ptr<Settings> instance;
    return instance;
}

// Entries of each kind in a new profile's minigame order, kinds 0 to 4.
constexpr std::array<int32_t, kMinigameKindCount> kMinigameOrderEntries = {8, 8, 8, 0, 50};

// The smallest window worth giving, as a share of the design size: below it texts cannot be read.
constexpr float kSmallestWindowScale = 0.5f;

// The program's icon in the resource tree.
constexpr const char* kWindowIconFile = "icon.png";
// Where an exported wallpaper goes when the pictures folder takes no copy, relative to the current
// directory.
constexpr const char* kWallpaperFallbackFolder = "Wallpaper/";

// The desktop window, when the director has one (tools and unit tests run with none or a headless
// view).
cocos2d::GLViewImpl* desktopView() {
    // The dynamic_cast yields null both when the director has no view and when the view is not a
    // desktop one, which is why every caller checks for null.
    return dynamic_cast<cocos2d::GLViewImpl*>(cocos2d::Director::getInstance()->getOpenGLView());
}

}  // namespace

Settings& Settings::getInstance() {
    std::unique_ptr<Settings>& instance = instanceSlot();
    // Built on the first call, and again on the first call after destroyInstance.
    if (!instance) {
        instance = std::make_unique<Settings>();
    }
    return *instance;
}

void Settings::destroyInstance() {
    instanceSlot().reset();
}

Settings::~Settings() = default;

void Settings::applyDesignResolution(cocos2d::GLView* view) {
    view->setDesignResolutionSize(kDesignSize.width, kDesignSize.height, cocos2d::ResolutionPolicy::SHOW_ALL);
}

Profile& Settings::getCurrentUser() {
    UserData& store = UserData::getInstance();
    return store.profiles[store.currentUserName];
}

void Settings::createUser(const std::u16string& name) {
    // The profile is filled before it is stored, so the pack load in initNewProfile writes into
    // this local profile; it is then moved over any profile of the same name.
    Profile profile;
    profile.name = name;
    initNewProfile(profile);
    UserData& store = UserData::getInstance();
    store.profiles[name] = std::move(profile);
    store.currentUserName = name;
}

void Settings::initNewProfile(Profile& profile) {
    profile.currentPicture.country.clear();
    profile.reservedTitle = u"Kestrova";
    profile.cursorName = "cursor_0";
    profile.storyLevel = -1;
    profile.money = 0;
    profile.reservedValueA = 0;
    profile.progressIndex = -1;
    profile.customCursor = true;
    profile.musicVolume = 0.4f;
    profile.soundVolume = 1.0f;
    profile.fullscreen = true;
    // One level 0 per minigame kind, appended to whatever minigameLevels already holds.
    profile.minigameLevels.insert(profile.minigameLevels.end(), kMinigameKindCount, 0);
    initMinigameOrder(profile.minigameOrder);
    DataPackReader::getInstance().load("Scenes", getLanguage(), profile);
}

void Settings::createUserAndStart(const std::u16string& name) {
    // The window stays as the player has it: a switch made while typing the name, or by the player
    // who opened the chooser, is the new player's choice too.
    const bool fullscreen = isFullscreen();
    // Read before createUser, because createUser makes the new profile current and a new profile's
    // choice is full screen; isFullscreen asks the view, so this is the window as it really is.
    createUser(name);
    // Overwriting the new profile's choice makes the setFullscreen inside applyCurrentUser see no
    // change and leave the window alone.
    getCurrentUser().fullscreen = fullscreen;
    applyCurrentUser();
    DataPackReader::getInstance().load("Scenes", getLanguage(), getCurrentUser());
    // Without a view there is no screen to show the slideshow on (the service also runs headless).
    if (cocos2d::Director::getInstance()->getOpenGLView() == nullptr) {
        return;
    }
    // When create yields null the scene stays as it is; the profile has still been made and
    // applied.
    if (IntroScene* intro = IntroScene::create()) {
        intro->startIntro();
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(1.0f, intro));
    }
}

void Settings::initMinigameOrder(std::vector<MinigameLevel>& order) {
    for (int32_t kind = 0; kind < kMinigameKindCount; ++kind) {
        // With the counts 8, 8, 8, 0, 50 this appends 74 entries, all numbered 0 for now; kind 3
        // gets none.
        for (int32_t i = 0; i < kMinigameOrderEntries[static_cast<size_t>(kind)]; ++i) {
            order.push_back(MinigameLevel{kind, 0});
        }
    }
    shuffleWithRand(order.begin(), order.end());
    // Counts per kind in order of appearance after the shuffle: the first kind-4 entry gets 0 and
    // the last gets 49, and each of kinds 0 to 2 runs from 0 to 7.
    std::array<int32_t, kMinigameKindCount> nextLevel{};
    for (MinigameLevel& entry : order) {
        // Entries whose kind is outside 0 to kMinigameKindCount - 1 are left with their level
        // unchanged and do not index the counter array.
        if (entry.kind >= 0 && entry.kind < kMinigameKindCount) {
            entry.level = nextLevel[static_cast<size_t>(entry.kind)]++;
        }
    }
}

bool Settings::deleteUser(const std::u16string& name) {
    // The empty-named player, the one ensureDefaultUser makes, cannot be removed this way.
    if (name.empty()) {
        return false;
    }
    return UserData::getInstance().profiles.erase(name) != 0;
}

void Settings::ensureDefaultUser() {
    if (UserData::getInstance().profiles.empty()) {
        createUser(u"");
    }
}

bool Settings::userExists(const std::u16string& name) const {
    return UserData::getInstance().profiles.count(name) != 0;
}

void Settings::getUserNames(std::vector<std::u16string>& out, bool sorted) const {
    // Remembered so that the sort touches only the names appended here and leaves what out held
    // before in its order.
    const size_t first = out.size();
    for (const auto& [key, profile] : UserData::getInstance().profiles) {
        if (!profile.name.empty()) {
            out.push_back(profile.name);
        }
    }
    if (sorted) {
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

bool Settings::selectUser(const std::u16string& name, bool apply) {
    UserData& store = UserData::getInstance();
    // Choosing the current player again returns at once, so it triggers no pack reload and no
    // save.
    if (store.profiles.count(name) == 0 || name == store.currentUserName) {
        return false;
    }
    store.currentUserName = name;
    // A player who was not current at launch gets the pack versions that came since, as the current
    // player did at launch, before the save writes them.
    DataPackReader::getInstance().load("Scenes", getLanguage(), getCurrentUser());
    if (apply) {
        applyCurrentUser();
    }
    // The save comes after the pack load, so the pack versions just read are what gets written.
    save();
    return true;
}

// Unlike applyCurrentUser this does not call setFullscreen, because the view was already made in
// the profile's mode; writing the volumes back into the profile stores the same values.
void Settings::applyProfileSettings() {
    const Profile& profile = getCurrentUser();
    setMusicVolume(profile.musicVolume);
    setSoundVolume(profile.soundVolume);
    setCustomCursorEnabled(profile.customCursor);
    // The view was made as the profile and the screen allow; without one the choice is what there is.
    _fullscreen = getCurrentUser().fullscreen;
}

void Settings::applyCurrentUser() {
    const Profile& profile = getCurrentUser();
    setMusicVolume(profile.musicVolume);
    setSoundVolume(profile.soundVolume);
    // A window the screen cannot hold is refused inside setFullscreen, so the profile may still
    // say windowed while the view stays full screen.
    setFullscreen(profile.fullscreen);
    setCustomCursorEnabled(getCurrentUser().customCursor);
}

void Settings::setMusicVolume(float volume) {
    // The profile changes first and the audio service follows; nothing is saved here, so the new
    // volume reaches the disk only at the next save point.
    getCurrentUser().musicVolume = volume;
    GameSound::getInstance().setMusicVolume(volume);
}

void Settings::setSoundVolume(float volume) {
    getCurrentUser().soundVolume = volume;
    GameSound::getInstance().setSoundVolume(volume);
}

cocos2d::Node* Settings::getTopLayer() const {
    return cocos2d::Director::getInstance()->getNotificationNode();
}

TopLayer* Settings::topLayer() const {
    // Null while no node is installed and also when the notification node is some other node type.
    return dynamic_cast<TopLayer*>(getTopLayer());
}

void Settings::setCustomCursorEnabled(bool on) {
    if (TopLayer* layer = topLayer()) {
        layer->setCustomCursorEnabled(on);
    }
}

void Settings::setCursor(const std::string& name) {
    if (TopLayer* layer = topLayer()) {
        layer->setCursor(name);
    }
}

void Settings::applyUserCursor() {
    setCursor(getCurrentUser().cursorName);
}

void Settings::confirmExit() {
    // The effect plays even when no TopLayer is installed; in that case no window opens and the
    // game does not end.
    GameSound::getInstance().playEffect("exit_confirmation", false);
    TopLayer* layer = topLayer();
    if (layer == nullptr) {
        return;
    }
    // The callback captures nothing and looks the service up again through getInstance when the
    // player confirms.
    layer->showConfirmation("exit_game_confirm", [] {
        Settings& settings = Settings::getInstance();
        // The save must come first: the outcome it reports through the save notices is what
        // unsavedAtExit then examines.
        settings.save();
        // Progress that could not be saved is said before the game closes, in place of the notice of
        // this same save; the player may close anyway.
        if (std::optional<SaveNotices::Notice> unsaved = settings.saveNotices().unsavedAtExit()) {
            cocos2d::log("Settings: the game closes with progress that is not saved (%s); the player is asked",
                         SaveProblem::nameOf(unsaved->problem.kind));
            if (TopLayer* top = settings.topLayer()) {
                // The game now ends only through the callback handed to the notice, so the return
                // skips the direct endGame below.
                top->showSaveNotice(*unsaved, &Settings::endGame);
                return;
            }
        }
        // Reached when the progress is on disk, or when there is no TopLayer to ask the player on.
        endGame();
    });
}

void Settings::endGame() {
    // The director never calls the notification node's onExit: the layer is left by hand.
    if (auto* top = dynamic_cast<TopLayer*>(cocos2d::Director::getInstance()->getNotificationNode())) {
        // Called by hand because the director never calls onExit on the notification node, which
        // would otherwise never be left.
        top->onExit();
    }
    cocos2d::Director::getInstance()->end();
}

cocos2d::Size Settings::windowSizeFor(const std::optional<cocos2d::Size>& room) {
    if (!room) {
        return kDesignSize;
    }
    // Whole pixels, never more than the room nor the design size, the other side following the aspect.
    cocos2d::Size window;
    // Compares aspect ratios by cross-multiplying, so no division is needed: a room at least as
    // wide as the design's aspect is limited by its height, a narrower one by its width.
    if (room->width * kDesignSize.height >= room->height * kDesignSize.width) {
        window.height = std::min(kDesignSize.height, std::floor(room->height));
        window.width = std::floor(window.height * kDesignSize.width / kDesignSize.height);
    } else {
        // With the design size 1280x810 and a room of 1000x700: 1000*810 = 810000 < 700*1280 =
        // 896000, so width = 1000 and height = floor(1000*810/1280) = 632, which passes the
        // half-size check of 640x405. A room of 1920x1040 gives the full 1280x810.
        window.width = std::min(kDesignSize.width, std::floor(room->width));
        window.height = std::floor(window.width * kDesignSize.height / kDesignSize.width);
    }
    if (window.width < kDesignSize.width * kSmallestWindowScale ||
        window.height < kDesignSize.height * kSmallestWindowScale) {
        // A room of 600x400 gives 600x379, and 600 < 640, so the zero size tells setFullscreen to
        // refuse the window.
        return cocos2d::Size::ZERO;
    }
    return window;
}

bool Settings::setFullscreen(bool on) {
    cocos2d::GLViewImpl* view = desktopView();
    if (view == nullptr) {
        _fullscreen = on;
        getCurrentUser().fullscreen = on;
        return false;
    }
    // Nothing to switch: only the service and the profile record the choice, and false says the
    // view did not change.
    if (on == view->isFullscreen()) {
        _fullscreen = on;
        getCurrentUser().fullscreen = on;
        return false;
    }
    if (on) {
        view->enterFullscreen();
    } else {
        // With no usable area reported, windowSizeFor gives the full design size.
        const cocos2d::Size window = windowSizeFor(view->getUsableWindowArea());
        if (window.width <= 0.0f || window.height <= 0.0f) {
            cocos2d::log(
                "Settings: the screen holds no window of at least half of %gx%g; the game stays full screen",
                kDesignSize.width, kDesignSize.height);
            // The refusal returns before anything is recorded, so _fullscreen and the profile keep
            // their previous values.
            return false;
        }
        view->exitFullscreen(static_cast<int>(window.width), static_cast<int>(window.height));
        // The icon is set again each time the game leaves full screen.
        applyWindowIcon();
    }
    // Runs after either switch, because the view's size has just changed.
    applyDesignResolution(view);
    // What the view now is: a switch the platform refused changes no choice.
    _fullscreen = view->isFullscreen();
    // When the platform refused the switch, _fullscreen follows the view but the profile keeps its
    // previous choice.
    if (_fullscreen != on) {
        return false;
    }
    getCurrentUser().fullscreen = on;
    return true;
}

void Settings::toggleFullscreen() {
    // Reads the view itself rather than the profile, so the toggle always does the opposite of
    // what is on screen.
    setFullscreen(!isFullscreen());
}

void Settings::followWindowManager(bool fullscreen) {
    // The view is not asked to switch here; the window manager already did it, so only the records
    // and the design resolution follow.
    _fullscreen = fullscreen;
    getCurrentUser().fullscreen = fullscreen;
    if (cocos2d::GLViewImpl* view = desktopView()) {
        applyDesignResolution(view);
        if (!fullscreen) {
            applyWindowIcon();
        }
    }
}

bool Settings::isFullscreen() const {
    // When a desktop view exists it takes precedence over _fullscreen, which may lag behind a
    // switch the platform refused.
    if (cocos2d::GLViewImpl* view = desktopView()) {
        return view->isFullscreen();
    }
    return _fullscreen;
}

void Settings::applyWindowIcon() {
    if (cocos2d::GLViewImpl* view = desktopView()) {
        view->setIcon(kWindowIconFile);
    }
}

std::u16string Settings::copyToPictures(const std::u16string& fileName, const std::u16string& folder) {
    const std::string source = narrow(folder + fileName);
    const std::string pictures = cocos2d::DesktopServices::getPicturesFolder();
    // An empty pictures folder, or an empty result from copyFile, counts as failure and leads to
    // the fallback folder.
    if (!pictures.empty()) {
        const std::string copy =
            cocos2d::DesktopServices::copyFile(source, pictures + "/" + narrow(fileName));
        if (!copy.empty()) {
            return widen(copy);
        }
    }
    // The fallback's result is returned as it is, so an empty string here means both copies
    // failed.
    return widen(cocos2d::DesktopServices::copyFile(source, kWallpaperFallbackFolder + narrow(fileName)));
}

std::shared_future<bool> Settings::setDesktopWallpaper(const std::u16string& path) {
    return cocos2d::DesktopServices::setDesktopWallpaperInBackground(narrow(path));
}

bool Settings::save() {
    // The player's notices come from inside saveUserData, so a caller only looks at the return
    // value when it needs it.
    return UserDataIO::saveUserData();
}

std::string Settings::getWritablePath() const {
    return cocos2d::FileUtils::getInstance()->getWritablePath();
}

const char* Settings::getLanguage() {
    // An empty _language means not yet chosen; when the system itself gives an empty code, the
    // next call looks again.
    if (_language.empty()) {
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        std::string chosen;
        const bool hasFile = files->isFileExist("lang");
        if (hasFile) {
            chosen = files->getStringFromFile("lang");
        }
        // Only exactly two bytes count as a code: a file holding "de" followed by a newline has 3
        // characters, so the system language is used and the log says it holds 3 characters.
        if (chosen.size() != 2) {
            // Without a running application (tools, tests) the system language is unknown.
            cocos2d::Application* application = cocos2d::Application::getInstance();
            const std::string fileText = chosen;
            // Without a running application the fallback is "en".
            chosen = application != nullptr ? application->getCurrentLanguageCode() : "en";
            // The file is optional; one that is there but gives no code is a mistake worth a line.
            if (hasFile) {
                const std::string problem = fileText.empty() ? std::string("is empty or unreadable")
                                                             : "holds " + std::to_string(fileText.size()) +
                                                                   " characters, not a two-letter code";
                cocos2d::log("Settings: the language file \"lang\" %s; the system language \"%s\" is used",
                             problem.c_str(), chosen.c_str());
            }
        }
        _language = chosen;
    }
    // The pointer is into _language, which never changes once it is non-empty.
    return _language.c_str();
}

float Settings::getTextScale() {
    // -1 marks the value as not yet computed; both possible results are positive, so it is
    // computed only once.
    if (_textScale < 0.0f) {
        _textScale = std::string(getLanguage()) == "en" ? 1.0f : 0.9f;
    }
    return _textScale;
}

bool Settings::isTutorialShown(int32_t id) {
    const std::vector<int32_t>& shown = getCurrentUser().shownTutorials;
    return std::find(shown.begin(), shown.end(), id) != shown.end();
}

bool Settings::isMapChatShown(int32_t) {
    const std::vector<int32_t>& shown = getCurrentUser().shownChats;
    return std::find(shown.begin(), shown.end(), 1) != shown.end();
}

bool Settings::addEvidence(const std::string& name) {
    Profile& profile = getCurrentUser();
    // An already-known name returns false without touching its state or newestEvidence.
    if (name.empty() || profile.evidence.entries.count(name) != 0) {
        return false;
    }
    profile.evidence.entries[name] = EvidenceEntry{name, static_cast<int32_t>(EvidenceState::New)};
    profile.newestEvidence = name;
    return true;
}

void Settings::debugUnlockAll() {
    Profile& profile = getCurrentUser();
    for (auto& [path, country] : profile.world.countries) {
        country.state = static_cast<int32_t>(CountryState::Opened);
    }
    for (auto& [path, picture] : profile.world.pictures) {
        picture.state = static_cast<int32_t>(PictureState::Unlocked);
    }
    profile.currentPicture.country = "USA";
    // Raises the story level to at least 5 and never lowers one that is higher.
    profile.storyLevel = std::max(profile.storyLevel, 5);
}

std::string Settings::getFontPath(const std::string& name) const {
    const auto alias = _fontAliases.find(name);
    // Only names listed in _fontAliases are mapped, so "ArialBold" gives "fonts/Arial.ttf" and
    // "Title" gives "fonts/Title.ttf".
    return "fonts/" + (alias != _fontAliases.end() ? alias->second : name) + ".ttf";
}

std::string Settings::getScenePath(const std::string& name) const {
    return "Scenes/" + name;
}

std::string Settings::formatScenePath(std::string name) const {
    return "Scenes/" + name;
}
