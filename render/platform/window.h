#pragma once
// Window: the main window "Form1" and what it shows. It owns the SDL window, the FramePresenter
// that puts the frames it is given (the 640 x 480 display mode at a render scale of 1 to 4) on
// it, and a copy of the last presented frame (for screenshots, at its own size). The picture is
// scaled to the window or screen with its aspect ratio kept and black bars. Modes: full screen on one display (desktop
// resolution), a resizable window, or headless (SDL's dummy driver: nothing on screen, no vsync, everything else the
// same). With a real display the mouse is in relative mode while the window has the focus: the pointer is hidden and
// held, and its motion drives the virtual cursor through the event queue, one mouse count per display pixel whatever
// the scale. SDL types stay in the .cpp.

#include <memory>
#include <string>

#include "render/platform/display_size.h"
#include "render/platform/present_way.h"

class ColorBuffer;

enum class WindowMode { FullScreen, Windowed, Headless };

class Window {
public:
    // Opens the window on SDL display displayIndex (0 = primary), presenting its frames the way
    // and with the filter given (FramePresenter). Throws PlatformError naming the call when SDL
    // fails, or naming the index when there is no such display.
    explicit Window(WindowMode mode, int displayIndex = 0, PresentWay way = PresentWay::Auto,
                    PresentFilter filter = PresentFilter::Auto);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowMode Mode() const;
    // Full screen on the window's display (desktop resolution), or a window of the size a
    // windowed start has; the picture keeps its letterboxing and the mouse its grab. A
    // headless window only remembers which it is. Throws PlatformError naming the call when SDL
    // cannot switch.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    // Whether the picture reaches a screen (false headless and on SDL's dummy driver).
    bool HasRealDisplay() const;

    void SetCaption(const std::string& text);
    const std::string& Caption() const;
    bool IsMinimized() const;
    // Whether the window is on the screen: neither minimised nor hidden (unmapped).
    bool IsShown() const;
    // The size in pixels of the display mode the game sees: 640 x 480 (centre 320, 240).
    int ScreenWidth() const { return kDisplayWidth; }
    int ScreenHeight() const { return kDisplayHeight; }

    // The SDL display the window is on; MoveToDisplay puts it (full screen: the whole of it)
    // on another one. Throws PlatformError naming the index when there is no such display.
    int DisplayIndex() const;
    void MoveToDisplay(int displayIndex);

    // The largest render scale (kMinRenderScale to kMaxRenderScale) whose frame fits in the
    // window's drawing area (in full screen, the screen's) without being made smaller.
    int FittingScale() const;
    // Shows frame (640 x 480 times a render scale, else PlatformError naming its size), waiting
    // for vsync where there is a real display, and keeps a copy of it. While the window is
    // minimised or hidden the frame is only kept.
    void Present(const ColorBuffer& frame);
    bool HasPresentedFrame() const;
    // How frames reach the screen: the way in use (Auto resolved) and what draws it.
    PresentWay PresentWayInUse() const;
    const std::string& PresentDriver() const;
    // The last presented frame; 640 x 480 and all black before the first Present.
    const ColorBuffer& LastFrame() const;
    // Writes the last presented frame as PNG. Throws PlatformError naming the path when nothing
    // has been presented yet or the file cannot be written.
    void SaveScreenshot(const std::string& path) const;

    // Shows or hides the mouse pointer over the window.
    void ShowCursor(bool show);

    // The window size for a windowed start: the largest whole multiple k >= 1 of 640 x 480
    // that fits in the usable area of the display with room for the window frame.
    static int WindowedScale(int usableWidth, int usableHeight);
    // The largest render scale, from kMinRenderScale to kMaxRenderScale, whose frame fits in
    // width x height pixels (kMinRenderScale when none does).
    static int ScaleThatFits(int width, int height);
    // The render scale of a frame of width x height pixels: k when it is k times 640 x 480
    // with k from kMinRenderScale to kMaxRenderScale, else 0.
    static int ScaleOfFrame(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
