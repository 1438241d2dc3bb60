/*
 * Clears the image caches, builds the loading UI from a JSON description and gathers the images of
 * the first screens. Once the entering transition finishes, it loads those images in the
 * background and moves the progress bar as each one arrives. After the last one, it picks where to
 * go from the current player's profile: the map, the intro, or a popup that asks a new player for
 * a name. `_loadingStarted` and `_finished` make the loading start once and the handover run once.
 */
#include "ui/LoadingScreen.h"

#include <cmath>
#include <new>

#include "engine/2d/ProgressTimer.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/SpriteFrameCache.h"

#include "GameSound.h"
#include "Profile.h"
#include "Settings.h"
#include "WideString.h"
#include "nodes/NewUserPopup.h"
#include "ui/IntroScene.h"
#include "ui/MapScreen.h"
#include "ui/NodeFromJson.h"

namespace {

// Only this folder's images are dropped when the screen is destroyed; the preloaded ones stay
// cached for the screens that follow.
constexpr const char* kLoadingFolder = "ui/Loading";
// The descriptions of the first screens, whose images the screen preloads, in this order.
constexpr const char* kPreloadedFolders[] = {"ui/Map", "ui/Gallery", "ui/GalleryDynamic", "ui/Game"};
// The first track is always queued; the others only for a player whose storyLevel is 0 or more.
constexpr const char* kFirstTrack = "Music/theme_1";
constexpr const char* kMoreTracks[] = {"Music/theme_2", "Music/theme_3", "Music/theme_4", "Music/theme_5"};

}  // namespace

