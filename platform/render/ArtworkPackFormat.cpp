/*
 * Frames a pack: packOf writes the magic stem, the version, the body's length and its SHA-256
 * ahead of the body. digestOf gives the same 32-byte SHA-256 that also identifies each image's SVG
 * file.
 */
#include "render/ArtworkPackFormat.h"

#include <glib.h>

#include <memory>

namespace ArtworkPackFormat {

std::string digestOf(std::string_view bytes) {
    const std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(
        g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
    g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(bytes.data()),
                      static_cast<gssize>(bytes.size()));
    std::string digest(kDigestSize, '\0');
    gsize length = digest.size();
    // GLib writes at most length bytes and sets length to the count written; the resize trims the
    // string to that count.
    g_checksum_get_digest(checksum.get(), reinterpret_cast<guint8*>(digest.data()), &length);
    digest.resize(length);
    return digest;
}

std::string packOf(std::string_view body) {
    std::string pack(kMagicStem);
    pack += kVersion;
    const auto length = static_cast<std::uint32_t>(body.size());
    // The length is written low byte first, so a 300-byte body gives 2C 01 00 00.
    for (std::size_t i = 0; i < 4; ++i) {
        pack += static_cast<char>((length >> (8 * i)) & 0xff);
    }
    pack += digestOf(body);
    pack += body;
    return pack;
}

}  // namespace ArtworkPackFormat
