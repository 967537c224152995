#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/FrameCacheKey.h"

// The last picture the window showed, kept in a file of the cache folder so that the next
// start can show it the moment its window maps, long before the keyboard is built and
// drawn. The file holds a magic line, the key the picture was drawn for, the picture's size,
// its pixels (four bytes each, as the drawing back end's bitmaps hold them, rows without
// padding) and a seal (CacheFile). A picture is given back only for the same key; a file
// that is not one whole picture, or whose seal does not match, is refused as damaged. It is written
// whole under a temporary name and renamed over the old one, so that a start never reads half a
// picture.
class FrameCache {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        // width * height pixels of four bytes, row after row.
        std::vector<std::uint8_t> pixels;
    };

    enum class Outcome {
        Found,    // the picture for the key
        Missing,  // no file (the first start, say)
        Stale,    // a whole picture, drawn for another key
        Damaged,  // not a picture this program wrote: cut short, another magic, sizes that do not
                  // add up
    };

    struct Reading {
        Outcome outcome = Outcome::Missing;
        Picture picture;
        // Why a damaged file was refused, for one line on stderr.
        std::string damage;
    };

    // The largest side a kept picture may have, so that a damaged size never asks for
    // gigabytes.
    static constexpr int kMaximumSide = 16384;

    explicit FrameCache(std::string path) : path_(std::move(path)) {}

    // $XDG_CACHE_HOME/glyphboard/last-frame, else ~/.cache/glyphboard/last-frame; empty
    // when neither can be named.
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    Reading read(const FrameCacheKey& key) const;
    // The key the kept picture was drawn for, read from the file's head alone; none without
    // a file or when the head is damaged.
    std::optional<FrameCacheKey> storedKey() const;
    // Writes the picture for the key: a temporary file in the same folder (made when
    // missing), renamed over the old file. False with the reason when it could not.
    bool write(const FrameCacheKey& key, const Picture& picture, std::string& error) const;

    // The file's bytes for a picture, and the picture back from them.
    static std::string encode(const FrameCacheKey& key, const Picture& picture);
    static Reading decode(std::string_view bytes, const FrameCacheKey& key);

private:
    // What comes before the pixels, and the pixels as bytes.
    static std::string encodeHead(const FrameCacheKey& key, const Picture& picture);
    static std::string_view pixelBytes(const Picture& picture);

    std::string path_;
};
