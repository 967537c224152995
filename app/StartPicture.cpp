#include "StartPicture.h"

#include <iostream>
#include <utility>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "program/startup/StartFrameKey.h"
#include "window/KeptPictureSurface.h"

StartPicture::StartPicture(KeptPictureSurface& surface, FrameCache cache, FrameCacheKey key,
                           const NSUserDefaults& store, KeysShown keysShown)
    : cache_(std::move(cache)),
      key_(std::move(key)),
      store_(store),
      keysShown_(std::move(keysShown)) {
    const FrameCache::Reading reading = cache_.read(key_);
    switch (reading.outcome) {
        case FrameCache::Outcome::Found:
            shown_ = surface.showPicture(reading.picture);
            break;
        case FrameCache::Outcome::Damaged:
            std::cerr << "glyphboard: "
                      << Localization::format(
                             tr("the picture kept for the start in %1 is damaged (%2); it is "
                                "drawn again"),
                             {ErrorText::quoted(cache_.path()), ErrorText::escaped(reading.damage)})
                      << "\n";
            break;
        case FrameCache::Outcome::Missing:
        case FrameCache::Outcome::Stale:
            break;
    }
    if (!shown_) {
        surface.setFirstFrameHandler(
            [this, &surface](bool inputBefore) { keepFirstFrame(surface, inputBefore); });
    }
}

StartPicture::~StartPicture() {
    if (writer_.joinable()) {
        writer_.join();
    }
}

void StartPicture::keepFirstFrame(KeptPictureSurface& surface, bool inputBefore) {
    // A frame that may show what input did (a pressed key, a tooltip), or a store whose
    // shown part changed since the key was read (the first start stores its catalogue), is
    // no picture of the next start.
    if (inputBefore || StartFrameKey::storeDigest(store_) != key_.store ||
        (keysShown_ && !keysShown_())) {
        return;
    }
    std::optional<FrameCache::Picture> picture = surface.shownPicture();
    if (!picture || picture->width != key_.pixelWidth || picture->height != key_.pixelHeight) {
        return;
    }
    writer_ = std::thread([cache = cache_, key = key_, picture = std::move(*picture)] {
        // A cache that cannot be written costs the next start its early picture, nothing else.
        std::string error;
        cache.write(key, picture, error);
    });
}
