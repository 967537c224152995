#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What a PNG file's first chunk (IHDR) says of its picture, read from the bytes alone: the
// size it claims, known before a decoder allocates pixels for it.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // None unless the bytes start with the PNG signature and a whole IHDR chunk of a picture
    // of at least one pixel each way.
    static std::optional<PngHeader> read(std::string_view png);
};
