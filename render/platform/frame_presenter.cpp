#include "render/platform/frame_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"

namespace {

[[noreturn]] void ThrowSdl(const std::string& call) { throw PlatformError(call + ": " + SDL_GetError()); }

// The letterboxed place of a frame in the drawing area: the largest size with the frame's
// aspect ratio, centred.
SDL_Rect Letterbox(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
    const double scale = std::min(double(areaWidth) / frameWidth, double(areaHeight) / frameHeight);
    const int width = std::max(1, int(frameWidth * scale + 0.5));
    const int height = std::max(1, int(frameHeight * scale + 0.5));
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

// Whether GL is drawn without a GPU: Mesa's software rasterisers and the like.
bool DrawnBySoftware(std::string_view glRenderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"}) {
        if (glRenderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

// ---- through an SDL renderer ----------------------------------------------------------------

struct FramePresenter::Renderer {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    Scaler scaler = Scaler::Gpu;

    ~Renderer() {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    }

    void MakeTexture(int frameWidth, int frameHeight) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
        // The logical size letterboxes the picture: aspect ratio kept, black bars.
        if (SDL_RenderSetLogicalSize(renderer, frameWidth, frameHeight) != 0) ThrowSdl("SDL_RenderSetLogicalSize");
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, frameWidth, frameHeight);
        if (texture == nullptr) ThrowSdl("SDL_CreateTexture");
        if (SDL_SetTextureScaleMode(texture, scaleMode) != 0) ThrowSdl("SDL_SetTextureScaleMode");
        width = frameWidth;
        height = frameHeight;
    }

    void Show(const ColorBuffer& frame, PresentFilter setting) {
        if (width != frame.Width() || height != frame.Height()) MakeTexture(frame.Width(), frame.Height());
        int areaWidth = 0, areaHeight = 0;
        if (SDL_GetRendererOutputSize(renderer, &areaWidth, &areaHeight) != 0) ThrowSdl("SDL_GetRendererOutputSize");
        const SDL_ScaleMode mode =
            FilterFor(setting, width, height, areaWidth, areaHeight, scaler) == PresentFilter::Linear
                ? SDL_ScaleModeLinear
                : SDL_ScaleModeNearest;
        if (mode != scaleMode) {
            if (SDL_SetTextureScaleMode(texture, mode) != 0) ThrowSdl("SDL_SetTextureScaleMode");
            scaleMode = mode;
        }
        if (SDL_UpdateTexture(texture, nullptr, frame.Pixels().data(), frame.Width() * int(sizeof(Rgb565))) != 0) {
            ThrowSdl("SDL_UpdateTexture");
        }
        if (SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) != 0) ThrowSdl("SDL_SetRenderDrawColor");
        if (SDL_RenderClear(renderer) != 0) ThrowSdl("SDL_RenderClear");
        if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) ThrowSdl("SDL_RenderCopy");
        SDL_RenderPresent(renderer);
    }
};

// ---- into the window's own surface ------------------------------------------------------------

struct FramePresenter::WindowSurface {
    std::vector<std::uint32_t> staging;  // the frame in the window surface's format, for stretching

