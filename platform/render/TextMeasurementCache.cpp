/*
 * Keeps measured sizes in a hash map whose keys name their font by its place in a list of fonts.
 * find looks the font up in that list first and gives nothing if it is absent. insert adds a font
 * on its first use. When either bound is reached, insert empties the map and the list together, so
 * every stored number keeps naming the right font.
 */
#include "render/TextMeasurementCache.h"

#include <algorithm>
#include <functional>

namespace {

void combine(std::size_t& seed, std::size_t value) {
    // Mixes each field's hash into the running seed, so which field a value came from changes the
    // result.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashLimit(std::optional<CGFloat> limit) {
    // An absent limit hashes to a fixed value, apart from the hash of any given width or height.
    return limit ? std::hash<CGFloat>{}(*limit) : 0x51ed27ULL;
}

}  // namespace

std::size_t TextMeasurementCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>{}(key.text);
    combine(seed, key.font);
    combine(seed, hashLimit(key.wrapWidth));
    combine(seed, hashLimit(key.maxHeight));
    return seed;
}

std::optional<std::uint32_t> TextMeasurementCache::fontNumber(const FontDescription& font) const {
    const auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found == fonts_.end()) {
        return std::nullopt;
    }
    // The place fits in 32 bits because the list never grows past kMostFonts.
    return static_cast<std::uint32_t>(found - fonts_.begin());
}

std::optional<CGSize> TextMeasurementCache::find(const std::string& text,
                                                 const FontDescription& font,
                                                 std::optional<CGFloat> wrapWidth,
                                                 std::optional<CGFloat> maxHeight) const {
    const std::optional<std::uint32_t> number = fontNumber(font);
    // A font that was never kept has no sizes either, so the map is not searched.
    if (!number) {
        return std::nullopt;
    }
    const auto found = sizes_.find(Key{text, *number, wrapWidth, maxHeight});
    if (found == sizes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TextMeasurementCache::insert(const std::string& text, const FontDescription& font,
                                  std::optional<CGFloat> wrapWidth,
                                  std::optional<CGFloat> maxHeight, CGSize size) {
    // This is checked before the font is looked up or added, so a skipped text adds no font to the
    // list.
    if (text.size() > kLongestKeptText) {
        return;
    }
    std::optional<std::uint32_t> number = fontNumber(font);
    if (sizes_.size() >= kCapacity || (!number && fonts_.size() >= kMostFonts)) {
        // Once 16384 sizes are kept, or a 33rd font arrives with 32 already listed, everything
        // goes. The number found before clear would now name nothing, so it is dropped, and the
        // font then takes place 0.
        clear();
        number.reset();
    }
    if (!number) {
        number = static_cast<std::uint32_t>(fonts_.size());
        fonts_.push_back(font);
    }
    // A size measured again for the same key replaces the old one.
    sizes_.insert_or_assign(Key{text, *number, wrapWidth, maxHeight}, size);
}

void TextMeasurementCache::clear() {
    sizes_.clear();
    fonts_.clear();
}
