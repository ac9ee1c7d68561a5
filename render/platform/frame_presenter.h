#pragma once
// FramePresenter: puts frames (RGB565, any render scale) on one SDL window, letterboxed (aspect
// ratio kept, black bars), in the way the setting asks: through an SDL renderer and a streaming
// texture (GL, GLES 2 or SDL's software renderer), or by converting the frame into the window's
// own surface and handing that to the window system (no GL at all). The automatic way takes the
// GL renderer unless GL is drawn by a software rasteriser (no GPU), where it takes the window
// surface. It owns the renderer and texture, or the staging pixels of the surface way. A
// detail of Window; the SDL window is borrowed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/platform/present_way.h"

class ColorBuffer;
struct SDL_Window;

class FramePresenter {
public:
    // Sets up the way on window. realDisplay false (SDL's dummy driver): SDL's software renderer
    // whatever the way. Throws PlatformError naming the SDL call that failed.
    FramePresenter(SDL_Window* window, PresentWay way, PresentFilter filter, bool realDisplay);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Shows frame, scaled into the window's drawing area.
    void Show(const ColorBuffer& frame);
    // The way in use (never Auto) and what draws it: "opengl (llvmpipe ...)", "window surface".
    PresentWay Way() const { return way_; }
    const std::string& Driver() const { return driver_; }
    // Who scales the picture: the GPU (GL, GLES), or the processor (the window surface, SDL's
    // software renderer), for whom linear costs some 2.5 ms a frame at 1080p.
    enum class Scaler { Gpu, Processor };
    // The filter a frame of frameWidth x frameHeight gets in a drawing area of areaWidth x
    // areaHeight: the setting; for Auto, nearest at a whole multiple, and also where the
    // processor scales a picture by less than 1.5 times (a frame rendered at scale 2 or more
    // on its screen: a pixel becomes one or two, and linear would cost more than the rest of
    // the present), linear otherwise.
    static PresentFilter FilterFor(PresentFilter setting, int frameWidth, int frameHeight, int areaWidth,
                                   int areaHeight, Scaler scaler = Scaler::Gpu);

private:
    struct Renderer;
    struct WindowSurface;
    SDL_Window* window_;
    PresentWay way_;
    PresentFilter filter_;
    std::string driver_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowSurface> surface_;
};
