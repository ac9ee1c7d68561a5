// Window in the browser: the page's canvas (#walker-canvas, 640 x 480), scaled by the page to
// fit its window with nearest-neighbour pixels and black bars, drawn at most once per frame the
// browser shows, and with the last frame at the end; the caption is the page's
// title. The page's script is WalkerPage
// (render/web/page/walker_page.js).

#include "render/platform/window.h"

#include <emscripten.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/platform/output_file.h"
#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/web/platform/png_image.h"

namespace {

constexpr int kFrameAllowance = 64;  // room left for the window frame and the desktop's panels
// Screenshots written into this folder are offered to the user as downloads.
constexpr std::string_view kDownloadFolder = "/downloads/";

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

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
EM_JS(void, PageOfferDownload, (const char* path), { WalkerPage.offerDownload(UTF8ToString(path), "image/png"); });

void CheckDisplayIndex(int displayIndex, const char* call) {
    if (displayIndex != 0) {
        throw PlatformError(std::string(call) + ": the display index " + std::to_string(displayIndex) +
                            " is outside 0..0 (a page has one canvas)");
    }
}

}  // namespace

struct Window::Impl {
    WindowMode mode;
    std::string caption = "Form1";
    ColorBuffer lastFrame{kDisplayWidth, kDisplayHeight};
    bool hasFrame = false;
    bool drawn = false;  // whether the canvas shows lastFrame
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(std::size_t(kDisplayWidth) * kDisplayHeight * 4, 255);

    void Draw() {
        std::uint8_t* out = rgba.data();
        for (const Rgb565 p : lastFrame.Pixels()) {
            out[0] = Expand5(p >> 11);
            out[1] = Expand6((p >> 5) & 0x3F);
            out[2] = Expand5(p & 0x1F);
            out += 4;  // alpha stays 255
        }
        PagePresent(rgba.data(), kDisplayWidth, kDisplayHeight);
        drawn = true;
    }
};

Window::Window(WindowMode mode, int displayIndex) : impl_(std::make_unique<Impl>()) {
    CheckDisplayIndex(displayIndex, "Window");
    impl_->mode = mode;
}

// The canvas is left showing the last frame.
Window::~Window() {
    if (impl_->hasFrame && !impl_->drawn && IsShown()) impl_->Draw();
}

WindowMode Window::Mode() const { return impl_->mode; }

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

void Window::Present(const ColorBuffer& frame) {
    if (frame.Width() != kDisplayWidth || frame.Height() != kDisplayHeight) {
        throw PlatformError("Window.Present: a frame of " + SizeText(frame.Width(), frame.Height()) +
                            " pixels, the display is " + SizeText(kDisplayWidth, kDisplayHeight));
    }
    Impl& s = *impl_;
    s.lastFrame.Pixels() = frame.Pixels();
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

int Window::WindowedScale(int usableWidth, int usableHeight) {
    const int byWidth = usableWidth / kDisplayWidth;
    const int byHeight = (usableHeight - kFrameAllowance) / kDisplayHeight;
    const int scale = byWidth < byHeight ? byWidth : byHeight;
    return scale < 1 ? 1 : scale;
}
