#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a kept picture of the window depends on. A picture may be shown for a start only
// when every field is the same as the start's own: a picture of another size, scale,
// appearance, program build, store content, font set or setting would show keys that are
// not there.
struct FrameCacheKey {
    // The program's version and its build (the program file's and its resources' times),
    // so that a rebuilt program never shows a picture drawn by the one before it.
    std::string program;
    // The window's surface in pixels and the drawing scale.
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;
    // The keyboard's appearance as the enumeration's number.
    int appearance = 0;
    // The store's content that the picture shows: the catalogue, the recently used list,
    // the favourites, the mode and where the grid was left.
    std::uint64_t store = 0;
    // The font configuration the keys were drawn with.
    std::uint64_t fonts = 0;
    // Everything else that changes the picture: the languages, the typing target, the
    // keyboard's size and idiom.
    std::uint64_t settings = 0;

    bool operator==(const FrameCacheKey&) const = default;

    // One line of text per field, the way the cache file holds it.
    std::string serialized() const;
    // The key back from serialized(), or none when the text is not one.
    static std::optional<FrameCacheKey> parse(std::string_view text);

    // A 64-bit digest (FNV-1a) of bytes, continuing from a digest before them. Not for
    // security: a cache key needs only that different inputs rarely meet.
    static constexpr std::uint64_t kDigestStart = 14695981039346656037ull;
    static std::uint64_t digest(std::string_view bytes, std::uint64_t from = kDigestStart);
};
