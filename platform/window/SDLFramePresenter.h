#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/FrameCache.h"
#include "render/BitmapCanvas.h"
#include "uikit/CARenderer.h"
#include "window/SwapBufferDamage.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
class UIWindow;

// Draws a UIWindow into a desktop window: the view tree is drawn by the Cairo back end
// into a bitmap at the drawing scale and copied pixel for pixel into the window's own
// software surface, at a place that centres it there; the spare sides take the window's
// background colour.
// Only what changed since the last frame is drawn and copied (see CARenderer); what a frame
// could not copy (the surface was lost, say) is copied with the next one.
// Nothing of the graphics driver (OpenGL and its rasteriser) is loaded: the picture is
// drawn by Cairo anyway, so a hardware path would bring only its memory and start-up cost.
class SDLFramePresenter {
public:
    // Where the frame is copied to: the window's own surface, or none when it cannot be had.
    using SurfaceSource = std::function<SDL_Surface*(SDL_Window*)>;

    explicit SDLFramePresenter(SDL_Window* window);
    ~SDLFramePresenter();
    SDLFramePresenter(const SDLFramePresenter&) = delete;
    SDLFramePresenter& operator=(const SDLFramePresenter&) = delete;

    // Pixels of the output per point of the window: 2 on a HiDPI display, 1 elsewhere.
    CGFloat outputPixelsPerPoint() const;

    // False when nothing could be put on screen (a minimised window, say). The picture's
    // top left pixel goes to the surface's pixel at x, y.
    bool present(const UIWindow& window, CGFloat scale, int x = 0, int y = 0);
    // The desktop lost what the window showed (it was covered, say): the next frame shows
    // the whole picture again.
    void exposeAll() { unshown_.invalidateAll(); }
    // Whether something drawn has not reached the window yet, because a copy failed.
    bool wantsToShow() const;
    // The window's own surface unless replaced; tests hand out surfaces that fail.
    void setSurfaceSource(SurfaceSource source);

    // Shows a picture kept from an earlier start (FrameCache) on the whole surface until the
    // first frame drawn replaces it. False when the surface has another size or none can be
    // had; the window then shows nothing until that frame, as without a picture.
    bool showPicture(const FrameCache::Picture& picture);
    // What the window's surface holds now, in the bitmap's pixel layout, for keeping; none
    // without a surface.
    std::optional<FrameCache::Picture> surfacePicture() const;
    // The window's surface in pixels, zero without one.
    std::pair<int, int> surfaceSize() const;

    int framesDrawn() const { return frames_; }
    // A pixel of the last bitmap drawn, at a point in window coordinates.
    BitmapCanvas::Pixel pixelAtPoint(CGPoint point) const;
    // A pixel of what the window shows now, read back from its surface, at a point in
    // the UIWindow's coordinates as the last frame placed it; opaque, or all zero where
    // there is no surface. For tests.
    BitmapCanvas::Pixel presentedPixelAtPoint(CGPoint point) const;

private:
    // Both take the pixel rectangles that changed, none meaning the whole frame.
    // Copies rectangles of the bitmap to the surface at the frame's place.
    bool copyIntoSurface(SDL_Surface* surface, const std::vector<SDL_Rect>& areas);
    // Paints what the bitmap leaves of the surface in the window's background colour.
    void fillSpareSides(SDL_Surface* surface, const UIWindow& window) const;
    // The areas at their place on a surface of the size, cut to it.
    std::vector<SDL_Rect> placed(const std::vector<SDL_Rect>& areas, int width, int height) const;
    bool updateWindow(const std::vector<SDL_Rect>& areas);
    // Logs why a frame could not be shown, once until a frame is shown again: a window
    // whose surface stays lost would otherwise log every frame.
    void logFailure(const char* what);

    SDL_Window* window_;
    std::unique_ptr<BitmapCanvas> canvas_;
    CARenderer renderer_;
    SurfaceSource surfaceSource_;
    // The window's surface taken as a single buffer that is handed back as soon as it is
    // filled: it lacks what frames drew and no copy brought over yet.
    SwapBufferDamage unshown_{1};
    bool failing_ = false;
    // Where the bitmap's top left pixel went on the surface.
    int placeX_ = 0;
    int placeY_ = 0;
    CGFloat scale_ = 1;
    int frames_ = 0;
};
