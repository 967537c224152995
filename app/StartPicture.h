#pragma once

#include <functional>
#include <string>
#include <thread>

#include "render/FrameCache.h"
#include "render/FrameCacheKey.h"

class NSUserDefaults;
class KeptPictureSurface;

// The picture of an earlier start, shown the moment the window maps, while the keyboard is
// still being built; the first frame drawn replaces it, and the input that comes meanwhile
// waits in the queue for that keyboard. When no picture was kept for this start, the first
// frame drawn is kept for the next one, written on a thread of its own so that the frames
// after it are not held back, unless it shows no keys (fonts that draw none, say): a blank
// keyboard is never the next start's picture. A stale picture is never shown; a damaged one
// is reported in one line and written over.
class StartPicture {
public:
    // Whether the keyboard shows keys now.
    using KeysShown = std::function<bool()>;

    // The surface and the store outlive the picture.
    StartPicture(KeptPictureSurface& surface, FrameCache cache, FrameCacheKey key,
                 const NSUserDefaults& store, KeysShown keysShown);
    // Waits for the picture being written, which takes a few milliseconds at most.
    ~StartPicture();
    StartPicture(const StartPicture&) = delete;
    StartPicture& operator=(const StartPicture&) = delete;

    bool shown() const { return shown_; }

private:
    void keepFirstFrame(KeptPictureSurface& surface, bool inputBefore);

    FrameCache cache_;
    FrameCacheKey key_;
    const NSUserDefaults& store_;
    KeysShown keysShown_;
    bool shown_ = false;
    std::thread writer_;
};