    void Show(SDL_Window* window, const ColorBuffer& frame, PresentFilter setting) {
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr) ThrowSdl("SDL_GetWindowSurface");
        const SDL_Rect place = Letterbox(frame.Width(), frame.Height(), target->w, target->h);
        // The black bars, and the whole window handed over, only when the surface or the place is
        // new; after that only the picture changes.
        const bool fresh = target != lastTarget || place.x != lastPlace.x || place.y != lastPlace.y ||
                           place.w != lastPlace.w || place.h != lastPlace.h;
        if (fresh && SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) ThrowSdl("SDL_FillRect");
        lastTarget = target;
        lastPlace = place;
        const PresentFilter filter =
            FilterFor(setting, frame.Width(), frame.Height(), target->w, target->h, Scaler::Processor);
        const Uint32 format = target->format->format;
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            ShowAs32Bit(frame, target, place, filter);
        } else {
            // Another format: SDL converts and stretches (nearest) on its own, more slowly.
            SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<Rgb565*>(frame.Pixels().data()), frame.Width(), frame.Height(), 16,
                frame.Width() * int(sizeof(Rgb565)), SDL_PIXELFORMAT_RGB565);
            if (source == nullptr) ThrowSdl("SDL_CreateRGBSurfaceWithFormatFrom");
            SDL_Rect into = place;
            const int blitted = SDL_BlitScaled(source, nullptr, target, &into);
            SDL_FreeSurface(source);
            if (blitted != 0) ThrowSdl("SDL_BlitScaled");
        }
        const int updated = fresh ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &place, 1);
        if (updated != 0) ThrowSdl("SDL_UpdateWindowSurface");
    }

    SDL_Surface* lastTarget = nullptr;
    SDL_Rect lastPlace{0, 0, 0, 0};

    void ShowAs32Bit(const ColorBuffer& frame, SDL_Surface* target, const SDL_Rect& place, PresentFilter filter) {
        const int width = frame.Width();
        const int height = frame.Height();
        if (filter == PresentFilter::Nearest) {
            // Each row of the picture from the frame's nearest row, converted as it is read; a row
            // that repeats the one above it is copied.
            if (columns.size() != std::size_t(place.w) || columnsFor != width) {
                columns.resize(std::size_t(place.w));
                for (int x = 0; x < place.w; ++x) columns[std::size_t(x)] = int(std::int64_t(x) * width / place.w);
                columnsFor = width;
            }
            if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) ThrowSdl("SDL_LockSurface");
            auto* base = static_cast<std::uint8_t*>(target->pixels) +
                         std::size_t(place.y) * std::size_t(target->pitch) + std::size_t(place.x) * 4;
            int lastRow = -1;
            for (int y = 0; y < place.h; ++y) {
                auto* out = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * std::size_t(target->pitch));
                const int row = int(std::int64_t(y) * height / place.h);
                if (row == lastRow) {
                    Spread(wide.data(), columns.data(), out, place.w);  // again: reading the row above costs more
                    continue;
                }
                // The row widened in a loop the compiler vectorises, then spread from the cache.
                const Rgb565* in = frame.Row(row);
                wide.resize(std::size_t(width));
                for (int x = 0; x < width; ++x) wide[std::size_t(x)] = Widened(in[x]);
                Spread(wide.data(), columns.data(), out, place.w);
                lastRow = row;
            }
#if defined(__SSE2__)
            _mm_sfence();  // the streamed writes are done before the window system reads them
#endif
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            return;
        }
        staging.resize(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < staging.size(); ++i) staging[i] = Widened(frame.Pixels()[i]);
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(staging.data(), width, height, 32, width * 4, target->format->format);
        if (source == nullptr) ThrowSdl("SDL_CreateRGBSurfaceWithFormatFrom");
        SDL_Rect into = place;
        const int done = SDL_SoftStretchLinear(source, nullptr, target, &into);
        SDL_FreeSurface(source);
        if (done != 0) ThrowSdl("SDL_SoftStretchLinear");
    }

    // 0xFFRRGGBB of an RGB565 pixel, each channel widened so that full intensity stays 255.
    static std::uint32_t Widened(std::uint32_t p) {
        const std::uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }

    // out[x] = wide[columns[x]] for x < count. The window system reads these pixels after each
    // update, so they are written past the cache where the processor can: a write into a line
    // the server's core holds would first fetch it.
    static void Spread(const std::uint32_t* wide, const int* columns, std::uint32_t* out, int count) {
        int x = 0;
#if defined(__SSE2__)
        while (x < count && (reinterpret_cast<std::uintptr_t>(out + x) & 15) != 0) {
            out[x] = wide[columns[x]];
            ++x;
        }
        for (; x + 4 <= count; x += 4) {
            const __m128i four = _mm_set_epi32(int(wide[columns[x + 3]]), int(wide[columns[x + 2]]),
                                               int(wide[columns[x + 1]]), int(wide[columns[x]]));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), four);
        }
