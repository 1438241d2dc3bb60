#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/GLView.h"

namespace cocos2d {

// The desktop view: an SDL2 window with an OpenGL 2.1 compatibility context (GLSL 1.20), GLEW
// initialised. Creation failure gives null and one log line, and getLastCreationFailure says why.
//
// Where a window manager frames the window, the frame is learnt once the manager reports it (a moment
// after the window appears or leaves full screen); until then a title bar is assumed. Once the frame is
// known, a window this view sized gets the size the window-size rule gives for the room and is centred
// again; where the rule gives none, the view goes full screen. Where nothing makes the window full screen
// (no window manager), the view covers the display with a borderless window itself. When the window
// manager switches full screen itself (a desktop shortcut), the view follows what the window now is.
class GLViewImpl : public GLView {
public:
    // (ours) What a failed creation needed and what it found, in words for the player.
    struct CreationFailure {
        std::string needed;
        std::string found;
    };

    // (ours) What EVENT_FULLSCREEN_CHANGED carries as its user data (a const FullscreenChange*).
    struct FullscreenChange {
        bool fullscreen = false;
        // The window manager switched it (a desktop shortcut), not a call of this view.
        bool byWindowManager = false;
    };
    // (ours) A custom event dispatched on the main thread each time the view goes in or out of full
    // screen, whoever switched it.
    static const char* const EVENT_FULLSCREEN_CHANGED;
    // (ours) The window the program wants in a room (the usable area less the frame): a zero size when
    // the room holds no window worth having.
    using WindowSizeRule = std::function<Size(const Size& room)>;

    // A window of rect's size (times the zoom), centred in its display's usable area.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    // Desktop full screen (no mode change) on the window's display.
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    // (ours) Why the last creation gave null; empty fields until one has failed.
    static const CreationFailure& getLastCreationFailure();
    // (ours) The usable area (without panels and docks) of the first display, in window units (pixels
    // on X11). Nothing where the video driver has no screen (offscreen): a window there may be any size.
    static std::optional<Size> getUsableScreenArea();
    // (ours) The room of a window yet to be made: the usable area less a title bar, the frame a window
    // manager is assumed to add until it reports its own. Nothing where the driver has no screen.
    static std::optional<Size> getUsableNewWindowArea();
    ~GLViewImpl() override;

    bool isOpenGLReady() override;
    void end() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    void setCursorVisible(bool visible) override;
    void setFrameSize(float width, float height) override;

    // Only meaningful inside Application::onCloseRequest: the pending close is dropped and the window
    // stays open.
    void discardCloseWindow();
    bool isClosePending() const;

    void enterFullscreen();
    // A window of that size, centred in its display's usable area with the window manager's frame.
    void exitFullscreen(int width, int height);
    bool isFullscreen() const;
    // The desktop mode of the window's display.
    int getFullscreenWidth();
    int getFullscreenHeight();
    // (ours) The largest window that fits its display's usable area together with the frame the window
    // manager puts around this window (a title bar while the manager has reported none), in window
    // units. Nothing where the video driver has no screen.
    std::optional<Size> getUsableWindowArea();
    // (ours) The rule by which the view sizes its window when the frame becomes known and when the
    // window manager leaves full screen. Without one a window only shrinks at its aspect to fit.
    void setWindowSizeRule(WindowSizeRule rule);

    // (ours) The window icon, from an image of the resource tree.
    void setIcon(const std::string& imagePath);

    // (ours) Polls the platform's events: window hooks and input dispatch, at the start of a frame.
    void pollEvents();
    // (ours) Reads the frame size from the surface the context draws into (after a resize or a
    // full-screen switch).
    void refreshFrameSize();
    // (ours) Turns platform text input on or off (the text field attaches and detaches).
    void setTextInputEnabled(bool enabled);
    bool isTextInputEnabled() const;
    // (ours) Whether the desktop is asked to keep the screen from blanking and locking: only while the
    // window is in front with the input focus and the director is not paused (checked as events are
    // polled). The request names the program (Application::setAppName).
    bool isScreenKeptOn() const;
    // (ours) Whether the window has the keyboard focus right now.
    bool hasInputFocus() const;
    // (ours) Window coordinates (y down, as input events give them) to drawable pixels (y down).
    Vec2 windowToFramePixels(const Vec2& windowPoint) const;
    Vec2 framePixelsToWindow(const Vec2& framePixels) const;
    // (ours) With presenting off, swapBuffers leaves the frame in the back buffer (tests read it there).
    void setPresentEnabled(bool enabled);
    // (ours) The platform window's id, for tests that inject window events.
    unsigned int getWindowId() const;

    struct Backend;

private:
    GLViewImpl();
    bool initWindow(const std::string& viewName, const Rect& rect, bool fullscreen);
    // Drawable pixels per window unit, as SDL reports both (HiDPI).
    float windowToPixelRatioX() const;
    float windowToPixelRatioY() const;
    // After events are polled: learns the window manager's frame and keeps the window as asked (see the
    // class comment).
    void keepPlacement();
    void refreshWindowFrame();
    // The window at its windowed size, centred in its display's usable area with its frame.
    void centreInUsableArea();
    void coverDisplayByHand();
    // Whether the window, as the window manager has it now, has its whole display's size.
    bool windowCoversDisplay() const;
    // A switch the window manager made on its own: the view, SDL's own record and the listeners follow.
    void followWindowManager(bool fullscreen);
    // The window the rule gives for the room around it now; a zero size when there is none.
    Size ruledWindowSize();
    void notifyFullscreenChange(bool byWindowManager);

    std::unique_ptr<Backend> _backend;
};

}  // namespace cocos2d
