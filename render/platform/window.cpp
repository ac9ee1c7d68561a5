/*
 * Shows the game's frames in one SDL window and keeps the latest for screenshots. The constructor
 * holds SDL video, creates the window, builds the presenter on it and then grabs the mouse; later
 * calls work on that state through impl_. Present copies a frame into lastFrame before the
 * presenter shows it. SaveScreenshot reads that copy, encodes it as PNG in memory and passes the
 * bytes to WriteOutputFile.
 */
#include "render/platform/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "render/platform/file_kind.h"
#include "render/platform/frame_presenter.h"
#include "render/platform/output_file.h"
#include "render/platform/presented_frame.h"
#include "render/platform/video_subsystem.h"
#include "render/platform_error.h"
#include "render/raster/color_buffer.h"

namespace {

[[noreturn]] void ThrowSdl(const std::string& call) { throw PlatformError(call + ": " + SDL_GetError()); }

// With two displays, 0 and 1 pass. The count is tested first, since without a display there is no
// valid range to report; call is the name the message starts with.
void CheckDisplayIndex(int displayIndex, const char* call) {
    const int count = SDL_GetNumVideoDisplays();
    if (count < 1) ThrowSdl("SDL_GetNumVideoDisplays");
    if (displayIndex < 0 || displayIndex >= count) {
        throw PlatformError(std::string(call) + ": the display index " + std::to_string(displayIndex) +
                            " is outside 0.." + std::to_string(count - 1));
    }
}

// An SDL stream that writes into a growing byte buffer, so that an encoder's output reaches the
// file through one checked write.
struct MemoryOutput {
    std::vector<char> bytes;
    std::size_t position = 0;

    // SaveScreenshot stores the MemoryOutput's address in data1; the stream does not own it, so
    // the object must outlive the stream.
    static MemoryOutput& Of(SDL_RWops* stream) { return *static_cast<MemoryOutput*>(stream->hidden.unknown.data1); }
    static Sint64 Size(SDL_RWops* stream) { return static_cast<Sint64>(Of(stream).bytes.size()); }
    // RW_SEEK_SET leaves base at 0. A position past the end is allowed: the buffer grows only at
    // the next write, which fills the gap with zero bytes.
    static Sint64 Seek(SDL_RWops* stream, Sint64 offset, int whence) {
        MemoryOutput& out = Of(stream);
        Sint64 base = 0;
        if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(out.position);
        if (whence == RW_SEEK_END) base = static_cast<Sint64>(out.bytes.size());
        if (base + offset < 0) return SDL_SetError("MemoryOutput: seek before the start");
        out.position = static_cast<std::size_t>(base + offset);
        return static_cast<Sint64>(out.position);
    }
    static std::size_t Read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
    static std::size_t Write(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
        MemoryOutput& out = Of(stream);
        const std::size_t total = size * count;
        // Grows only by what passes the end: with 10 bytes held and the position at 8, writing 4
        // makes the size 12 and overwrites the last two. Bytes beyond the written range stay.
        if (out.bytes.size() < out.position + total) out.bytes.resize(out.position + total);
        std::copy_n(static_cast<const char*>(data), total,
                    out.bytes.begin() + static_cast<std::ptrdiff_t>(out.position));
        out.position += total;
        // SDL expects the number of objects written, not of bytes.
        return count;
    }
    // Frees only the stream structure; the collected bytes stay with the MemoryOutput for the
    // caller to use.
    static int Close(SDL_RWops* stream) {
        SDL_FreeRW(stream);
        return 0;
    }
};

// 8-bit channel from a 5- or 6-bit one, so that full intensity stays 255.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The top bits are repeated in the low ones: 32 gives 128 + 2 = 130, and 63 gives 252 + 3 = 255.
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

struct Window::Impl {
    WindowMode mode;
    VideoSubsystem video;
    SDL_Window* window = nullptr;
    std::unique_ptr<FramePresenter> presenter;
    std::string caption = "Form1";
    ColorBuffer lastFrame{kDisplayWidth, kDisplayHeight};
    // lastFrame has a full size from the start, so only this flag tells whether it holds a
    // presented frame.
    bool hasFrame = false;
    bool fullScreen = false;

    explicit Impl(WindowMode m)
        : mode(m), video(m == WindowMode::Headless ? VideoDriver::Dummy : VideoDriver::System) {}