#endif
        for (; x < count; ++x) out[x] = wide[columns[x]];
    }

    std::vector<std::uint32_t> wide;  // one row of the frame, widened
    std::vector<int> columns;         // of each column of the picture, the frame's nearest column
    int columnsFor = 0;               // the frame width columns was made for
};

// ---- the presenter ----------------------------------------------------------------------------

FramePresenter::FramePresenter(SDL_Window* window, PresentWay way, PresentFilter filter, bool realDisplay)
    : window_(window), way_(way), filter_(filter) {
    if (!realDisplay) way = PresentWay::Software;
    // The window surface and SDL's software renderer must not be drawn through GL behind our back.
    if (way == PresentWay::Software || way == PresentWay::Surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (way == PresentWay::Surface) {
        surface_ = std::make_unique<WindowSurface>();
        way_ = PresentWay::Surface;
        driver_ = "window surface";
        return;
    }
    const char* name = way == PresentWay::Gles ? "opengles2" : way == PresentWay::Software ? "software" : "opengl";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, name);
    // Vsync only where a screen paces the frames; the dummy driver's framebuffer has none.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, realDisplay ? "1" : "0");
    renderer_ = std::make_unique<Renderer>();
    renderer_->renderer = SDL_CreateRenderer(window, -1, way == PresentWay::Software ? SDL_RENDERER_SOFTWARE : 0);
    SDL_RendererInfo info{};
    if (renderer_->renderer != nullptr && SDL_GetRendererInfo(renderer_->renderer, &info) != 0) {
        ThrowSdl("SDL_GetRendererInfo");
    }
    driver_ = renderer_->renderer != nullptr ? info.name : "";
    // SDL takes another renderer where the one asked for cannot be had: a way that was asked
    // for is that one or none.
    if (way != PresentWay::Auto && driver_ != name) {
        throw PlatformError(std::string("--present ") + NameOf(way).data() + ": SDL has no " + name + " renderer here" +
                            (driver_.empty() ? std::string() : " (it offers " + driver_ + ")") +
                            (renderer_->renderer == nullptr ? std::string(": ") + SDL_GetError() : std::string()));
    }
    const bool gl = driver_ == "opengl";
    const std::string glName = gl ? GlRendererName() : "";
    if (way == PresentWay::Auto && (!gl || DrawnBySoftware(glName))) {
        // GL without a GPU costs a core or more at 1080p, and without GL SDL's renderers draw
        // through the window surface anyway: the window surface itself costs least.
        renderer_.reset();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface_ = std::make_unique<WindowSurface>();
        way_ = PresentWay::Surface;
        driver_ = gl ? "window surface (GL is " + glName + ")" : "window surface (no GL renderer)";
        return;
    }
    if (!glName.empty()) driver_ += " (" + glName + ")";
    way_ = way == PresentWay::Auto ? PresentWay::Gl : way;
    renderer_->scaler = way_ == PresentWay::Software ? Scaler::Processor : Scaler::Gpu;
    renderer_->MakeTexture(640, 480);
}

FramePresenter::~FramePresenter() = default;

void FramePresenter::Show(const ColorBuffer& frame) {
    if (surface_) {
        surface_->Show(window_, frame, filter_);
    } else {
        renderer_->Show(frame, filter_);
    }
}

PresentFilter FramePresenter::FilterFor(PresentFilter setting, int frameWidth, int frameHeight, int areaWidth,
                                        int areaHeight, Scaler scaler) {
    if (setting != PresentFilter::Auto) return setting;
    const SDL_Rect place = Letterbox(frameWidth, frameHeight, areaWidth, areaHeight);
    const bool whole =
        place.w % frameWidth == 0 && place.h % frameHeight == 0 && place.w / frameWidth == place.h / frameHeight;
    const bool slightly = place.w >= frameWidth && 2 * place.w < 3 * frameWidth;
    return whole || (scaler == Scaler::Processor && slightly) ? PresentFilter::Nearest : PresentFilter::Linear;
}
