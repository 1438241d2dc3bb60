/*
 * Runs the engine's real GL view inside a test process and feeds it input as SDL events. open
 * tries SDL's offscreen video driver first, and only when that fails does it start an X server of
 * the test's own and open on x11; openOn always uses the server it is given. Input methods turn
 * design points into window pixels through the view and push SDL events onto the queue. Nothing
 * reaches the engine until stepFrames or idleFrame polls the queue and then steps the director.
 * The held left button and modifier bits persist between calls, so later events carry them; close
 * clears the modifiers, destroys the director, quits SDL video and events, and stops the X server.
 */
#include "Driver.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "OwnXServer.h"
#include "TestHome.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "platform/sdl/KeyTable.h"

namespace testing {

using cocos2d::Director;
using cocos2d::GLViewImpl;
using cocos2d::Vec2;

namespace {

// Each stepped frame advances game time by exactly this much, whatever the wall clock does:
// stepFrames(3) moves the game 0.05 s.
constexpr float kFrame = 1.0f / 60.0f;

// The modifier bit SDL holds while the key is down; 0 for keys that are no modifier.
unsigned modifierBit(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_RSHIFT:
            return KMOD_RSHIFT;
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_RCTRL:
            return KMOD_RCTRL;
        case SDLK_LALT:
            return KMOD_LALT;
        case SDLK_RALT:
            return KMOD_RALT;
        case SDLK_LGUI:
            return KMOD_LGUI;
        case SDLK_RGUI:
            return KMOD_RGUI;
        default:
            return 0;
    }
}

#ifndef KESTROVA_TEST_OUTPUT_ROOT
// When the build defines no output root, outputPath writes under this folder, relative to the
// current working folder.
#define KESTROVA_TEST_OUTPUT_ROOT "test-output"
#endif

// The screen of the fallback X server: room for the design size in a window.
constexpr int kFallbackScreenWidth = 1920;
constexpr int kFallbackScreenHeight = 1080;

// Nothing in a test process may reach the display or compositor the developer works on: SDL, Mesa and
// every child the test starts learn of a display only from the test itself.
void forgetTheUsersDisplay() {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace

// A function-local static gives one driver per process, built on the first call and destroyed at
// exit.
Driver& Driver::get() {
    static Driver driver;
    return driver;
}

Driver::Driver() = default;
Driver::~Driver() = default;

// Null when the director has no view or its view is not a GLViewImpl; isOpen and every event
// pusher test this null.
GLViewImpl* Driver::view() const {
    return dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
}

bool Driver::isOpen() const {
    return view() != nullptr;
}

// A second call keeps the view already open. The audio setenv does not overwrite, so a driver the
// caller chose stays.
bool Driver::open(int width, int height) {
    if (isOpen()) {
        return true;
    }
    // Audio, when someone opens it, goes to SDL's dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    forgetTheUsersDisplay();
    // The offscreen driver needs no display server; an X server is started only when this attempt
    // fails.
    if (openWith("offscreen", width, height)) {
        return true;
    }
    if (!ensureXServer()) {
        return false;
    }
    // DISPLAY now names the server that ensureXServer started, and the x11 driver connects to it.
    return openWith("x11", width, height);
}

// close runs first, so any offscreen view and any X server of the driver's own are gone. DISPLAY
// is cleared and then set, with overwrite, to the given server.
bool Driver::openOn(const OwnXServer& server, int width, int height) {
    close();
    forgetTheUsersDisplay();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DISPLAY", server.display().c_str(), 1);
    return openWith("x11", width, height);
}

bool Driver::openWith(const std::string& videoDriver, int width, int height) {
    // The hints are set before SDL_InitSubSystem because SDL reads the video driver hint when
    // video starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver.c_str());
    // The engine handles termination signals itself, as the game binary does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return false;
    }
    GLViewImpl* view = GLViewImpl::createWithRect("Kestrova test", cocos2d::Rect(0, 0, width, height));
    if (!view) {
        // On a failed view the subsystems are quit, so the next attempt starts again under a new
        // driver hint.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    view->setPresentEnabled(false);
    // A swap interval of 0 means buffer swaps never wait for vertical sync, so stepped frames are
    // not paced by the display.
    SDL_GL_SetSwapInterval(0);
    // Whatever the window size, tests address the same 1280 x 810 design space, so design points
    // mean the same content at any width and height.
    view->setDesignResolutionSize(1280, 810, cocos2d::ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(view);
    // The driver name is recorded only once the view is open.
    _videoDriver = videoDriver;
    return true;
}

bool Driver::ensureXServer() {
    std::string error;
    // On failure _xServer is null and the error is logged, so open returns false.
    _xServer = OwnXServer::start(kFallbackScreenWidth, kFallbackScreenHeight, false, error);
    if (!_xServer) {
        cocos2d::log("Driver: no X server of the test's own: %s", error.c_str());
        return false;
    }
    setenv("DISPLAY", _xServer->display().c_str(), 1);
    return true;
}

void Driver::stopXServer() {
    unsetenv("DISPLAY");
    _xServer.reset();
}

// The log sink goes before anything else, because its lambda writes into this driver's _log. The
// director, which was handed the view, is destroyed before SDL's video subsystem quits.
void Driver::close() {
    stopCapturingLog();
    _heldModifiers = 0;
    Director::destroyInstance();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    stopXServer();
}

// No run loop is entered; the caller advances the game with stepFrames or idleFrame.
bool Driver::launch(cocos2d::Application& app) {
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

// Polling comes before each step, so events pushed before the call are delivered in the first
// frame. With n <= 0 nothing happens.
void Driver::stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (GLViewImpl* v = view()) {
            v->pollEvents();
        }
        Director::getInstance()->stepFrame(kFrame);
    }
}

void Driver::idleFrame() {
    if (GLViewImpl* v = view()) {
        v->pollEvents();
    }
    Director::getInstance()->stepFrame(0.0f);
}

// The point goes from design space to frame pixels, then to window coordinates, and is truncated
// to whole pixels. Without a view nothing is pushed. The event waits in the queue until the next
// poll.
void Driver::pushMouseButton(const Vec2& designPoint, bool down) {
    GLViewImpl* v = view();
    if (!v) {
        return;
    }
    const Vec2 window = v->framePixelsToWindow(v->designToFramePixels(designPoint));
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = v->getWindowId();
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(window.x);
    event.button.y = static_cast<Sint32>(window.y);
    SDL_PushEvent(&event);
}

void Driver::pushMotion(const Vec2& designPoint) {
    GLViewImpl* v = view();
    if (!v) {
        return;
    }
    const Vec2 window = v->framePixelsToWindow(v->designToFramePixels(designPoint));
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = v->getWindowId();
    event.motion.which = 0;
    // While touchBegan has set _leftHeld, moves carry the left-button mask, so they read as drags
    // rather than hovering.
    event.motion.state = _leftHeld ? SDL_BUTTON_LMASK : 0;
    event.motion.x = static_cast<Sint32>(window.x);
    event.motion.y = static_cast<Sint32>(window.y);
    SDL_PushEvent(&event);
}

void Driver::touchBegan(const Vec2& designPoint) {
    // The motion is pushed before _leftHeld is set, so the pointer arrives without a button and
    // the press then happens at that spot.
    pushMotion(designPoint);
    _leftHeld = true;
    pushMouseButton(designPoint, true);
}

void Driver::touchMoved(const Vec2& designPoint) {
    pushMotion(designPoint);
}

// No motion is pushed; the release happens at the given point with the button mask already
// cleared.
void Driver::touchEnded(const Vec2& designPoint) {
    _leftHeld = false;
    pushMouseButton(designPoint, false);
}

// The press and release both sit in the queue and are delivered by the same poll, within one
// frame.
void Driver::tap(const Vec2& designPoint) {
    touchBegan(designPoint);
    touchEnded(designPoint);
}

void Driver::mouseMove(const Vec2& designPoint) {
    pushMotion(designPoint);
}

// SDL finger coordinates are fractions of the frame: a frame x of 640 in a 1280-wide frame gives
// 0.5. touchId is always 1, and no window id is set.
void Driver::pushFinger(unsigned int type, long fingerId, const Vec2& designPoint) {
    GLViewImpl* v = view();
    if (!v) {
        return;
    }
    const Vec2 frame = v->designToFramePixels(designPoint);
    const cocos2d::Size size = v->getFrameSize();
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    event.tfinger.x = frame.x / size.width;
    event.tfinger.y = frame.y / size.height;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

void Driver::fingerDown(long fingerId, const Vec2& designPoint) {
    pushFinger(SDL_FINGERDOWN, fingerId, designPoint);
}

void Driver::fingerMoved(long fingerId, const Vec2& designPoint) {
    pushFinger(SDL_FINGERMOTION, fingerId, designPoint);
}

void Driver::fingerUp(long fingerId, const Vec2& designPoint) {
    pushFinger(SDL_FINGERUP, fingerId, designPoint);
}

// For example, a shift press sets its bit and carries it. A following letter carries that bit too.
// The shift release clears the bit before its own event, so it no longer carries it. For
// non-modifier keys modifierBit is 0, so the mask is unchanged.
void Driver::key(cocos2d::EventKeyboard::KeyCode code, bool down) {
    const SDL_Keycode sym = cocos2d::keytable::toSdl(code);
    // SDL changes its modifier state before it reports the key: a modifier's press carries itself, its
    // release no longer does.
    if (down) {
        _heldModifiers |= modifierBit(sym);
    } else {
        _heldModifiers &= ~modifierBit(sym);
    }
    GLViewImpl* v = view();
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = v ? v->getWindowId() : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    event.key.keysym.mod = static_cast<Uint16>(_heldModifiers);
    SDL_PushEvent(&event);
}

// This only updates the bookkeeping; no event is pushed, so the engine hears nothing.
void Driver::releaseUnheard(cocos2d::EventKeyboard::KeyCode code) {
    _heldModifiers &= ~modifierBit(cocos2d::keytable::toSdl(code));
}

// The keypad Enter is used. The two frames poll the queued events and deliver them before the call
// returns.
void Driver::altEnter() {
    using Key = cocos2d::EventKeyboard::KeyCode;
    key(Key::KEY_ALT, true);
    key(Key::KEY_KP_ENTER, true);
    key(Key::KEY_KP_ENTER, false);
    key(Key::KEY_ALT, false);
    stepFrames(2);
}

// This changes no modifier state; the press carries whatever key() has recorded as held.
void Driver::keyRepeat(cocos2d::EventKeyboard::KeyCode code) {
    GLViewImpl* v = view();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = v ? v->getWindowId() : 0;
    event.key.state = SDL_PRESSED;
    event.key.repeat = 1;
    event.key.keysym.sym = cocos2d::keytable::toSdl(code);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    event.key.keysym.mod = static_cast<Uint16>(_heldModifiers);
    SDL_PushEvent(&event);
}

void Driver::text(const std::string& utf8) {
    GLViewImpl* v = view();
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = v ? v->getWindowId() : 0;
    // Longer strings are cut at the byte count that fits SDL's fixed buffer, keeping one byte for
    // the terminator.
    const size_t n = std::min(utf8.size(), sizeof(event.text.text) - 1);
    utf8.copy(event.text.text, n);
    event.text.text[n] = '\0';
    SDL_PushEvent(&event);
}

void Driver::pushWindowEvent(int windowEvent, int data1, int data2) {
    GLViewImpl* v = view();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Window id 0 when no view is open.
    event.window.windowID = v ? v->getWindowId() : 0;
    event.window.event = static_cast<Uint8>(windowEvent);
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

void Driver::focusLost() {
    // SDL releases the whole keyboard on focus loss, so no modifier stays held for the keys after
    // it.
    _heldModifiers = 0;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
}

void Driver::focusGained() {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

void Driver::minimize() {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

void Driver::restore() {
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // A restore also pushes focus gained, so both events reach the engine in this order.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

void Driver::closeRequest() {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

void Driver::resize(int width, int height) {
    if (GLViewImpl* v = view()) {
        // The view's frame size changes directly, then the SIZE_CHANGED event carries the same
        // numbers.
        v->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

cocos2d::RefPtr<cocos2d::Image> Driver::readPixels(const cocos2d::Rect& windowPixels) {
    GLViewImpl* v = view();
    if (!v) {
        return nullptr;
    }
    const int frameHeight = static_cast<int>(v->getFrameSize().height);
    const int x = static_cast<int>(windowPixels.origin.x);
    const int w = static_cast<int>(windowPixels.size.width);
    const int h = static_cast<int>(windowPixels.size.height);
    // The rectangle counts rows from the top, while the framebuffer counts from the bottom: with a
    // frame height of 810, an origin y of 10 and a height of 100, this gives 810 - 10 - 100 = 700.
    const int y = frameHeight - static_cast<int>(windowPixels.origin.y) - h;
    return cocos2d::RefPtr<cocos2d::Image>(Director::getInstance()->getRenderer()->readFramebuffer(0, x, y, w, h));
}

bool Driver::saveScreenshot(const std::string& path) {
    GLViewImpl* v = view();
    if (!v) {
        return false;
    }
    const cocos2d::Size frame = v->getFrameSize();
    cocos2d::RefPtr<cocos2d::Image> image = readPixels(cocos2d::Rect(0, 0, frame.width, frame.height));
    // False when there is no view, no image, or saving fails.
    return image && image->saveToFile(path, true);
}

std::vector<std::string>& Driver::captureLog() {
    _log.clear();
    // This replaces any earlier sink. The returned reference stays valid because the driver lives
    // until process exit.
    cocos2d::setLogSink([this](cocos2d::LogLevel, const std::string& line) { _log.push_back(line); });
    return _log;
}

void Driver::stopCapturingLog() {
    // An empty function removes the sink.
    cocos2d::setLogSink({});
}

std::string Driver::scratchPath(const std::string& fileName) {
    const std::filesystem::path path = std::filesystem::path(scratchFolder()) / fileName;
    // Subfolders in fileName are created as well.
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

std::string Driver::outputPath(const std::string& fileName) {
    // Only the root is created, so a fileName with subfolders needs them to exist.
    std::filesystem::create_directories(KESTROVA_TEST_OUTPUT_ROOT);
    return std::string(KESTROVA_TEST_OUTPUT_ROOT) + "/" + fileName;
}

}  // namespace testing