    // The presenter was built on the window and so goes before it; video, a member, is released
    // after this body. This also runs when Window's constructor throws part-way, as impl_ is
    // complete by then, which is why window may still be null.
    ~Impl() {
        presenter.reset();
        if (window != nullptr) {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            SDL_DestroyWindow(window);
        }
    }

    // The mode alone is not enough: a windowed run can land on SDL's dummy or offscreen driver,
    // where there is no mouse to grab.
    bool RealDisplay() const { return mode != WindowMode::Headless && !video.IsHeadless(); }
};

Window::Window(WindowMode mode, int displayIndex, PresentWay way, PresentFilter filter)
    : impl_(std::make_unique<Impl>(mode)) {
    CheckDisplayIndex(displayIndex, "Window");
    Impl& s = *impl_;
    const bool real = s.RealDisplay();

    Uint32 flags = SDL_WINDOW_SHOWN;
    int width = kDisplayWidth;
    int height = kDisplayHeight;
    s.fullScreen = mode == WindowMode::FullScreen;
    if (mode == WindowMode::FullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    } else if (mode == WindowMode::Windowed) {
        flags |= SDL_WINDOW_RESIZABLE;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) ThrowSdl("SDL_GetDisplayUsableBounds");
        // The usable bounds leave out panels and the like. A scale of 2, for instance, opens the
        // window at 1280 x 960; full-screen and headless windows are created at the unscaled size.
        const int scale = WindowedScale(usable.w, usable.h);
        width *= scale;
        height *= scale;
    }
    // The value encodes both "centred" and the display number, so the same one serves as x and y.
    const int place = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
    s.window = SDL_CreateWindow(s.caption.c_str(), place, place, width, height, flags);
    if (s.window == nullptr) ThrowSdl("SDL_CreateWindow");

    // One mouse count moves the virtual cursor one display pixel however large the picture is
    // scaled, so the mouse look turns as fast in a 2x window as in full screen.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    s.presenter = std::make_unique<FramePresenter>(s.window, way, filter, real);

    if (real && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) ThrowSdl("SDL_SetRelativeMouseMode");
    SDL_StopTextInput();  // keys only: no input method between the keyboard and the game
}

// Defined here because deleting impl_ needs the complete Impl, which the header does not have.
Window::~Window() = default;

WindowMode Window::Mode() const { return impl_->mode; }

bool Window::IsFullScreen() const { return impl_->fullScreen; }

// A headless window only changes its flag, so IsFullScreen still answers as asked while no SDL
// call is made.
void Window::SetFullScreen(bool fullScreen) {
    Impl& s = *impl_;
    if (fullScreen == s.fullScreen) return;
    if (s.mode != WindowMode::Headless) {
        if (fullScreen) {
            if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                ThrowSdl("SDL_SetWindowFullscreen");
        } else {
            if (SDL_SetWindowFullscreen(s.window, 0) != 0) ThrowSdl("SDL_SetWindowFullscreen");
            // A window created in full-screen mode was made borderless and without the resizable
            // flag, so both are set right when it first becomes an ordinary window.
            SDL_SetWindowBordered(s.window, SDL_TRUE);
            SDL_SetWindowResizable(s.window, SDL_TRUE);
            // The size is worked out anew for the display the window is on now, which may not be
            // the one it started on.
            const int display = DisplayIndex();
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(display, &usable) != 0) ThrowSdl("SDL_GetDisplayUsableBounds");
            const int scale = WindowedScale(usable.w, usable.h);
            SDL_SetWindowSize(s.window, kDisplayWidth * scale, kDisplayHeight * scale);
            const int place = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
            SDL_SetWindowPosition(s.window, place, place);
        }
        // The grab: relative mouse mode while the window has the focus, as at the start.
        if (s.RealDisplay() && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) ThrowSdl("SDL_SetRelativeMouseMode");
    }
    s.fullScreen = fullScreen;
}

bool Window::HasRealDisplay() const { return impl_->RealDisplay(); }

void Window::SetCaption(const std::string& text) {
    impl_->caption = text;
    SDL_SetWindowTitle(impl_->window, text.c_str());
}

const std::string& Window::Caption() const { return impl_->caption; }

bool Window::IsMinimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }

