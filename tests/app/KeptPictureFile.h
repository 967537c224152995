#pragma once

#include <fstream>
#include <string>

#include "TestFiles.h"
#include "foundation/CacheFile.h"
#include "render/FrameCache.h"
#include "render/FrameCacheKey.h"

// The picture a program keeps for its next start (FrameCache), as tests look at it.
namespace KeptPictureFile {

// Whether the file holds a whole picture of this build's making, read with its own key: a
// picture an earlier build kept reads as stale for every key, and so is none.
inline bool holdsAPicture(const std::string& path) {
    const auto key = FrameCache(path).storedKey();
    return key && FrameCache::decode(readFile(path), *key).outcome == FrameCache::Outcome::Found;
}

// Makes the kept picture's pixels all one grey, its key left as it is, so that the picture
// is told from the keyboard drawn live. False when the file holds no picture for its key.
inline bool makeGrey(const std::string& path) {
    std::string bytes = readFile(path);
    const auto key = FrameCache(path).storedKey();
    if (!key) {
        return false;
    }
    const FrameCache::Reading reading = FrameCache::decode(bytes, *key);
    if (reading.outcome != FrameCache::Outcome::Found) {
        return false;
    }
    // The pixels end where the seal begins; the seal is made anew for the grey.
    const std::size_t end = bytes.size() - CacheFile::kSealSize;
    const std::size_t pixels = reading.picture.pixels.size();
    for (std::size_t index = end - pixels; index < end; ++index) {
        bytes[index] = '\x80';
    }
    bytes.resize(end);
    bytes += CacheFile::sealOf({bytes});
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

}  // namespace KeptPictureFile
