#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/FontDescription.h"
#include "foundation/CGGeometry.h"

// Remembers measured text sizes by text, font and layout limits. The keyboard measures every
// key at each layout pass, so the same few thousand texts come back again and again.
class TextMeasurementCache {
public:
    // Past this many sizes the cache starts afresh, so that measuring an endless stream of
    // different texts cannot grow it without bound.
    static constexpr std::size_t kCapacity = 16384;
    // Texts longer than this many bytes are not kept. A key's text is short; a long text is a
    // field's whole line, measured again at every keystroke and never again in the same
    // form, and keeping each would hold ever longer copies of it until the cache fills.
    static constexpr std::size_t kLongestKeptText = 256;
    // Past this many fonts the cache starts afresh too: every zoom step measures in fonts of
    // other sizes, and the fonts are looked through one by one.
    static constexpr std::size_t kMostFonts = 32;

    std::optional<CGSize> find(const std::string& text, const FontDescription& font,
                               std::optional<CGFloat> wrapWidth,
                               std::optional<CGFloat> maxHeight) const;
    void insert(const std::string& text, const FontDescription& font,
                std::optional<CGFloat> wrapWidth, std::optional<CGFloat> maxHeight, CGSize size);
    void clear();
    std::size_t size() const { return sizes_.size(); }

private:
    // A key names its font by its place in fonts_: a font's family list is a long text, and a
    // copy of it in every key would take more room than the rest of the key.
    struct Key {
        std::string text;
        std::uint32_t font = 0;
        std::optional<CGFloat> wrapWidth;
        std::optional<CGFloat> maxHeight;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::optional<std::uint32_t> fontNumber(const FontDescription& font) const;

    std::vector<FontDescription> fonts_;
    std::unordered_map<Key, CGSize, KeyHash> sizes_;
};