// Unlike IsMinimized, this counts a hidden window as not shown too.
bool Window::IsShown() const {
    return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

int Window::DisplayIndex() const {
    const int index = SDL_GetWindowDisplayIndex(impl_->window);
    if (index < 0) ThrowSdl("SDL_GetWindowDisplayIndex");
    return index;
}

void Window::MoveToDisplay(int displayIndex) {
    CheckDisplayIndex(displayIndex, "Window.MoveToDisplay");
    // Returning early keeps a window the user has placed from being centred again on its own
    // display.
    if (displayIndex == DisplayIndex()) return;
    SDL_Window* window = impl_->window;
    const int place = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
    if (impl_->fullScreen) {
        // A full-screen window moves only in between: leave full screen, move, enter again.
        if (SDL_SetWindowFullscreen(window, 0) != 0) ThrowSdl("SDL_SetWindowFullscreen");
        SDL_SetWindowPosition(window, place, place);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) ThrowSdl("SDL_SetWindowFullscreen");
    } else {
        SDL_SetWindowPosition(window, place, place);
    }
}

int Window::FittingScale() const {
    int width = 0;
    int height = 0;
    // Asks for pixels, not window coordinates: the two differ on high-density displays, and the
    // picture is scaled in pixels.
    SDL_GetWindowSizeInPixels(impl_->window, &width, &height);
    return ScaleThatFits(width, height);
}

PresentWay Window::PresentWayInUse() const { return impl_->presenter->Way(); }

const std::string& Window::PresentDriver() const { return impl_->presenter->Driver(); }

void Window::Present(const ColorBuffer& frame) {
    Impl& s = *impl_;
    // Throws for a frame of a wrong size, so hasFrame is set only once lastFrame really holds a
    // frame.
    KeepPresentedFrame(frame, s.lastFrame);
    s.hasFrame = true;
    // A minimised or hidden window shows nothing: presenting would only cost the time of the
    // scaling (and no display paces it), so the frame is just kept until the window is back.
    if (!IsShown()) return;
    s.presenter->Show(frame);
}

bool Window::HasPresentedFrame() const { return impl_->hasFrame; }

const ColorBuffer& Window::LastFrame() const { return impl_->lastFrame; }

void Window::SaveScreenshot(const std::string& path) const {
    if (!impl_->hasFrame)
        throw PlatformError("SaveScreenshot: " + ShownPath(path) + ": no frame has been presented yet");
    const ColorBuffer& frame = impl_->lastFrame;
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, frame.Width(), frame.Height(), 24, SDL_PIXELFORMAT_RGB24);
    if (rgb == nullptr)
        throw PlatformError("SaveScreenshot: " + ShownPath(path) +
                            ": SDL_CreateRGBSurfaceWithFormat: " + SDL_GetError());
    for (int y = 0; y < frame.Height(); ++y) {
        // Each row is found through the pitch, as SDL may pad rows beyond 3 bytes a pixel.
        auto* out = static_cast<std::uint8_t*>(rgb->pixels) + std::size_t(y) * std::size_t(rgb->pitch);
        const Rgb565* in = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            // Red is the top 5 bits, green the middle 6, blue the low 5: 0xFFE0 splits into 31, 63
            // and 0 and is written as 255, 255, 0.
            const unsigned p = in[x];
            out[3 * x + 0] = Expand5(p >> 11);
            out[3 * x + 1] = Expand6((p >> 5) & 0x3F);
            out[3 * x + 2] = Expand5(p & 0x1F);
        }
    }
    MemoryOutput png;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        SDL_FreeSurface(rgb);
        ThrowSdl("SaveScreenshot: SDL_AllocRW");
    }
    stream->size = MemoryOutput::Size;
    stream->seek = MemoryOutput::Seek;
    stream->read = MemoryOutput::Read;
    stream->write = MemoryOutput::Write;
    stream->close = MemoryOutput::Close;
    stream->hidden.unknown.data1 = &png;
    // The final 1 makes the encoder close the stream, which ends in MemoryOutput::Close; freeing
    // it here as well would be a double free.
    const int result = IMG_SavePNG_RW(rgb, stream, 1);
    SDL_FreeSurface(rgb);
    if (result != 0) throw PlatformError("SaveScreenshot: " + ShownPath(path) + ": IMG_SavePNG_RW: " + IMG_GetError());
    // The file is reached only after encoding has succeeded, so a failed encode leaves whatever
    // stands at path as it was.
    WriteOutputFile(path, std::string_view(png.bytes.data(), png.bytes.size()), "SaveScreenshot");
}

void Window::ShowCursor(bool show) {
    // On success SDL returns the cursor state, where 0 means hidden, so only a negative result is
    // an error.
    if (SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE) < 0) ThrowSdl("SDL_ShowCursor");
}
