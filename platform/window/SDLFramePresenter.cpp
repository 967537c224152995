#include "window/SDLFramePresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSLog.h"
#include "uikit/DevicePixels.h"
#include "uikit/UIWindow.h"

namespace {

// Window surfaces whose pixels have the canvas's bytes: 32 bits, red, green and blue where
// the canvas has them, and the top byte either alpha or unused. The canvas is opaque, so
// both read the same.
bool sharesCanvasLayout(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// Locks a surface that needs it for as long as the guard lives.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface)
        : surface_(surface), locked_(!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0) {}
    ~SurfaceLock() {
        if (locked_ && SDL_MUSTLOCK(surface_)) {
            SDL_UnlockSurface(surface_);
        }
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool locked() const { return locked_; }

private:
    SDL_Surface* surface_;
    bool locked_;
};

// The pixels of a damaged rectangle, which the damage already rounds out to whole pixels.
SDL_Rect pixelRect(CGRect rect, CGFloat scale, int width, int height) {
    const DevicePixels::Box box = DevicePixels::box(rect, scale, width, height);
    return {box.x, box.y, box.width, box.height};
}

}  // namespace

SDLFramePresenter::SDLFramePresenter(SDL_Window* window)
    : window_(window), surfaceSource_(&SDL_GetWindowSurface) {}

void SDLFramePresenter::setSurfaceSource(SurfaceSource source) {
    surfaceSource_ = source ? std::move(source) : SurfaceSource(&SDL_GetWindowSurface);
}

bool SDLFramePresenter::wantsToShow() const {
    return canvas_ && canvas_->pixelWidth() > 0 && canvas_->pixelHeight() > 0 &&
           unshown_.hasUnshown();
}

void SDLFramePresenter::logFailure(const char* what) {
    if (failing_) {
        return;
    }
    failing_ = true;
    NSLog("The window cannot show the frame (%@): %@",
          {std::string(what), std::string(SDL_GetError())});
}

SDLFramePresenter::~SDLFramePresenter() = default;

CGFloat SDLFramePresenter::outputPixelsPerPoint() const {
    int points = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &points, &height);
    int pixels = 0;
    SDL_GetWindowSizeInPixels(window_, &pixels, &height);
    if (points <= 0 || pixels <= 0) {
        return 1;
    }
    return static_cast<CGFloat>(pixels) / points;
}

bool SDLFramePresenter::copyIntoSurface(SDL_Surface* surface, const std::vector<SDL_Rect>& areas) {
    const int width = canvas_->pixelWidth();
    const int height = canvas_->pixelHeight();
    const Uint32 format = surface->format->format;
    const bool sameLayout = sharesCanvasLayout(format);
    auto* pixels = const_cast<std::uint8_t*>(canvas_->pixelData());
    SurfaceLock lock(surface);
    if (!lock.locked()) {
        logFailure("locking its surface");
        return false;
    }
    if (width == surface->w && height == surface->h) {
        if (!sameLayout) {
            if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels,
                                  canvas_->stride(), format, surface->pixels,
                                  surface->pitch) != 0) {
                logFailure("converting its pixels");
                return false;
            }
            return true;
        }
        // At the output's own scale the frame is a copy pixel for pixel, of the damaged
        // rectangles only when the surface holds the rest already.
        const std::vector<SDL_Rect> whole{{0, 0, width, height}};
        for (const SDL_Rect& area : areas.empty() ? whole : areas) {
            const std::size_t rowBytes = static_cast<std::size_t>(area.w) * 4;
            for (int row = area.y; row < area.y + area.h; ++row) {
                std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch +
                                static_cast<std::size_t>(area.x) * 4,
                            pixels + row * canvas_->stride() + static_cast<std::size_t>(area.x) * 4,
                            rowBytes);
            }
        }
        return true;
    }
    // At a larger scale than the output's the bitmap is scaled down smoothly.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, canvas_->stride(),
                                           sameLayout ? format : Uint32{SDL_PIXELFORMAT_ARGB8888});
    if (!source) {
        logFailure("wrapping the frame");
        return false;
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const int result = sameLayout ? SDL_SoftStretchLinear(source, nullptr, surface, nullptr)
                                  : SDL_BlitScaled(source, nullptr, surface, nullptr);
    SDL_FreeSurface(source);
    if (result != 0) {
        logFailure("scaling it");
        return false;
    }
    return true;
}

bool SDLFramePresenter::present(const UIWindow& window, CGFloat scale) {
    const CGSize size = window.bounds().size;
    if (!canvas_ || canvas_->size().width != size.width || canvas_->size().height != size.height ||
        canvas_->scale() != scale) {
        canvas_ = std::make_unique<BitmapCanvas>(size, scale, true);
        renderer_.invalidate();
        unshown_.invalidateAll();
    }
    // A minimised window has nothing to show.
    if (canvas_->pixelWidth() <= 0 || canvas_->pixelHeight() <= 0) {
        return false;
    }
    unshown_.add(renderer_.prepareFrame(window, scale));
    renderer_.drawFrame(canvas_->context());
    if (!unshown_.hasUnshown()) {
        return true;
    }
    // The surface is asked for every frame: a resize makes the old one invalid, and the
    // video system hands out the one that fits the window now.
    SDL_Surface* surface = surfaceSource_(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface == nullptr) {
            logFailure("getting its surface");
        }
        return false;
    }
    const std::optional<SwapBufferDamage::Frame> frame = unshown_.take();
    if (!frame) {
        return false;
    }
    // The damaged pixels, or none for the whole frame: after the surface lost what it showed,
    // or when the frame is stretched to the surface and so changes everywhere.
    std::vector<SDL_Rect> areas;
    const bool stretched =
        surface->w != canvas_->pixelWidth() || surface->h != canvas_->pixelHeight();
    if (!frame->copyWhole && !frame->showWhole && !stretched) {
        for (const CGRect& rect : frame->copy.rects()) {
            areas.push_back(pixelRect(rect, canvas_->scale(), surface->w, surface->h));
        }
    }
    if (!copyIntoSurface(surface, areas) || !updateWindow(areas)) {
        // The pixels stay stale until a frame copies them: the damage waits for the next.
        unshown_.giveBack(*frame);
        return false;
    }
    unshown_.released(frame->buffer);
    failing_ = false;
    ++frames_;
    return true;
}

bool SDLFramePresenter::updateWindow(const std::vector<SDL_Rect>& areas) {
    const int result = areas.empty() ? SDL_UpdateWindowSurface(window_)
                                     : SDL_UpdateWindowSurfaceRects(window_, areas.data(),
                                                                    static_cast<int>(areas.size()));
    if (result != 0) {
        logFailure("updating it");
        return false;
    }
    return true;
}

BitmapCanvas::Pixel SDLFramePresenter::pixelAtPoint(CGPoint point) const {
    return canvas_ ? canvas_->pixelAtPoint(point) : BitmapCanvas::Pixel{};
}

BitmapCanvas::Pixel SDLFramePresenter::presentedPixelAtPoint(CGPoint point) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!surface || width <= 0 || height <= 0) {
        return {};
    }
    const int x = static_cast<int>(std::floor(point.x * surface->w / width));
    const int y = static_cast<int>(std::floor(point.y * surface->h / height));
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return {};
    }
    SurfaceLock lock(surface);
    if (!lock.locked()) {
        return {};
    }
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel,
                std::min<std::size_t>(sizeof value, surface->format->BytesPerPixel));
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    SDL_GetRGB(value, surface->format, &red, &green, &blue);
    return {red, green, blue, 255};
}
