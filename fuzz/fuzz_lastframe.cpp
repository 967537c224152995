// Reads the bytes as the kept picture of the last start, as a start does: a damaged file must
// be refused whole with one line, never read outside its bytes or ask for more than its
// bounded size, and a picture given back only whole and of the size its key names. Each input
// is read as given and again with its seal made to match. The key asked for is the one the
// input holds, so that its picture is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "render/FrameCache.h"
#include "render/FrameCacheKey.h"

namespace {

constexpr std::string_view kMagic = "glyphboard frame 2\n";

// The key the bytes hold, or a key of nothing.
FrameCacheKey storedKey(std::string_view bytes) {
    return FrameCacheKey::parse(FuzzInput::keyAfter(bytes, kMagic)).value_or(FrameCacheKey{});
}

void read(std::string_view bytes) {
    using Outcome = FrameCache::Outcome;
    const FrameCacheKey key = storedKey(bytes);
    const FrameCache::Reading reading = FrameCache::decode(bytes, key);
    if (reading.outcome == Outcome::Damaged && !FuzzInput::isOneLine(reading.damage)) {
        __builtin_trap();
    }
    if (reading.outcome != Outcome::Found) {
        if (!reading.picture.pixels.empty()) {
            __builtin_trap();
        }
        return;
    }
    const FrameCache::Picture& picture = reading.picture;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > FrameCache::kMaximumSide ||
        picture.height > FrameCache::kMaximumSide || picture.width != key.pixelWidth ||
        picture.height != key.pixelHeight ||
        picture.pixels.size() != 4ull * static_cast<std::uint64_t>(picture.width) *
                                     static_cast<std::uint64_t>(picture.height)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput::readAsGivenAndResealed(std::string_view(reinterpret_cast<const char*>(data), size),
                                      read);
    return 0;
}
