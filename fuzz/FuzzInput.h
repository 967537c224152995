#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CacheFile.h"

// What the fuzz targets of the files a start reads share: the check of a refusal's line, the
// key a kept file names, and the second reading with a matching seal.
namespace FuzzInput {

// A refusal is printed as one bounded line.
inline bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == std::string::npos && text.size() < 400;
}

// The key a kept file holds after its magic (its length, then its bytes), or nothing.
inline std::string_view keyAfter(std::string_view bytes, std::string_view magic) {
    if (bytes.size() < magic.size()) {
        return {};
    }
    bytes.remove_prefix(magic.size());
    std::uint32_t length = 0;
    if (!CacheFile::takeNumber(bytes, length) || length > bytes.size()) {
        return {};
    }
    return bytes.substr(0, length);
}

// Reads the bytes as given and again with their seal made to match, as a faulty writer would
// make it: most inputs libFuzzer makes of a seed fail the checksum at once, and only the
// second reading reaches the checks behind it.
template <typename Read>
void readAsGivenAndResealed(std::string_view bytes, Read read) {
    read(bytes);
    if (bytes.size() > CacheFile::kSealSize) {
        const std::string_view body = bytes.substr(0, bytes.size() - CacheFile::kSealSize);
        read(std::string(body) + CacheFile::sealOf({body}));
    }
}

}  // namespace FuzzInput
