#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"
#include "render/FrameCache.h"
#include "uikit/CARenderer.h"
#include "window/SwapBufferDamage.h"

class UIWindow;
class X11Connection;

// Draws a UIWindow into an X11 window: the view tree is drawn by the Cairo back end into a
// bitmap at the drawing scale, and the rectangles that changed are sent to the window as
// images of the screen's own pixel layout, at a place that centres the picture there; the
// spare sides are filled with the window's background colour by the server.
// Only what changed since the last frame is drawn and sent (see CARenderer); what a frame
// could not send is sent with the next one. Nothing of the graphics driver is loaded.
class X11FramePresenter {
public:
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Sends rows of pixels (stride bytes apart) to an area of the window; false when they
    // could not be sent. Tests give senders that fail.
    using ImageSender =
        std::function<bool(const Area& area, const std::uint8_t* pixels, int stride)>;

    X11FramePresenter(X11Connection& connection, xcb_window_t window);
    ~X11FramePresenter();
    X11FramePresenter(const X11FramePresenter&) = delete;
    X11FramePresenter& operator=(const X11FramePresenter&) = delete;

    // The window's size in pixels, which the picture is placed in.
    void setWindowSize(int width, int height);
    // False when nothing could be put on screen (a window of no size, say). The picture's
    // top left pixel goes to the window's pixel at x, y.
    bool present(const UIWindow& window, CGFloat scale, int x = 0, int y = 0);
    // The server lost what the window showed (it was covered, say): the next frame shows
    // the whole picture again.
    void exposeAll() { unshown_.invalidateAll(); }
    // Whether something drawn has not reached the window yet, because sending it failed.
    bool wantsToShow() const;
    // The connection's images unless replaced.
    void setImageSender(ImageSender sender);

    // Shows a picture kept from an earlier start (FrameCache) on the whole window until the
    // first frame drawn replaces it. False when the window has another size.
    bool showPicture(const FrameCache::Picture& picture);
    // What the window shows, as the frames sent it, in the bitmap's pixel layout, for
    // keeping; none before a frame.
    std::optional<FrameCache::Picture> shownPicture() const;
    // The window's size in pixels, zero before it is known.
    std::pair<int, int> surfaceSize() const { return {windowWidth_, windowHeight_}; }

    int framesDrawn() const { return frames_; }
    // A pixel of the last bitmap drawn, at a point in window coordinates.
    BitmapCanvas::Pixel pixelAtPoint(CGPoint point) const;
    // A pixel of what the window shows now, read back from the server, at a point in the
    // UIWindow's coordinates as the last frame placed it; opaque, or all zero where it
    // cannot be read. For tests.
    BitmapCanvas::Pixel presentedPixelAtPoint(CGPoint point) const;

private:
    // Sends rows of pixels in requests the server takes.
    bool sendImage(const Area& area, const std::uint8_t* pixels, int stride);
    bool sendAreas(const std::vector<Area>& areas);
    // Fills what the bitmap leaves of the window in the background colour.
    void fillSpareSides(const UIWindow& window);
    // The canvas's areas at their place in the window, cut to it.
    std::vector<Area> placed(const std::vector<Area>& areas) const;
    // Logs why a frame could not be shown, once until a frame is shown again.
    void logFailure();

    X11Connection& connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    std::unique_ptr<BitmapCanvas> canvas_;
    CARenderer renderer_;
    ImageSender sender_;
    // The window taken as a single buffer: it lacks what frames drew and was not sent yet.
    SwapBufferDamage unshown_{1};
    // Rows of a rectangle narrower than the canvas, laid out one after the other to be sent.
    std::vector<std::uint8_t> rows_;
    std::uint32_t background_ = 0xffffff;
    bool failing_ = false;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int placeX_ = 0;
    int placeY_ = 0;
    CGFloat scale_ = 1;
    int frames_ = 0;
};
