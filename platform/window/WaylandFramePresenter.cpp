#include "window/WaylandFramePresenter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/NSLog.h"
#include "quartzcore/DevicePixels.h"
#include "uikit/UIWindow.h"

namespace {

constexpr std::size_t kBufferCount = 2;

int anonymousMemoryFile() {
    return ::memfd_create("glyphboard-frames", MFD_CLOEXEC);
}

}  // namespace

struct WaylandFramePresenter::Buffer {
    WaylandFramePresenter* owner = nullptr;
    std::size_t index = 0;
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;
};

WaylandFramePresenter::WaylandFramePresenter(wl_shm* shm, wl_surface* surface)
    : shm_(shm),
      surface_(surface),
      memoryFileSource_(&anonymousMemoryFile),
      damage_(kBufferCount) {}

void WaylandFramePresenter::setMemoryFileSource(MemoryFileSource source) {
    memoryFileSource_ = source ? std::move(source) : MemoryFileSource(&anonymousMemoryFile);
}

WaylandFramePresenter::~WaylandFramePresenter() {
    releaseBuffers();
}

void WaylandFramePresenter::fitCanvas(LayerPanelGeometry::Size surface, int scale, CGFloat zoom) {
    // The window is drawn zoomed into a buffer of the surface's pixels: its points are the
    // surface's logical pixels over the zoom, each drawn as zoom of them.
    const CGSize size = CGSizeMake(surface.width / zoom, surface.height / zoom);
    const CGFloat drawingScale = scale * zoom;
    bufferScale_ = scale;
    if (canvas_ && canvas_->size().width == size.width && canvas_->size().height == size.height &&
        canvas_->scale() == drawingScale) {
        return;
    }
    canvas_ = std::make_unique<BitmapCanvas>(size, drawingScale, true);
    renderer_.invalidate();
    // Buffers of the old size cannot take the new picture: new ones are made when the next
    // frame is shown, and the old ones go once the compositor is done with them.
    releaseBuffers();
    damage_.invalidateAll();
    buffersTooLarge_ = false;
}

void WaylandFramePresenter::draw(const UIWindow& window, LayerPanelGeometry::Size surface,
                                 int scale, CGFloat zoom) {
    fitCanvas(surface, scale, zoom);
    damage_.add(renderer_.prepareFrame(window, canvas_->scale()));
    renderer_.drawFrame(canvas_->context());
}

bool WaylandFramePresenter::showPicture(const FrameCache::Picture& picture,
                                        LayerPanelGeometry::Size surface, int scale, CGFloat zoom) {
    if (frames_ > 0 || attached_ != nullptr) {
        return false;
    }
    fitCanvas(surface, scale, zoom);
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
    if (picture.width != canvas_->pixelWidth() || picture.height != canvas_->pixelHeight() ||
        picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != bytes) {
        return false;
    }
    const std::optional<SwapBufferDamage::Frame> frame = takeBuffer();
    if (!frame) {
        return false;
    }
    // The picture has the buffer's layout, row after row without padding.
    const Buffer& buffer = *buffers_[frame->buffer];
    std::memcpy(buffer.pixels, picture.pixels.data(), bytes);
    // The buffer holds the picture, not what was drawn: it lacks the whole first frame, as
    // the others do, and the compositor is to take that frame whole.
    damage_.invalidateAll();
    attach(buffer, scale);
    wl_surface_damage_buffer(surface_, 0, 0, picture.width, picture.height);
    return true;
}

std::optional<FrameCache::Picture> WaylandFramePresenter::attachedPicture() const {
    if (attached_ == nullptr || !canvas_) {
        return std::nullopt;
    }
    FrameCache::Picture picture;
    picture.width = canvas_->pixelWidth();
    picture.height = canvas_->pixelHeight();
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
    picture.pixels.assign(attached_->pixels, attached_->pixels + bytes);
    return picture;
}

void WaylandFramePresenter::attach(const Buffer& buffer, int scale) {
    if (scale != attachedScale_) {
        wl_surface_set_buffer_scale(surface_, scale);
        attachedScale_ = scale;
    }
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    attached_ = &buffer;
}

bool WaylandFramePresenter::makeBuffers() {
    const int width = canvas_->pixelWidth();
    const int height = canvas_->pixelHeight();
    const int stride = width * 4;
    const std::size_t bufferSize = static_cast<std::size_t>(stride) * height;
    // A pool's size travels as a signed 32-bit number: a larger picture cannot be shown.
    if (bufferSize * kBufferCount > static_cast<std::size_t>(INT32_MAX)) {
        NSLog("The panel is too large for shared memory: %@ x %@ pixels",
              {std::to_string(width), std::to_string(height)});
        buffersTooLarge_ = true;
        return false;
    }
    memorySize_ = bufferSize * kBufferCount;
    const int fd = memoryFileSource_();
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(memorySize_)) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!memoryFailureTold_) {
            NSLog("The panel cannot have memory for its frames: %@",
                  {std::string(strerror(error))});
            memoryFailureTold_ = true;
        }
        memorySize_ = 0;
        return false;
    }
    memory_ = ::mmap(nullptr, memorySize_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        const int error = errno;
        if (!memoryFailureTold_) {
            NSLog("The panel cannot map memory for its frames: %@", {std::string(strerror(error))});
            memoryFailureTold_ = true;
        }
        memory_ = nullptr;
        memorySize_ = 0;
        ::close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(memorySize_));
    static const wl_buffer_listener listener = {&WaylandFramePresenter::bufferReleased};
    for (std::size_t index = 0; index < kBufferCount; ++index) {
        auto buffer = std::make_unique<Buffer>();
        buffer->owner = this;
        buffer->index = index;
        buffer->pixels = static_cast<std::uint8_t*>(memory_) + index * bufferSize;
        // The picture is opaque: its top byte is not alpha for the compositor to blend by.
        buffer->buffer =
            wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(index * bufferSize), width,
                                      height, stride, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
        buffers_.push_back(std::move(buffer));
    }
    memoryFailureTold_ = false;
    // The buffers keep the memory; the pool and the descriptor are no longer needed.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    return true;
}

