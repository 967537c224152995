/*
 * Keeps a bitmap canvas the size of the UIWindow's bounds at the drawing scale, has the CARenderer
 * draw what changed into it, and copies the damaged pixel rectangles into the SDL window's
 * software surface at an offset, then updates just those rectangles on screen. The unshown_ damage
 * tracker ties the steps together: present adds each frame's damage, takes it before copying, and
 * hands it back when locking, converting or updating fails. On success it is released, so a failed
 * frame's pixels go out with a later one. A new size, scale or place redraws or recopies
 * everything, and whole-frame copies also paint the surface around the picture. Separate helpers
 * show or read back a cached picture and sample pixels for tests.
 */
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
    // Any other surface format goes through SDL_ConvertPixels in copyIntoSurface, with the canvas
    // read as ARGB8888.
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// Locks a surface that needs it for as long as the guard lives.
class SurfaceLock {
public:
    // A surface that needs no lock counts as locked; for the others the lock holds only when
    // SDL_LockSurface returned 0, and only then does the destructor unlock.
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
    // The rect becomes pixels of a canvas of width by height at the scale; placed then moves it to
    // the surface.
    const DevicePixels::Box box = DevicePixels::box(rect, scale, width, height);
    return {box.x, box.y, box.width, box.height};
}

}  // namespace

SDLFramePresenter::SDLFramePresenter(SDL_Window* window)
    : window_(window), surfaceSource_(&SDL_GetWindowSurface) {}

void SDLFramePresenter::setSurfaceSource(SurfaceSource source) {
    // An empty function falls back to SDL's own window surface, so surfaceSource_ can always be
    // called.
    surfaceSource_ = source ? std::move(source) : SurfaceSource(&SDL_GetWindowSurface);
}

bool SDLFramePresenter::wantsToShow() const {
    // True only with a non-empty canvas and damage left over, such as from a frame whose copy
    // failed.
    return canvas_ && canvas_->pixelWidth() > 0 && canvas_->pixelHeight() > 0 &&
           unshown_.hasUnshown();
}

void SDLFramePresenter::logFailure(const char* what) {
    // present clears failing_ after a frame is shown, so each run of failures logs once.
    if (failing_) {
        return;
    }
    failing_ = true;
    NSLog("The window cannot show the frame (%@): %@",
          {std::string(what), std::string(SDL_GetError())});
}

SDLFramePresenter::~SDLFramePresenter() = default;

CGFloat SDLFramePresenter::outputPixelsPerPoint() const {
    // Only widths count: height is a scratch output of both calls. A window 800 points wide backed
    // by 1600 pixels gives 1600 / 800 = 2.
    int points = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &points, &height);
    int pixels = 0;
    SDL_GetWindowSizeInPixels(window_, &pixels, &height);
    // A zero width on either side gives 1 rather than a division by zero.
    if (points <= 0 || pixels <= 0) {
        return 1;
    }
    return static_cast<CGFloat>(pixels) / points;
}

std::vector<SDL_Rect> SDLFramePresenter::placed(const std::vector<SDL_Rect>& areas, int width,
                                                int height) const {
    std::vector<SDL_Rect> result;
    const SDL_Rect surfaceRect{0, 0, width, height};
    for (const SDL_Rect& area : areas) {
        // Canvas pixels move by the frame's place and are cut to the surface; a rectangle wholly
        // outside it is dropped. With placeX_ 100 on a 640-wide surface, a 600-wide area at x 0
        // becomes x 100, width 540.
        const SDL_Rect moved{area.x + placeX_, area.y + placeY_, area.w, area.h};
        SDL_Rect cut{};
        if (SDL_IntersectRect(&moved, &surfaceRect, &cut) == SDL_TRUE) {
            result.push_back(cut);
        }
    }
    return result;
}