// On allocation or init failure the half-built object is deleted and null is returned; on success
// the object is autoreleased.
LoadingScreen* LoadingScreen::create() {
    auto* screen = new (std::nothrow) LoadingScreen();
    if (screen != nullptr && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// Runs before init, so the cache is emptied before the loading UI and the preloads fill it again.
LoadingScreen::LoadingScreen() {
    cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
}

LoadingScreen::~LoadingScreen() {
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // Each path is taken again from the folder description rather than stored, so it must match
    // what init loaded.
    for (const std::string& path : NodeFromJson::collectTextures(kLoadingFolder)) {
        cache->removeTextureForKey(path);
    }
    cocos2d::log("=== %s ===\n", "LoadingScreen::~LoadingScreen");
}

bool LoadingScreen::init() {
    if (!ScreenBase::init()) {
        return false;
    }
    cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();

    NodeFromJson loader(kLoadingFolder);
    _uiNode = loader.createNode("ui");
    if (_uiNode != nullptr) {
        addChild(_uiNode);
        // The bar stays null if the node is missing or is not a ProgressTimer; every later use
        // checks it.
        _progressBar = dynamic_cast<cocos2d::ProgressTimer*>(_uiNode->getChildByName("loadingProgresFiller"));
    }
    if (_progressBar != nullptr) {
        _progressBar->setPercentage(0.0f);
    }

    for (const char* folder : kPreloadedFolders) {
        for (const std::string& path : NodeFromJson::collectTextures(folder)) {
            // insert takes only the value, as on a set, so a path that appears in two folders is
            // loaded once and counted once in the total.
            _texturePaths.insert(path);
        }
    }
    return true;
}

void LoadingScreen::onEnterTransitionDidFinish() {
    ScreenBase::onEnterTransitionDidFinish();
    // A screen that enters again, for example after a popup transition, must not request its
    // images a second time.
    if (_loadingStarted) {
        return;
    }
    _loadingStarted = true;

    GameSound& sound = GameSound::getInstance();
    sound.addToPlaylist(kFirstTrack);
    if (Settings::getInstance().getCurrentUser().storyLevel >= 0) {
        for (const char* track : kMoreTracks) {
            sound.addToPlaylist(track);
        }
    }

    // With nothing to load no callback would ever arrive, so the handover happens at once.
    if (_texturePaths.empty()) {
        onLoadingFinished();
        return;
    }
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // Every request completes (with null when its image fails), so the screen always ends. Each one
    // holds the screen until it is back.
    cocos2d::RefPtr<LoadingScreen> self(this);
    for (const std::string& path : _texturePaths) {
        cache->addImageAsync(path, [self](cocos2d::Texture2D* texture) { self->onTextureLoaded(texture); });
    }
}

void LoadingScreen::onTextureLoaded(cocos2d::Texture2D*) {
    // Callbacks that arrive after the handover change nothing.
    if (_finished) {
        return;
    }
    _loadedCount += 1.0f;
    const float total = static_cast<float>(_texturePaths.size());
    if (_progressBar != nullptr) {
        // The percentage is truncated: with 40 images, the 13th gives 13 × 100 / 40 = 32.5, shown
        // as 32; the 40th gives 100.
        _progressBar->setPercentage(std::trunc(_loadedCount * 100.0f / total));
    }
    // The float count is compared with the float total; this is exact for small counts, so the
    // last callback finishes the loading.
    if (_loadedCount >= total) {
        onLoadingFinished();
    }
}

// storyLevel 0 or more goes to the map. A negative level goes to the intro when a name is already
// set, and to the new-player popup when the name is empty.
LoadingScreen::Destination LoadingScreen::chooseDestination(const Profile& profile) {
    if (profile.storyLevel >= 0) {
        return Destination::Map;
    }
    return profile.name.empty() ? Destination::NewPlayer : Destination::Intro;
}

const char* LoadingScreen::destinationName(Destination destination) {
    switch (destination) {
        case Destination::Map:
            return "map";
        case Destination::Intro:
            return "intro";
        case Destination::NewPlayer:
            return "new player";
    }
    // Reached only for a value outside the three cases.
    return "";
}

void LoadingScreen::onLoadingFinished() {
    if (_finished) {
        return;
    }
    _finished = true;
    unscheduleAllCallbacks();
    const Profile& profile = Settings::getInstance().getCurrentUser();
    cocos2d::log("level = %d", profile.storyLevel);
    const Destination destination = chooseDestination(profile);
    // A screen already replaced (its loads complete after it left) must not pull the game back to
    // its own destination.
    const bool leaves = isRunning();
    switch (destination) {
        case Destination::Map: {
            cocos2d::log("loading -> %s", destinationName(destination));
            // Nothing is built unless the screen still runs, so a late handover creates no scenes.
            cocos2d::Scene* scene = leaves ? cocos2d::Scene::create() : nullptr;
            MapScreen* map = leaves ? MapScreen::create() : nullptr;
            if (leaves && scene != nullptr && map != nullptr) {
                scene->addChild(map);
                cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(0.3f, scene));
            }
            break;
        }
        case Destination::Intro: {
            cocos2d::log("loading -> %s", destinationName(destination));
            IntroScene* intro = leaves ? IntroScene::create() : nullptr;
            if (intro != nullptr) {
                intro->startIntro();
                cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(0.3f, intro));
            }
            break;
        }
        case Destination::NewPlayer:
            // The popup is added to this screen even when it no longer runs.
            showNewPlayerPopup();
            break;
    }
}

void LoadingScreen::showNewPlayerPopup() {
    cocos2d::log("loading -> %s", destinationName(Destination::NewPlayer));
    NodeFromJson confirmation("ui/Confirmation");
    if (auto* popup = dynamic_cast<NewUserPopup*>(confirmation.createNode("EnterNewUser"))) {
        // The callback captures this; the popup is this screen's child, so the screen is alive
        // whenever the callback runs.
        popup->setCallback([this](NewUserPopup* answered, std::string name) { onNewUserName(answered, name); });
        // A first player must give a name.
        popup->hideCancelButton();
        addChild(popup);
        _newUserPopup = popup;
    }
    // The progress bar and the loading decoration are removed, leaving only the popup over the
    // screen.
    if (_progressBar != nullptr) {
        _progressBar->removeFromParent();
        _progressBar = nullptr;
    }
    if (_uiNode != nullptr) {
        _uiNode->removeChildByName("loadingProgresBorder");
        _uiNode->removeChildByName("Orvel");
        // The museum is open and waits for a name: its opening line would read on under the popup.
        _uiNode->removeChildByName("loading_caption");
    }
}

// The answering popup is ignored; the name is widened and passed on to create the user and start
// the game.
void LoadingScreen::onNewUserName(cocos2d::Node*, const std::string& name) {
    Settings::getInstance().createUserAndStart(widen(name));
}
