/*
 * Keeps a BitmapCanvas the size of the UIWindow at the drawing scale, has CARenderer draw the
 * changed parts into it, and sends those rectangles to the X window in PutImage requests cut to
 * the server's request limit. SwapBufferDamage, holding one buffer, records what the window still
 * lacks. present adds the renderer's damage, takes a frame and sends it at the placement offset,
 * and gives the frame back when sending fails so a later present retries it. A new canvas, a move
 * or a new window size makes the next frame whole, and whole frames also fill the spare sides.
 * showPicture and shownPicture carry a whole-window picture from and to FrameCache.
 */
#include "window/X11FramePresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSLog.h"
#include "quartzcore/DevicePixels.h"
#include "uikit/UIWindow.h"
#include "window/X11Connection.h"

namespace {

// Room in a request for its own fields besides the pixels.
constexpr std::size_t kPutImageHeadBytes = 32;

// Turns a rectangle in points into a box of canvas pixels through DevicePixels::box, given the
// canvas's pixel size.
X11FramePresenter::Area pixelArea(CGRect rect, CGFloat scale, int width, int height) {
    const DevicePixels::Box box = DevicePixels::box(rect, scale, width, height);
    return {box.x, box.y, box.width, box.height};
}

// Clamps to 0..1 and rounds to a byte: 0.5 gives lround(127.5) = 128, and 1.2 gives 255.
std::uint8_t channel(CGFloat value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp<CGFloat>(value, 0, 1) * 255));
}

}  // namespace

// The graphics context is made on the window with no values; fillSpareSides sets its foreground
// before each use.
X11FramePresenter::X11FramePresenter(X11Connection& connection, xcb_window_t window)
    : connection_(connection), window_(window), gc_(xcb_generate_id(connection.get())) {
    xcb_create_gc(connection_.get(), gc_, window_, 0, nullptr);
}

// connection_ is a reference, so the connection must outlive the presenter for this request to
// reach it.
X11FramePresenter::~X11FramePresenter() {
    xcb_free_gc(connection_.get(), gc_);
}

void X11FramePresenter::setImageSender(ImageSender sender) {
    sender_ = std::move(sender);
}

void X11FramePresenter::setWindowSize(int width, int height) {
    // An unchanged size returns at once, so repeated size reports do not force a whole frame.
    if (width == windowWidth_ && height == windowHeight_) {
        return;
    }
    windowWidth_ = width;
    windowHeight_ = height;
    // A new size moves the spare sides and the clipping, so everything is sent again.
    unshown_.invalidateAll();
}

// True only with a canvas of some size and damage still waiting, as after a failed send gave its
// frame back.
bool X11FramePresenter::wantsToShow() const {
    return canvas_ && canvas_->pixelWidth() > 0 && canvas_->pixelHeight() > 0 &&
           unshown_.hasUnshown();
}

// Once set, failing_ stays set until present succeeds, so a run of failures logs one line.
void X11FramePresenter::logFailure() {
    if (failing_) {
        return;
    }
    failing_ = true;
    NSLog("The window cannot show the frame: %@",
          {std::string(connection_.hasError() ? "the X server is gone" : "sending it failed")});
}

bool X11FramePresenter::sendImage(const Area& area, const std::uint8_t* pixels, int stride) {
    // A test sender replaces the whole request path, so the splitting below is skipped.
    if (sender_) {
        return sender_(area, pixels, stride);
    }
    xcb_connection_t* c = connection_.get();
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 4;
    const std::size_t room = connection_.maximumRequestBytes() - kPutImageHeadBytes;
    // Each pixel is 4 bytes. With 262144 bytes a request and an 800-pixel width, rowBytes is 3200
    // and (262144 - 32) / 3200 gives 81 rows a request. A row too wide for any request still goes
    // one row at a time.
    const int rowsPerRequest = std::max<int>(1, static_cast<int>(room / rowBytes));
    for (int row = 0; row < area.height; row += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.height - row);
        const std::uint8_t* from = pixels + static_cast<std::size_t>(row) * stride;
        // The request takes rows one after the other: narrower rectangles are gathered.
        if (static_cast<std::size_t>(stride) != rowBytes) {
            // rows_ only grows here, so a buffer sized for a large area stays until the check
            // after the loop drops it.
            rows_.resize(rowBytes * rows);
            for (int r = 0; r < rows; ++r) {
                std::memcpy(rows_.data() + r * rowBytes,
                            from + static_cast<std::size_t>(r) * stride, rowBytes);
            }
            from = rows_.data();
        }
        // Depth 24 with 4-byte pixels matches the screen layout that X11Connection requires.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y + row), 0,
                      24, static_cast<std::uint32_t>(rowBytes * rows), from);
    }
    // The rows of a large rectangle are not kept between frames.
    if (rows_.capacity() > rowBytes * 64) {
        // Swapping with an empty vector releases the capacity; clear() would keep it.
        std::vector<std::uint8_t>().swap(rows_);
    }
    // xcb_flush returns a value above 0 on success, so a broken connection reports failure here.
    return xcb_flush(c) > 0;
}