void SDLFramePresenter::fillSpareSides(SDL_Surface* surface, const UIWindow& window) const {
    const int width = canvas_->pixelWidth();
    const int height = canvas_->pixelHeight();
    // Nothing to paint when the picture starts at or before the origin and covers the whole
    // surface.
    if (placeX_ <= 0 && placeY_ <= 0 && width >= surface->w && height >= surface->h) {
        return;
    }
    // White unless the window has a background colour; SDL_MapRGB takes only red, green and blue,
    // so alpha plays no part.
    CGColor colour{1, 1, 1, 1};
    if (const auto& background = window.backgroundColor()) {
        colour = background->cgColor();
    }
    const auto channel = [](CGFloat value) {
        // Each channel is clamped to 0 to 1 and rounded to 0 to 255, so 0.5 gives lround(127.5) =
        // 128.
        return static_cast<Uint8>(std::lround(std::clamp<CGFloat>(value, 0, 1) * 255));
    };
    const Uint32 pixel = SDL_MapRGB(surface->format, channel(colour.red), channel(colour.green),
                                    channel(colour.blue));
    // Four bands around the picture: above, below, and the two sides between them.
    const int right = placeX_ + width;
    const int bottom = placeY_ + height;
    // Top and bottom span the surface's full width, the sides only the picture's height. A 100×50
    // picture at 20, 10 on a 140×70 surface gives a 140×10 top, a bottom at y 60 10 high, a 20×50
    // left side and a right side at x 120, 20 wide.
    const SDL_Rect bands[] = {
        {0, 0, surface->w, placeY_},
        {0, bottom, surface->w, surface->h - bottom},
        {0, placeY_, placeX_, height},
        {right, placeY_, surface->w - right, height},
    };
    for (const SDL_Rect& band : bands) {
        // Zero or negative sizes, from a picture that reaches an edge or past it, are skipped.
        if (band.w > 0 && band.h > 0) {
            SDL_FillRect(surface, &band, pixel);
        }
    }
}

bool SDLFramePresenter::copyIntoSurface(SDL_Surface* surface, const std::vector<SDL_Rect>& areas) {
    const Uint32 format = surface->format->format;
    const bool sameLayout = sharesCanvasLayout(format);
    const std::uint8_t* pixels = canvas_->pixelData();
    // A failed lock logs and gives up before any byte is written, which makes present hand the
    // damage back.
    SurfaceLock lock(surface);
    if (!lock.locked()) {
        logFailure("locking its surface");
        return false;
    }
    // The bitmap is drawn at the output's own scale, so the frame is a copy pixel for
    // pixel, of the damaged rectangles only when the surface holds the rest already.
    for (const SDL_Rect& target : areas) {
        // Areas are in surface pixels after placed, so subtracting the place finds the same pixel
        // in the canvas, at four bytes each.
        const int sourceX = target.x - placeX_;
        const int sourceY = target.y - placeY_;
        const std::uint8_t* from =
            pixels + sourceY * canvas_->stride() + static_cast<std::size_t>(sourceX) * 4;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + target.y * surface->pitch +
                   static_cast<std::size_t>(target.x) * surface->format->BytesPerPixel;
        // Other formats are converted rectangle by rectangle, reading the canvas with its own
        // stride.
        if (!sameLayout) {
            if (SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_ARGB8888, from,
                                  canvas_->stride(), format, to, surface->pitch) != 0) {
                logFailure("converting its pixels");
                return false;
            }
            continue;
        }
        // Matching layouts copy row by row, since the canvas's stride and the surface's pitch may
        // differ.
        const std::size_t rowBytes = static_cast<std::size_t>(target.w) * 4;
        for (int row = 0; row < target.h; ++row) {
            std::memcpy(to + row * surface->pitch, from + row * canvas_->stride(), rowBytes);
        }
    }
    return true;
}

