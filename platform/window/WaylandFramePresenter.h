#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"
#include "uikit/CARenderer.h"
#include "window/LayerPanelGeometry.h"
#include "window/SwapBufferDamage.h"

struct wl_buffer;
struct wl_shm;
struct wl_surface;
class UIWindow;

// Draws a UIWindow into a Wayland surface through shared memory: the view tree is drawn by
// the Cairo back end into a bitmap at the buffer's scale (only what changed, see
// CARenderer), and each frame shown is copied into one of two wl_shm buffers of one memory
// file. A buffer is filled again only after the compositor released it, and only with
// what it lacks (SwapBufferDamage); the compositor is told only what changed.
class WaylandFramePresenter {
public:
    WaylandFramePresenter(wl_shm* shm, wl_surface* surface);
    ~WaylandFramePresenter();
    WaylandFramePresenter(const WaylandFramePresenter&) = delete;
    WaylandFramePresenter& operator=(const WaylandFramePresenter&) = delete;

    // Draws what changed into the picture, at the surface's size in logical pixels and the
    // buffer scale.
    void draw(const UIWindow& window, LayerPanelGeometry::Size surface, int scale);
    // Whether something drawn waits to be shown.
    bool wantsToShow() const { return damage_.hasUnshown(); }
    // Fills a released buffer with what it lacks and attaches it to the surface with the
    // damage and the scale; the caller commits. False when every buffer is held (or no
    // memory could be had), so that the frame waits for a release.
    bool attachNextBuffer();

    int framesShown() const { return frames_; }
    // A pixel of the picture at a point in window coordinates.
    BitmapCanvas::Pixel pixelAtPoint(CGPoint point) const;

private:
    struct Buffer;
    bool makeBuffers();
    void releaseBuffers();
    void copyIntoBuffer(const Buffer& buffer, const SwapBufferDamage::Frame& frame) const;
    static void bufferReleased(void* data, wl_buffer* buffer);

    wl_shm* shm_;
    wl_surface* surface_;
    std::unique_ptr<BitmapCanvas> canvas_;
    CARenderer renderer_;
    SwapBufferDamage damage_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    void* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    int attachedScale_ = 0;
    bool buffersFailed_ = false;
    int frames_ = 0;
};
