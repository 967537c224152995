#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "render/FrameCache.h"

// A window host's surface that can show a picture kept from an earlier start (FrameCache)
// at once, until the first frame drawn replaces it, and read back what it shows for the
// next start to keep.
class KeptPictureSurface {
public:
    virtual ~KeptPictureSurface() = default;

    // False when the surface has another size than the picture (pixelSize()), or once a frame
    // was drawn. Input that comes meanwhile waits for the keyboard that the first frame
    // shows.
    virtual bool showPicture(const FrameCache::Picture& picture) = 0;
    // What the surface shows now, for keeping; none where it cannot be read.
    virtual std::optional<FrameCache::Picture> shownPicture() const = 0;
    // The surface in pixels, zero without one.
    virtual std::pair<int, int> pixelSize() const = 0;
    // Called once, right after the first frame drawn reached the surface, with whether any
    // input (pointer, touch, keys, text) was handled before it, which that frame may show.
    using FirstFrameHandler = std::function<void(bool inputBefore)>;
    virtual void setFirstFrameHandler(FirstFrameHandler handler) = 0;
};