bool SDLFramePresenter::present(const UIWindow& window, CGFloat scale, int x, int y) {
    const CGSize size = window.bounds().size;
    const bool moved = x != placeX_ || y != placeY_;
    // A change of size or scale makes a new canvas and has the renderer start over; a change of
    // place alone keeps the bitmap but marks the whole frame unshown, since every pixel lands
    // elsewhere on the surface.
    if (!canvas_ || canvas_->size().width != size.width || canvas_->size().height != size.height ||
        canvas_->scale() != scale || moved) {
        if (!canvas_ || canvas_->size().width != size.width ||
            canvas_->size().height != size.height || canvas_->scale() != scale) {
            canvas_ = std::make_unique<BitmapCanvas>(size, scale, true);
            renderer_.invalidate();
        }
        unshown_.invalidateAll();
    }
    // Kept before any early return, so the next frame compares against them and
    // presentedPixelAtPoint maps through them.
    placeX_ = x;
    placeY_ = y;
    scale_ = scale;
    // A minimised window has nothing to show.
    if (canvas_->pixelWidth() <= 0 || canvas_->pixelHeight() <= 0) {
        return false;
    }
    // The frame's damage joins what earlier frames left unshown before anything is copied.
    unshown_.add(renderer_.prepareFrame(window, scale));
    renderer_.drawFrame(canvas_->context());
    if (!unshown_.hasUnshown()) {
        // Nothing is left to copy: the window already shows this picture, which counts as shown.
        return true;
    }
    // The surface is asked for every frame: a resize makes the old one invalid, and the
    // video system hands out the one that fits the window now.
    SDL_Surface* surface = surfaceSource_(window_);
    // A zero-sized surface fails without logging; only a missing one is logged.
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface == nullptr) {
            logFailure("getting its surface");
        }
        return false;
    }
    // Without damage to take, nothing is copied.
    const std::optional<SwapBufferDamage::Frame> frame = unshown_.take();
    if (!frame) {
        return false;
    }
    // The damaged pixels, or the whole picture after the surface lost what it showed.
    const bool whole = frame->copyWhole || frame->showWhole;
    std::vector<SDL_Rect> areas;
    if (whole) {
        areas.push_back({0, 0, canvas_->pixelWidth(), canvas_->pixelHeight()});
    } else {
        for (const CGRect& rect : frame->copy.rects()) {
            areas.push_back(
                pixelRect(rect, canvas_->scale(), canvas_->pixelWidth(), canvas_->pixelHeight()));
        }
    }
    // An empty result, from rectangles all outside the surface, makes updateWindow below update
    // the whole window.
    areas = placed(areas, surface->w, surface->h);
    if (whole) {
        // Only whole frames repaint the sides; partial ones leave what the surface already holds
        // there.
        fillSpareSides(surface, window);
    }
    // A whole frame passes an empty list, which updates the whole window; a partial one updates
    // just its rectangles.
    if (!copyIntoSurface(surface, areas) ||
        !updateWindow(whole ? std::vector<SDL_Rect>{} : areas)) {
        // The pixels stay stale until a frame copies them: the damage waits for the next.
        unshown_.giveBack(*frame);
        return false;
    }
    // Releasing the buffer ends its damage, clearing failing_ lets the next failure log again, and
    // the frame is counted.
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

std::pair<int, int> SDLFramePresenter::surfaceSize() const {
    // Asks the source afresh each time, so a resized window reports its new surface.
    SDL_Surface* surface = surfaceSource_(window_);
    return surface ? std::pair<int, int>{surface->w, surface->h} : std::pair<int, int>{0, 0};
}

bool SDLFramePresenter::showPicture(const FrameCache::Picture& picture) {
    SDL_Surface* surface = surfaceSource_(window_);
    // The picture must match the surface exactly and hold four bytes a pixel: a 10×4 picture needs
    // 160 bytes.
    if (!surface || surface->w != picture.width || surface->h != picture.height ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return false;
    }
    {
        // Scoped so the surface is unlocked before SDL_UpdateWindowSurface.
        SurfaceLock lock(surface);
        if (!lock.locked() ||
            SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_ARGB8888,
                              picture.pixels.data(), picture.width * 4, surface->format->format,
                              surface->pixels, surface->pitch) != 0) {
            return false;
        }
    }
    // The first frame drawn copies its whole picture over this one, as it finds no canvas.
    return SDL_UpdateWindowSurface(window_) == 0;
}

std::optional<FrameCache::Picture> SDLFramePresenter::surfacePicture() const {
    SDL_Surface* surface = surfaceSource_(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        return std::nullopt;
    }
    FrameCache::Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    // Four bytes a pixel with no padding, matching the w * 4 row length passed to the conversion.
    picture.pixels.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
    SurfaceLock lock(surface);
    if (!lock.locked() ||
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                          surface->w * 4) != 0) {
        return std::nullopt;
    }
    return picture;
}

BitmapCanvas::Pixel SDLFramePresenter::pixelAtPoint(CGPoint point) const {
    return canvas_ ? canvas_->pixelAtPoint(point) : BitmapCanvas::Pixel{};
}

BitmapCanvas::Pixel SDLFramePresenter::presentedPixelAtPoint(CGPoint point) const {
    // Reads SDL's own window surface, not the one surfaceSource_ hands out.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        return {};
    }
    // A point maps through the last frame's scale and place: at scale 2 with placeX_ 10, x 3.7
    // gives 10 + floor(7.4) = 17.
    const int x = placeX_ + static_cast<int>(std::floor(point.x * scale_));
    const int y = placeY_ + static_cast<int>(std::floor(point.y * scale_));
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return {};
    }
    SurfaceLock lock(surface);
    if (!lock.locked()) {
        return {};
    }
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    // Copies at most four bytes, fewer on a narrower format; SDL_GetRGB then reads the colour by
    // the surface's format.
    std::memcpy(&value, row + x * surface->format->BytesPerPixel,
                std::min<std::size_t>(sizeof value, surface->format->BytesPerPixel));
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    SDL_GetRGB(value, surface->format, &red, &green, &blue);
    // Alpha is always 255: the surface's own alpha is not read.
    return {red, green, blue, 255};
}
