#include "engine/platform/GLViewImpl.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "platform/sdl/EventPump.h"
#include "platform/sdl/TerminationSignals.h"
#include "platform/sdl/ImageCodec.h"
#include "platform/sdl/ScreenSaver.h"
#include "platform/sdl/VideoDriver.h"
#include "renderer/gl/Drawable.h"
#include "renderer/gl/GLContext.h"

namespace cocos2d {

struct GLViewImpl::Backend {
    using Clock = std::chrono::steady_clock;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    int windowedWidth = 1280;
    int windowedHeight = 810;
    // The window manager's frame around the window, in window units, once it has reported one; until
    // then a title bar (Backend's constructor). XWayland under weston never reports one.
    int frameTop = 0;
    int frameLeft = 0;
    int frameBottom = 0;
    int frameRight = 0;
    bool frameKnown = false;
    // A window this view sized, waiting for the manager to report its frame.
    bool fitPending = false;
    // Full screen asked for, not yet seen covering the display.
    bool coverPending = false;
    // A window asked for, the display not yet seen uncovered.
    bool leavePending = false;
    Clock::time_point requestedAt;
    // Full screen made by this view: a borderless window over the whole display.
    bool coveredByHand = false;
    bool textInput = false;
    bool present = true;
    std::string iconPath;
    GLViewImpl::WindowSizeRule sizeRule;
    std::unique_ptr<EventPump> pump;

    Backend();
    ~Backend() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
    }
};

namespace {

// How long the window manager gets to report the frame of a window, and to make a window full screen,
// before the view stops waiting (no manager, or one that draws no frame) or covers the display itself.
constexpr std::chrono::seconds kFrameReportWait{5};
constexpr std::chrono::seconds kFullscreenWait{2};
// The frame assumed until the window manager reports one: a title bar, about as high as the common
// desktops draw it. A manager that never reports its frame still draws one.
constexpr int kAssumedTitleBar = 30;

GLViewImpl::CreationFailure& lastFailure() {
    static GLViewImpl::CreationFailure failure;
    return failure;
}

void recordFailure(const std::string& needed, const std::string& found) {
    lastFailure() = GLViewImpl::CreationFailure{needed, found};
}

SDL_Rect usableBounds(int display) {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 ||
        bounds.h <= 0) {
        SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    }
    return bounds;
}

// What the driver offers when asked for nothing in particular: for the player's message when the
// context the renderer needs cannot be made.
std::string offeredContext(SDL_Window* window) {
    const std::string error = SDL_GetError();
    SDL_GL_ResetAttributes();
    SDL_GLContext plain = SDL_GL_CreateContext(window);
    if (plain == nullptr) {
        return "no OpenGL context at all (" + error + ")";
    }
    SDL_GL_MakeCurrent(window, plain);
    const std::string found = gl::describeCurrentContext();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(plain);
    return found;
}

