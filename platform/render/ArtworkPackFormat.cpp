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
    g_checksum_get_digest(checksum.get(), reinterpret_cast<guint8*>(digest.data()), &length);
    digest.resize(length);
    return digest;
}

}  // namespace ArtworkPackFormat
