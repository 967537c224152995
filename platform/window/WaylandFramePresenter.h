#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"
#include "render/FrameCache.h"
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
    // Makes the memory file that the buffers share: an anonymous file, or -1 with errno set
    // when none can be had.
    using MemoryFileSource = std::function<int()>;

    WaylandFramePresenter(wl_shm* shm, wl_surface* surface);
    ~WaylandFramePresenter();
    WaylandFramePresenter(const WaylandFramePresenter&) = delete;
    WaylandFramePresenter& operator=(const WaylandFramePresenter&) = delete;

    // Draws what changed into the picture, at the surface's size in logical pixels and the
    // buffer scale, a point of the window as zoom logical pixels.
    void draw(const UIWindow& window, LayerPanelGeometry::Size surface, int scale,
              CGFloat zoom = 1);
    // Whether something drawn waits to be shown, and can be.
    bool wantsToShow() const { return damage_.hasUnshown() && !buffersTooLarge_; }
    // The surface lost what it showed (it was unmapped): the next buffer shows the whole
    // picture again.
    void exposeAll() { damage_.invalidateAll(); }
    // Fills a released buffer with what it lacks and attaches it to the surface with the
    // damage and the scale; the caller commits. False when every buffer is held (or no
    // memory could be had), so that the frame waits for a release (or for memory, asked
    // for again at each call); what it would have shown is kept for the next.
    bool attachNextBuffer();

    // Attaches a picture kept from an earlier start (FrameCache) to the surface, before any
    // frame was shown, for the surface's size in logical pixels and the buffer scale; the
    // caller commits. The first frame then replaces it whole. False when the picture has
    // another size, a frame was shown already, or no buffer could be had.
    bool showPicture(const FrameCache::Picture& picture, LayerPanelGeometry::Size surface,
                     int scale, CGFloat zoom = 1);
    // The pixels of the buffer attached last, as the compositor shows them; none before any
    // was attached.
    std::optional<FrameCache::Picture> attachedPicture() const;

    // Frames drawn and shown; a kept picture is none.
    int framesShown() const { return frames_; }
    // A pixel of the picture at a point in window coordinates.
    BitmapCanvas::Pixel pixelAtPoint(CGPoint point) const;
    // A pixel of the buffer attached last at a point in window coordinates, as the
    // compositor reads it; opaque, or all zero before any buffer was attached. For tests.
    BitmapCanvas::Pixel attachedPixelAtPoint(CGPoint point) const;
    // An anonymous file unless replaced; tests hand out none to make the memory fail.
    void setMemoryFileSource(MemoryFileSource source);

private:
    struct Buffer;
    // A canvas of the size and scale, with new buffers to follow, unless it has them.
    void fitCanvas(LayerPanelGeometry::Size surface, int scale, CGFloat zoom);
    bool makeBuffers();
    // A buffer that the compositor does not hold, with what it lacks; none when none is
    // free or no memory could be had.
    std::optional<SwapBufferDamage::Frame> takeBuffer();
    void attach(const Buffer& buffer, int scale);
    void releaseBuffers();
    void copyIntoBuffer(const Buffer& buffer, const SwapBufferDamage::Frame& frame) const;
    static void bufferReleased(void* data, wl_buffer* buffer);

    wl_shm* shm_;
    wl_surface* surface_;
    MemoryFileSource memoryFileSource_;
    std::unique_ptr<BitmapCanvas> canvas_;
    CARenderer renderer_;
    SwapBufferDamage damage_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    void* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    int attachedScale_ = 0;
    // The buffer scale the canvas was fitted for, which the surface is told.
    int bufferScale_ = 1;
    const Buffer* attached_ = nullptr;
    bool buffersTooLarge_ = false;
    // Whether the reason memory could not be had was logged since buffers were last made.
    bool memoryFailureTold_ = false;
    int frames_ = 0;
};
