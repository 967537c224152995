#include "render/TextMeasurementCache.h"

#include <functional>

namespace {

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashLimit(std::optional<CGFloat> limit) {
    return limit ? std::hash<CGFloat>{}(*limit) : 0x51ed27ULL;
}

}  // namespace

std::size_t TextMeasurementCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>{}(key.text);
    combine(seed, std::hash<std::string>{}(key.font.familyName));
    combine(seed, std::hash<CGFloat>{}(key.font.pointSize));
    combine(seed, key.font.bold ? 1 : 0);
    combine(seed, hashLimit(key.wrapWidth));
    combine(seed, hashLimit(key.maxHeight));
    return seed;
}

TextMeasurementCache::Key TextMeasurementCache::makeKey(const std::string& text,
                                                        const FontDescription& font,
                                                        std::optional<CGFloat> wrapWidth,
                                                        std::optional<CGFloat> maxHeight) {
    return Key{text, font, wrapWidth, maxHeight};
}

std::optional<CGSize> TextMeasurementCache::find(const std::string& text,
                                                 const FontDescription& font,
                                                 std::optional<CGFloat> wrapWidth,
                                                 std::optional<CGFloat> maxHeight) const {
    const auto found = sizes_.find(makeKey(text, font, wrapWidth, maxHeight));
    if (found == sizes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TextMeasurementCache::insert(const std::string& text, const FontDescription& font,
                                  std::optional<CGFloat> wrapWidth,
                                  std::optional<CGFloat> maxHeight, CGSize size) {
    if (text.size() > kLongestKeptText) {
        return;
    }
    if (sizes_.size() >= kCapacity) {
        sizes_.clear();
    }
    sizes_.insert_or_assign(makeKey(text, font, wrapWidth, maxHeight), size);
}
