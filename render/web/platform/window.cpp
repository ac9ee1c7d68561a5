// Window in the browser: the page's canvas (#walker-canvas, the frame's size: 640 x 480 times the
// render scale), scaled by the page to fit its window with black bars, nearest-neighbour or
// linear as the filter says, drawn at most once per frame the browser shows, and with the last
// frame at the end; the caption is the page's title, and full screen is the browser's. The
// canvas is the only way of presenting (PresentWay::Surface: the page's own surface; Auto means
// it). The page's script is WalkerPage (render/web/page/walker_page.js).

#include "render/platform/window.h"

#include <emscripten.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/platform/output_file.h"
#include "render/platform/presented_frame.h"
#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/web/platform/png_image.h"

namespace {

// Screenshots written into this folder are offered to the user as downloads.
constexpr std::string_view kDownloadFolder = "/downloads/";

std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

EM_JS(void, PagePresent, (const std::uint8_t* rgba, int width, int height),
      { WalkerPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
// Whether the browser has shown a frame since the canvas was last drawn: drawing more often than
// the display refreshes (an unpaced run) would only cost the time of the copy.
EM_JS(int, PageTakeFrameDue, (), { return WalkerPage.takeFrameDue() ? 1 : 0; });
EM_JS(void, PageSetTitle, (const char* text), { WalkerPage.setTitle(UTF8ToString(text)); });
EM_JS(int, PageIsHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, PageShowCursor, (int show), { WalkerPage.showCursor(show != 0); });
EM_JS(void, PageSetFilter, (int linear), { WalkerPage.setFilter(linear); });
EM_JS(void, PageSetFullScreen, (int on), { WalkerPage.setFullScreen(on != 0); });
EM_JS(int, PageIsFullScreen, (), { return document.fullscreenElement ? 1 : 0; });
// The page's window in device pixels, the area a full-screen picture or a fitting scale has.
EM_JS(int, PageAreaWidth, (), { return Math.floor(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, PageAreaHeight, (), { return Math.floor(window.innerHeight * (window.devicePixelRatio || 1)); });
EM_JS(void, PageOfferDownload, (const char* path), { WalkerPage.offerDownload(UTF8ToString(path), "image/png"); });

void CheckDisplayIndex(int displayIndex, const char* call) {
    if (displayIndex != 0) {
        throw PlatformError(std::string(call) + ": the display index " + std::to_string(displayIndex) +
                            " is outside 0..0 (a page has one canvas)");
    }
}

// What the page says of the canvas's filter: 0 nearest, 1 linear, 2 nearest only at a whole multiple.
int PageFilterOf(PresentFilter filter) {
    switch (filter) {
        case PresentFilter::Nearest: return 0;
        case PresentFilter::Linear: return 1;
        case PresentFilter::Auto: break;
    }
    return 2;
}

}  // namespace

struct Window::Impl {
    WindowMode mode;
    bool fullScreen = false;  // headless: what the game last asked for
    std::string caption = "Form1";
    std::string driver = "canvas 2d";
    ColorBuffer lastFrame{kDisplayWidth, kDisplayHeight};
    bool hasFrame = false;
    bool drawn = false;  // whether the canvas shows lastFrame
    std::vector<std::uint8_t> rgba;

    void Draw() {
        rgba.resize(lastFrame.Pixels().size() * 4, 255);
        std::uint8_t* out = rgba.data();
        for (const Rgb565 p : lastFrame.Pixels()) {
            out[0] = Expand5(p >> 11);
            out[1] = Expand6((p >> 5) & 0x3F);
            out[2] = Expand5(p & 0x1F);
            out += 4;  // alpha stays 255
        }
        PagePresent(rgba.data(), lastFrame.Width(), lastFrame.Height());
        drawn = true;
    }
};

Window::Window(WindowMode mode, int displayIndex, PresentWay way, PresentFilter filter)
    : impl_(std::make_unique<Impl>()) {
    CheckDisplayIndex(displayIndex, "Window");
    if (way != PresentWay::Auto && way != PresentWay::Surface) {
        throw PlatformError("Window: frames cannot be presented through " + std::string(NameOf(way)) +
                            " in the browser: the page's canvas is its one way (auto or surface)");
    }
    impl_->mode = mode;
    impl_->fullScreen = mode == WindowMode::FullScreen;
    if (mode != WindowMode::Headless) PageSetFilter(PageFilterOf(filter));
}

// The canvas is left showing the last frame.
Window::~Window() {
    if (impl_->hasFrame && !impl_->drawn && IsShown()) impl_->Draw();
}

WindowMode Window::Mode() const { return impl_->mode; }

// The browser goes full screen only soon after a key press or a click (the one that asked for
// it); a request it refuses leaves the page as it was, as a window manager may.
void Window::SetFullScreen(bool fullScreen) {
    impl_->fullScreen = fullScreen;
    if (HasRealDisplay()) PageSetFullScreen(fullScreen ? 1 : 0);
}

bool Window::IsFullScreen() const { return HasRealDisplay() ? PageIsFullScreen() != 0 : impl_->fullScreen; }

bool Window::HasRealDisplay() const { return impl_->mode != WindowMode::Headless; }

void Window::SetCaption(const std::string& text) {
    impl_->caption = text;
    PageSetTitle(text.c_str());
}

const std::string& Window::Caption() const { return impl_->caption; }

bool Window::IsMinimized() const { return HasRealDisplay() && PageIsHidden() != 0; }

bool Window::IsShown() const { return !IsMinimized(); }

int Window::DisplayIndex() const { return 0; }

void Window::MoveToDisplay(int displayIndex) { CheckDisplayIndex(displayIndex, "Window.MoveToDisplay"); }

int Window::FittingScale() const {
    if (!HasRealDisplay()) return ScaleThatFits(kDisplayWidth, kDisplayHeight);
    return ScaleThatFits(PageAreaWidth(), PageAreaHeight());
}

PresentWay Window::PresentWayInUse() const { return PresentWay::Surface; }

const std::string& Window::PresentDriver() const { return impl_->driver; }

void Window::Present(const ColorBuffer& frame) {
    Impl& s = *impl_;
    KeepPresentedFrame(frame, s.lastFrame);
    s.drawn = false;
    const bool first = !s.hasFrame;
    s.hasFrame = true;
    if (IsShown() && (first || PageTakeFrameDue() != 0)) s.Draw();
}

bool Window::HasPresentedFrame() const { return impl_->hasFrame; }

const ColorBuffer& Window::LastFrame() const { return impl_->lastFrame; }

void Window::SaveScreenshot(const std::string& path) const {
    if (!impl_->hasFrame) throw PlatformError("SaveScreenshot: " + path + ": no frame has been presented yet");
    WriteOutputFile(path, EncodePng(impl_->lastFrame), "SaveScreenshot");
    if (path.compare(0, kDownloadFolder.size(), kDownloadFolder) == 0) PageOfferDownload(path.c_str());
}

void Window::ShowCursor(bool show) { PageShowCursor(show ? 1 : 0); }