std::vector<X11FramePresenter::Area> X11FramePresenter::placed(
    const std::vector<Area>& areas) const {
    // Areas are shifted by the placement and cut to the window. With area {0,0,100,50}, place
    // (-10,5) and a window of 80x40: left 0, top 5, right min(80,90)=80, bottom min(40,55)=40,
    // giving {0,5,80,35}. Areas that end up empty are dropped.
    std::vector<Area> result;
    for (const Area& area : areas) {
        const int left = std::max(0, area.x + placeX_);
        const int top = std::max(0, area.y + placeY_);
        const int right = std::min(windowWidth_, area.x + placeX_ + area.width);
        const int bottom = std::min(windowHeight_, area.y + placeY_ + area.height);
        if (right > left && bottom > top) {
            result.push_back({left, top, right - left, bottom - top});
        }
    }
    return result;
}

void X11FramePresenter::fillSpareSides(const UIWindow& window) {
    // White is used when the window has no background colour.
    CGColor colour{1, 1, 1, 1};
    if (const auto& background = window.backgroundColor()) {
        colour = background->cgColor();
    }
    // background_ is 0xRRGGBB, the screen's pixel value, and is set even when no side is filled,
    // because shownPicture uses it.
    background_ = (std::uint32_t{channel(colour.red)} << 16) |
                  (std::uint32_t{channel(colour.green)} << 8) | channel(colour.blue);
    const int width = canvas_->pixelWidth();
    const int height = canvas_->pixelHeight();
    // Returns early when the picture covers the whole window, since no side is left to fill.
    if (placeX_ <= 0 && placeY_ <= 0 && width >= windowWidth_ && height >= windowHeight_) {
        return;
    }
    // Four bands around the picture: above, below, and the two sides between them.
    const int right = placeX_ + width;
    const int bottom = placeY_ + height;
    const Area bands[] = {
        {0, 0, windowWidth_, placeY_},
        {0, bottom, windowWidth_, windowHeight_ - bottom},
        {0, placeY_, placeX_, height},
        {right, placeY_, windowWidth_ - right, height},
    };
    std::vector<xcb_rectangle_t> rectangles;
    for (const Area& band : bands) {
        // Bands with no size or a negative size are skipped, as when the picture runs past an
        // edge.
        if (band.width > 0 && band.height > 0) {
            rectangles.push_back(
                {static_cast<std::int16_t>(band.x), static_cast<std::int16_t>(band.y),
                 static_cast<std::uint16_t>(band.width), static_cast<std::uint16_t>(band.height)});
        }
    }
    // The foreground is set again on every fill, because the colour may have changed since the
    // last frame.
    xcb_change_gc(connection_.get(), gc_, XCB_GC_FOREGROUND, &background_);
    xcb_poly_fill_rectangle(connection_.get(), window_, gc_,
                            static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
}

bool X11FramePresenter::sendAreas(const std::vector<Area>& areas) {
    // The areas are in window pixels; taking away the placement gives each area's first source
    // pixel in the canvas.
    const std::uint8_t* pixels = canvas_->pixelData();
    const int stride = canvas_->stride();
    for (const Area& target : areas) {
        const int sourceX = target.x - placeX_;
        const int sourceY = target.y - placeY_;
        const std::uint8_t* from = pixels + static_cast<std::size_t>(sourceY) * stride +
                                   static_cast<std::size_t>(sourceX) * 4;
        // Sending stops at the first failure. The areas already sent stay on screen, and the
        // caller gives the whole frame back.
        if (!sendImage(target, from, stride)) {
            return false;
        }
    }
    return true;
}

bool X11FramePresenter::present(const UIWindow& window, CGFloat scale, int x, int y) {
    const CGSize size = window.bounds().size;
    const bool moved = x != placeX_ || y != placeY_;
    // A new size or scale needs a new canvas, and the renderer must then redraw everything into
    // it.
    if (!canvas_ || canvas_->size().width != size.width || canvas_->size().height != size.height ||
        canvas_->scale() != scale) {
        canvas_ = std::make_unique<BitmapCanvas>(size, scale, true);
        renderer_.invalidate();
        unshown_.invalidateAll();
    } else if (moved) {
        unshown_.invalidateAll();
    }
    placeX_ = x;
    placeY_ = y;
    scale_ = scale;
    // An empty canvas has nothing to draw or send.
    if (canvas_->pixelWidth() <= 0 || canvas_->pixelHeight() <= 0) {
        return false;
    }
    // The renderer's damage is recorded before drawing, so a frame sent later covers what this
    // draw changes.
    unshown_.add(renderer_.prepareFrame(window, scale));
    renderer_.drawFrame(canvas_->context());
    if (!unshown_.hasUnshown()) {
        return true;
    }
    // A window whose size is not known yet has nothing to show the picture in.
    if (windowWidth_ <= 0 || windowHeight_ <= 0) {
        return false;
    }
    const std::optional<SwapBufferDamage::Frame> frame = unshown_.take();
    if (!frame) {
        return false;
    }
    // The damaged pixels, or the whole picture after the window lost what it showed.
    const bool whole = frame->copyWhole || frame->showWhole;
    std::vector<Area> areas;
    if (whole) {
        // A whole frame sends the full canvas as one area.
        areas.push_back({0, 0, canvas_->pixelWidth(), canvas_->pixelHeight()});
    } else {
        for (const CGRect& rect : frame->copy.rects()) {
            areas.push_back(
                pixelArea(rect, canvas_->scale(), canvas_->pixelWidth(), canvas_->pixelHeight()));
        }
    }
    if (whole) {
        // Only whole frames fill the sides; a partial frame leaves them as the last whole frame
        // drew them.
        fillSpareSides(window);
    }
    if (!sendAreas(placed(areas))) {
        // The pixels stay stale until a frame sends them: the damage waits for the next.
        unshown_.giveBack(*frame);
        logFailure();
        return false;
    }
    unshown_.released(frame->buffer);
    failing_ = false;
    ++frames_;
    return true;
}

bool X11FramePresenter::showPicture(const FrameCache::Picture& picture) {
    // The picture must match the window exactly and hold width × height × 4 bytes. Its stride
    // equals its row length, so sendImage sends it without gathering rows.
    if (picture.width != windowWidth_ || picture.height != windowHeight_ || picture.width <= 0 ||
        picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return false;
    }
    // The first frame drawn sends its whole picture over this one, as it finds no canvas.
    unshown_.invalidateAll();
    return sendImage({0, 0, picture.width, picture.height}, picture.pixels.data(),
                     picture.width * 4);
}

std::optional<FrameCache::Picture> X11FramePresenter::shownPicture() const {
    // frames_ counts successful presents, so a picture shown only through showPicture is never
    // returned.
    if (!canvas_ || frames_ == 0 || windowWidth_ <= 0 || windowHeight_ <= 0) {
        return std::nullopt;
    }
    FrameCache::Picture picture;
    picture.width = windowWidth_;
    picture.height = windowHeight_;
    const std::size_t rowBytes = static_cast<std::size_t>(windowWidth_) * 4;
    picture.pixels.resize(rowBytes * windowHeight_);
    // Every pixel starts as the background colour with its top byte set to 0xff.
    const std::uint32_t opaque = background_ | 0xff000000u;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        std::memcpy(picture.pixels.data() + i, &opaque, 4);
    }
    // The same cutting as in sending gives the part of the canvas that lies inside the window.
    const std::vector<Area> areas = placed({{0, 0, canvas_->pixelWidth(), canvas_->pixelHeight()}});
    for (const Area& area : areas) {
        for (int row = 0; row < area.height; ++row) {
            const std::uint8_t* from =
                canvas_->pixelData() +
                static_cast<std::size_t>(area.y - placeY_ + row) * canvas_->stride() +
                static_cast<std::size_t>(area.x - placeX_) * 4;
            std::memcpy(picture.pixels.data() + (area.y + row) * rowBytes +
                            static_cast<std::size_t>(area.x) * 4,
                        from, static_cast<std::size_t>(area.width) * 4);
        }
    }
    return picture;
}

BitmapCanvas::Pixel X11FramePresenter::pixelAtPoint(CGPoint point) const {
    // Returns an all-zero pixel when there is no canvas yet.
    return canvas_ ? canvas_->pixelAtPoint(point) : BitmapCanvas::Pixel{};
}

BitmapCanvas::Pixel X11FramePresenter::presentedPixelAtPoint(CGPoint point) const {
    // The point is scaled and then offset: (10.5, 3) at scale 2 with place (20, 0) becomes pixel
    // (41, 6).
    const int x = placeX_ + static_cast<int>(std::floor(point.x * scale_));
    const int y = placeY_ + static_cast<int>(std::floor(point.y * scale_));
    if (x < 0 || y < 0 || x >= windowWidth_ || y >= windowHeight_) {
        return {};
    }
    xcb_connection_t* c = connection_.get();
    // Reads a 1x1 image with every plane. This is a round trip to the server, and it shows what
    // the server holds rather than the canvas.
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return {};
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    // Blue, green, red and a spare byte, as the screen's 32-bit pixels lie in memory.
    return {data[2], data[1], data[0], 255};
}