bool ensureVideo() {
    installTerminationSignalHandlers();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return true;
    }
    // A close of the only window is a close request of ours, not an SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    screensaver::prepare();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logAt(LogLevel::Error, "GLView: cannot initialise video: %s", SDL_GetError());
        recordFailure("a screen to open a window on", std::string("none: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

GLViewImpl::Backend::Backend() : frameTop(kAssumedTitleBar) {}

const char* const GLViewImpl::EVENT_FULLSCREEN_CHANGED = "glview_fullscreen_changed";

const GLViewImpl::CreationFailure& GLViewImpl::getLastCreationFailure() {
    return lastFailure();
}

std::optional<Size> GLViewImpl::getUsableScreenArea() {
    if (!ensureVideo() || !videoDriverHasScreen()) {
        return std::nullopt;
    }
    const SDL_Rect bounds = usableBounds(0);
    return Size(static_cast<float>(bounds.w), static_cast<float>(bounds.h));
}

std::optional<Size> GLViewImpl::getUsableNewWindowArea() {
    std::optional<Size> area = getUsableScreenArea();
    if (area) {
        area->height = std::max(0.0f, area->height - static_cast<float>(kAssumedTitleBar));
    }
    return area;
}

GLViewImpl::GLViewImpl() : _backend(std::make_unique<Backend>()) {}

GLViewImpl::~GLViewImpl() {
    end();
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    auto* view = new (std::nothrow) GLViewImpl();
    const float zoom = frameZoomFactor > 0.0f ? frameZoomFactor : 1.0f;
    const Rect scaled(rect.origin, Size(rect.size.width * zoom, rect.size.height * zoom));
    if (view && view->initWindow(viewName, scaled, false)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    auto* view = new (std::nothrow) GLViewImpl();
    if (view && view->initWindow(viewName, Rect(0, 0, 1280, 810), true)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GLViewImpl::initWindow(const std::string& viewName, const Rect& rect, bool fullscreen) {
    _viewName = viewName;
    if (!ensureVideo()) {
        return false;
    }
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const int width = rect.size.width > 0 ? static_cast<int>(rect.size.width) : 1280;
    const int height = rect.size.height > 0 ? static_cast<int>(rect.size.height) : 810;
    _backend->windowedWidth = width;
    _backend->windowedHeight = height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _backend->window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, flags);
    if (!_backend->window) {
        logAt(LogLevel::Error, "GLView: cannot create the window: %s", SDL_GetError());
        recordFailure(gl::requiredContext(), std::string("no window for it: ") + SDL_GetError());
        return false;
    }
    _backend->context = SDL_GL_CreateContext(_backend->window);
    if (!_backend->context) {
        logAt(LogLevel::Error, "GLView: cannot create an OpenGL 2.1 context: %s", SDL_GetError());
        const std::string offered = offeredContext(_backend->window);
        logAt(LogLevel::Error, "GLView: the graphics driver offers %s", offered.c_str());
        recordFailure(gl::requiredContext(), offered);
        return false;
    }
    SDL_GL_MakeCurrent(_backend->window, _backend->context);
    std::string refused;
    if (!gl::initialise(&refused)) {
        recordFailure(gl::requiredContext(), refused);
        return false;
    }
    // Images are decoded off the main thread, where no GL call may be made: the limit is kept there.
    imagecodec::setMaxTextureSide(gl::maxTextureSize());
    // Vsync when the driver offers it; the frame loop sleeps for the rest.
    SDL_GL_SetSwapInterval(1);
    _backend->fullscreen = fullscreen;
    _backend->pump = std::make_unique<EventPump>(this);
    _backend->pump->setFocused(true);
    // Text input starts off; a text field turns it on while attached.
    SDL_StopTextInput();
    if (videoDriverHasScreen()) {
        _backend->requestedAt = Backend::Clock::now();
        _backend->coverPending = fullscreen;
        if (!fullscreen) {
            centreInUsableArea();
            _backend->fitPending = true;
        }
    }
    refreshFrameSize();
    return true;
}

bool GLViewImpl::isOpenGLReady() {
    return _backend->context != nullptr && gl::isReady();
}

void GLViewImpl::end() {
    if (!_backend->window) {
        return;
    }
    screensaver::keepScreenOn(false);
    gl::shutdown();
    _backend.reset(new Backend());
}

void GLViewImpl::setPresentEnabled(bool enabled) {
    _backend->present = enabled;
}

void GLViewImpl::swapBuffers() {
    if (_backend->window && _backend->present) {
        SDL_GL_SwapWindow(_backend->window);
    }
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    setTextInputEnabled(open);
}

void GLViewImpl::setTextInputEnabled(bool enabled) {
    if (enabled == _backend->textInput) {
        return;
    }
    _backend->textInput = enabled;
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

bool GLViewImpl::isTextInputEnabled() const {
    return _backend->textInput;
}

void GLViewImpl::setCursorVisible(bool visible) {
    GLView::setCursorVisible(visible);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void GLViewImpl::setFrameSize(float width, float height) {
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w <= 0 || h <= 0) {
        return;
    }
    _backend->windowedWidth = w;
    _backend->windowedHeight = h;
    if (!_backend->window) {
        GLView::setFrameSize(width, height);
        return;
    }
    if (!_backend->fullscreen) {
        SDL_SetWindowSize(_backend->window, w, h);
        refreshFrameSize();
    }
}

void GLViewImpl::refreshFrameSize() {
    if (!_backend->window) {
        return;
    }
    // The surface itself says how big it is. SDL's figure is what it asked for, which after a full-screen
    // switch without a window manager (or on an offscreen surface) is not what we draw into.
    int w = 0;
    int h = 0;
    if (!gl::currentDrawableSize(&w, &h)) {
        SDL_GL_GetDrawableSize(_backend->window, &w, &h);
        if (w <= 0 || h <= 0) {
            SDL_GetWindowSize(_backend->window, &w, &h);
        }
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    GLView::setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

float GLViewImpl::windowToPixelRatioX() const {
    // The HiDPI factor as SDL sees it: both figures come from SDL, so they agree even when its absolute
    // size is off, and mouse positions (in SDL's window units) land where the surface shows them.
    int ww = 0;
    int wh = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(_backend->window, &ww, &wh);
    SDL_GL_GetDrawableSize(_backend->window, &dw, &dh);
    return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

float GLViewImpl::windowToPixelRatioY() const {
    int ww = 0;
    int wh = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(_backend->window, &ww, &wh);
    SDL_GL_GetDrawableSize(_backend->window, &dw, &dh);
    return wh > 0 && dh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
}

Vec2 GLViewImpl::windowToFramePixels(const Vec2& windowPoint) const {
    if (!_backend->window) {
        return windowPoint;
    }
    return Vec2(windowPoint.x * windowToPixelRatioX(), windowPoint.y * windowToPixelRatioY());
}

Vec2 GLViewImpl::framePixelsToWindow(const Vec2& framePixels) const {
    if (!_backend->window) {
        return framePixels;
    }
    return Vec2(framePixels.x / windowToPixelRatioX(), framePixels.y / windowToPixelRatioY());
}

unsigned int GLViewImpl::getWindowId() const {
    return _backend->window ? SDL_GetWindowID(_backend->window) : 0;
}

bool GLViewImpl::hasInputFocus() const {
    return _backend->window && (SDL_GetWindowFlags(_backend->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void GLViewImpl::discardCloseWindow() {
    if (_backend->pump) {
        _backend->pump->discardClose();
    }
}

bool GLViewImpl::isClosePending() const {
    return _backend->pump && _backend->pump->isClosePending();
}

void GLViewImpl::enterFullscreen() {
    if (!_backend->window || _backend->fullscreen) {
        return;
    }
    refreshWindowFrame();
    if (SDL_SetWindowFullscreen(_backend->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logAt(LogLevel::Warning, "GLView: cannot enter full screen: %s", SDL_GetError());
        return;
    }
    _backend->fullscreen = true;
    _backend->fitPending = false;
    _backend->leavePending = false;
    _backend->coverPending = videoDriverHasScreen();
    _backend->requestedAt = Backend::Clock::now();
    refreshFrameSize();
    notifyFullscreenChange(false);
}

void GLViewImpl::exitFullscreen(int width, int height) {
    if (!_backend->window) {
        return;
    }
    _backend->coverPending = false;
    const bool wasFullscreen = _backend->fullscreen;
    if (_backend->coveredByHand) {
        SDL_SetWindowBordered(_backend->window, SDL_TRUE);
        _backend->coveredByHand = false;
    }
    if (_backend->fullscreen) {
        SDL_SetWindowFullscreen(_backend->window, 0);
        _backend->fullscreen = false;
        _backend->leavePending = videoDriverHasScreen();
    }
    if (width > 0 && height > 0) {
        _backend->windowedWidth = width;
        _backend->windowedHeight = height;
    }
    SDL_SetWindowSize(_backend->window, _backend->windowedWidth, _backend->windowedHeight);
    centreInUsableArea();
    _backend->fitPending = videoDriverHasScreen();
    _backend->requestedAt = Backend::Clock::now();
    refreshFrameSize();
    if (!_backend->iconPath.empty()) {
        setIcon(_backend->iconPath);
    }
    if (wasFullscreen) {
        notifyFullscreenChange(false);
    }
}

void GLViewImpl::setWindowSizeRule(WindowSizeRule rule) {
    _backend->sizeRule = std::move(rule);
}

Size GLViewImpl::ruledWindowSize() {
    const Size current(static_cast<float>(_backend->windowedWidth), static_cast<float>(_backend->windowedHeight));
    const std::optional<Size> room = getUsableWindowArea();
    if (!room) {
        return current;
    }
    if (_backend->sizeRule) {
        return _backend->sizeRule(*room);
    }
    if (room->width <= 0.0f || room->height <= 0.0f) {
        return current;
    }
    const float scale = std::min({1.0f, room->width / current.width, room->height / current.height});
    return Size(std::floor(current.width * scale), std::floor(current.height * scale));
}

bool GLViewImpl::windowCoversDisplay() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_backend->window, &width, &height);
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_backend->window), &display);
    // The size alone: the frame the manager reports lags behind it. A window of ours never has the
    // display's size, the rule leaving room for a frame.
    return width == display.w && height == display.h;
}

void GLViewImpl::followWindowManager(bool fullscreen) {
    logAt(LogLevel::Info, "GLView: the window manager made the window %s", fullscreen ? "full screen" : "a window");
    // SDL keeps its own record of full screen and acts only on a change of it: told what the window
    // already is, it asks the manager for nothing new, and our next switch is one again.
    SDL_SetWindowFullscreen(_backend->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _backend->fullscreen = fullscreen;
    if (!fullscreen) {
        // The manager gives back whatever size the window had before, which may not suit this screen.
        refreshWindowFrame();
        const Size window = ruledWindowSize();
        if (window.width <= 0.0f || window.height <= 0.0f) {
            logAt(LogLevel::Info, "GLView: the screen holds no window the program allows; it stays full screen");
            SDL_SetWindowFullscreen(_backend->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            _backend->fullscreen = true;
            _backend->coverPending = true;
            _backend->requestedAt = Backend::Clock::now();
            refreshFrameSize();
            return;
        }
        _backend->windowedWidth = static_cast<int>(window.width);
        _backend->windowedHeight = static_cast<int>(window.height);
        SDL_SetWindowSize(_backend->window, _backend->windowedWidth, _backend->windowedHeight);
        centreInUsableArea();
        _backend->fitPending = true;
        _backend->requestedAt = Backend::Clock::now();
    }
    refreshFrameSize();
    notifyFullscreenChange(true);
}

void GLViewImpl::notifyFullscreenChange(bool byWindowManager) {
    const FullscreenChange change{_backend->fullscreen, byWindowManager};
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        EVENT_FULLSCREEN_CHANGED, const_cast<FullscreenChange*>(&change));
}

std::optional<Size> GLViewImpl::getUsableWindowArea() {
    if (!videoDriverHasScreen()) {
        return std::nullopt;
    }
    refreshWindowFrame();
    const SDL_Rect bounds = usableBounds(_backend->window ? SDL_GetWindowDisplayIndex(_backend->window) : 0);
    return Size(static_cast<float>(bounds.w - _backend->frameLeft - _backend->frameRight),
                static_cast<float>(bounds.h - _backend->frameTop - _backend->frameBottom));
}

void GLViewImpl::refreshWindowFrame() {
    // A full-screen window has no frame: the last one reported while windowed stays.
    if (!_backend->window || _backend->fullscreen) {
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(_backend->window, &top, &left, &bottom, &right) == 0 &&
        top + left + bottom + right > 0) {
        _backend->frameTop = top;
        _backend->frameLeft = left;
        _backend->frameBottom = bottom;
        _backend->frameRight = right;
        _backend->frameKnown = true;
    }
}

void GLViewImpl::centreInUsableArea() {
    const SDL_Rect bounds = usableBounds(SDL_GetWindowDisplayIndex(_backend->window));
    const int outerWidth = _backend->windowedWidth + _backend->frameLeft + _backend->frameRight;
    const int outerHeight = _backend->windowedHeight + _backend->frameTop + _backend->frameBottom;
    // SDL places the window's content; the frame goes around it.
    SDL_SetWindowPosition(_backend->window,
                          bounds.x + std::max(0, (bounds.w - outerWidth) / 2) + _backend->frameLeft,
                          bounds.y + std::max(0, (bounds.h - outerHeight) / 2) + _backend->frameTop);
}

void GLViewImpl::keepPlacement() {
    if (!_backend->window) {
        return;
    }
    const auto waitedLong = [this](std::chrono::seconds wait) {
        return Backend::Clock::now() - _backend->requestedAt > wait;
    };
    if (_backend->coverPending) {
        int w = 0;
        int h = 0;
        SDL_Rect display{0, 0, 0, 0};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_backend->window), &display);
        const bool covers = windowCoversDisplay() && gl::currentDrawableSize(&w, &h) &&
                            w == static_cast<int>(static_cast<float>(display.w) * windowToPixelRatioX()) &&
                            h == static_cast<int>(static_cast<float>(display.h) * windowToPixelRatioY());
        if (covers) {
            _backend->coverPending = false;
        } else if (waitedLong(kFullscreenWait)) {
            coverDisplayByHand();
        }
    }
    if (_backend->leavePending && (!windowCoversDisplay() || waitedLong(kFullscreenWait))) {
        _backend->leavePending = false;
    }
    if (_backend->fitPending) {
        const bool hadFrame = _backend->frameKnown;
        const int oldTop = _backend->frameTop;
        const int oldLeft = _backend->frameLeft;
        refreshWindowFrame();
        if (_backend->frameKnown &&
            (!hadFrame || oldTop != _backend->frameTop || oldLeft != _backend->frameLeft)) {
            // The frame came, or differs from the one the window was sized with: the rule again.
            _backend->fitPending = false;
            const Size window = ruledWindowSize();
            if (window.width <= 0.0f || window.height <= 0.0f) {
                logAt(LogLevel::Info,
                      "GLView: with the window manager's frame the screen holds no window the program allows; "
                      "full screen instead");
                enterFullscreen();
                return;
            }
            const int width = static_cast<int>(window.width);
            const int height = static_cast<int>(window.height);
            if (width != _backend->windowedWidth || height != _backend->windowedHeight) {
                _backend->windowedWidth = width;
                _backend->windowedHeight = height;
                SDL_SetWindowSize(_backend->window, width, height);
            }
            centreInUsableArea();
            refreshFrameSize();
        } else if (_backend->frameKnown || waitedLong(kFrameReportWait)) {
            _backend->fitPending = false;
        }
    }
    // A switch of the window manager's own (a desktop shortcut, wmctrl): SDL reports only the new size.
    if (!_backend->coverPending && !_backend->leavePending && !_backend->coveredByHand && videoDriverHasScreen()) {
        const bool covers = windowCoversDisplay();
        if (covers != _backend->fullscreen) {
            followWindowManager(covers);
        }
    }
}

void GLViewImpl::coverDisplayByHand() {
    _backend->coverPending = false;
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_backend->window), &display);
    logAt(LogLevel::Info, "GLView: nothing made the window full screen; it covers the %dx%d display itself",
          display.w, display.h);
    SDL_SetWindowFullscreen(_backend->window, 0);
    SDL_SetWindowBordered(_backend->window, SDL_FALSE);
    SDL_SetWindowPosition(_backend->window, display.x, display.y);
    SDL_SetWindowSize(_backend->window, display.w, display.h);
    _backend->coveredByHand = true;
    refreshFrameSize();
}

bool GLViewImpl::isFullscreen() const {
    return _backend->fullscreen;
}

int GLViewImpl::getFullscreenWidth() {
    SDL_DisplayMode mode;
    const int display = _backend->window ? SDL_GetWindowDisplayIndex(_backend->window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
        return static_cast<int>(_frameSize.width);
    }
    return mode.w;
}

int GLViewImpl::getFullscreenHeight() {
    SDL_DisplayMode mode;
    const int display = _backend->window ? SDL_GetWindowDisplayIndex(_backend->window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
        return static_cast<int>(_frameSize.height);
    }
    return mode.h;
}

void GLViewImpl::setIcon(const std::string& imagePath) {
    if (!_backend->window) {
        return;
    }
    const std::string full = FileUtils::getInstance()->fullPathForFilename(imagePath);
    if (full.empty()) {
        logAt(LogLevel::Warning, "GLView: icon [%s] not found", imagePath.c_str());
        return;
    }
    // Through the engine's decoder, which refuses a header that claims more than any texture.
    const std::string bytes = FileUtils::getInstance()->getStringFromFile(full);
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    std::string error;
    if (!imagecodec::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), rgba, width,
                            height, error)) {
        logAt(LogLevel::Warning, "GLView: icon [%s] cannot be decoded: %s", imagePath.c_str(), error.c_str());
        return;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        logAt(LogLevel::Warning, "GLView: icon [%s] cannot be decoded: %s", imagePath.c_str(), SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(_backend->window, icon);
    SDL_FreeSurface(icon);
    _backend->iconPath = imagePath;
}

void GLViewImpl::pollEvents() {
    if (_backend->pump) {
        _backend->pump->pollAll();
    }
    keepPlacement();
    // The screen stays on only while the game is in front and played, not paused or minimised.
    screensaver::keepScreenOn(_backend->window && _backend->pump && _backend->pump->isInFront() &&
                              !Director::getInstance()->isPaused());
}

bool GLViewImpl::isScreenKeptOn() const {
    return screensaver::isScreenKeptOn();
}

}  // namespace cocos2d