void WaylandFramePresenter::releaseBuffers() {
    // The compositor keeps its own mapping of a buffer it still shows.
    for (const std::unique_ptr<Buffer>& buffer : buffers_) {
        wl_buffer_destroy(buffer->buffer);
    }
    buffers_.clear();
    attached_ = nullptr;
    if (memory_ != nullptr) {
        ::munmap(memory_, memorySize_);
        memory_ = nullptr;
        memorySize_ = 0;
    }
    damage_ = SwapBufferDamage(kBufferCount);
}

void WaylandFramePresenter::bufferReleased(void* data, wl_buffer*) {
    const auto* buffer = static_cast<const Buffer*>(data);
    buffer->owner->damage_.released(buffer->index);
}

void WaylandFramePresenter::copyIntoBuffer(const Buffer& buffer,
                                           const SwapBufferDamage::Frame& frame) const {
    const int width = canvas_->pixelWidth();
    const int height = canvas_->pixelHeight();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* source = canvas_->pixelData();
    if (frame.copyWhole) {
        for (int row = 0; row < height; ++row) {
            std::memcpy(buffer.pixels + row * stride, source + row * canvas_->stride(), stride);
        }
        return;
    }
    for (const CGRect& rect : frame.copy.rects()) {
        const DevicePixels::Box area = DevicePixels::box(rect, canvas_->scale(), width, height);
        const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 4;
        for (int row = area.y; row < area.y + area.height; ++row) {
            std::memcpy(buffer.pixels + row * stride + static_cast<std::size_t>(area.x) * 4,
                        source + row * canvas_->stride() + static_cast<std::size_t>(area.x) * 4,
                        rowBytes);
        }
    }
}

std::optional<SwapBufferDamage::Frame> WaylandFramePresenter::takeBuffer() {
    // Memory that could not be had is asked for again at the next frame, so that the panel
    // is shown once the system has it (the picture waits meanwhile, and is copied whole
    // into the new buffers); a picture too large for shared memory is not, until its size
    // changes.
    if (buffers_.empty() && (buffersTooLarge_ || !makeBuffers())) {
        return std::nullopt;
    }
    return damage_.take();
}

bool WaylandFramePresenter::attachNextBuffer() {
    if (!canvas_ || canvas_->pixelWidth() <= 0 || canvas_->pixelHeight() <= 0) {
        return false;
    }
    const std::optional<SwapBufferDamage::Frame> frame = takeBuffer();
    if (!frame) {
        return false;
    }
    const Buffer& buffer = *buffers_[frame->buffer];
    copyIntoBuffer(buffer, *frame);
    attach(buffer, bufferScale_);
    if (frame->showWhole) {
        wl_surface_damage_buffer(surface_, 0, 0, canvas_->pixelWidth(), canvas_->pixelHeight());
    } else {
        for (const CGRect& rect : frame->shown.rects()) {
            const DevicePixels::Box area = DevicePixels::box(
                rect, canvas_->scale(), canvas_->pixelWidth(), canvas_->pixelHeight());
            wl_surface_damage_buffer(surface_, area.x, area.y, area.width, area.height);
        }
    }
    ++frames_;
    return true;
}

BitmapCanvas::Pixel WaylandFramePresenter::pixelAtPoint(CGPoint point) const {
    return canvas_ ? canvas_->pixelAtPoint(point) : BitmapCanvas::Pixel{};
}

BitmapCanvas::Pixel WaylandFramePresenter::attachedPixelAtPoint(CGPoint point) const {
    if (attached_ == nullptr || !canvas_) {
        return {};
    }
    const int x = static_cast<int>(std::floor(point.x * canvas_->scale()));
    const int y = static_cast<int>(std::floor(point.y * canvas_->scale()));
    if (x < 0 || y < 0 || x >= canvas_->pixelWidth() || y >= canvas_->pixelHeight()) {
        return {};
    }
    // XRGB8888 in the machine's order: blue, green, red, then the unused byte.
    const std::uint8_t* pixel =
        attached_->pixels + (static_cast<std::size_t>(y) * canvas_->pixelWidth() + x) * 4;
    return {pixel[2], pixel[1], pixel[0], 255};
}
