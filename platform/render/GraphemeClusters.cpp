/*
 * Finds the grapheme cluster boundary before or after a byte offset in UTF-8 text. It asks Pango
 * for the cursor positions of the text's characters and turns the chosen character index back into
 * a byte offset. Text that is not valid UTF-8 falls back to a step of one byte.
 */
#include "render/GraphemeClusters.h"

#include <pango/pango.h>

#include <string>
#include <vector>

std::size_t GraphemeClusters::previousBoundary(std::string_view text, std::size_t byteOffset) {
    if (byteOffset > text.size()) {
        byteOffset = text.size();
    }
    if (byteOffset == 0) {
        return 0;
    }
    // Only the text before the offset is analysed. An offset in the middle of a character makes
    // this prefix invalid UTF-8, so the step back is then one byte.
    const std::string prefix(text.substr(0, byteOffset));
    if (!g_utf8_validate(prefix.data(), static_cast<gssize>(prefix.size()), nullptr)) {
        // Not valid UTF-8: fall back to one byte, which loses nothing that is valid.
        return byteOffset - 1;
    }
    const glong characters = g_utf8_strlen(prefix.data(), static_cast<gssize>(prefix.size()));
    // Pango fills one attribute per character plus one for the position after the last, hence
    // characters + 1.
    std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(prefix.data(), static_cast<int>(prefix.size()), -1, nullptr,
                        attributes.data(), static_cast<int>(attributes.size()));
    // The last cursor position before the end is where the last character begins.
    for (glong index = characters - 1; index >= 0; --index) {
        if (attributes[static_cast<std::size_t>(index)].is_cursor_position) {
            return static_cast<std::size_t>(g_utf8_offset_to_pointer(prefix.data(), index) -
                                            prefix.data());
        }
    }
    return 0;
}

std::size_t GraphemeClusters::nextBoundary(std::string_view text, std::size_t byteOffset) {
    if (byteOffset >= text.size()) {
        return text.size();
    }
    const std::string whole(text);
    if (!g_utf8_validate(whole.data(), static_cast<gssize>(whole.size()), nullptr)) {
        // Not valid UTF-8: one byte, as previousBoundary() steps back.
        return byteOffset + 1;
    }
    const glong characters = g_utf8_strlen(whole.data(), static_cast<gssize>(whole.size()));
    std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(whole.data(), static_cast<int>(whole.size()), -1, nullptr,
                        attributes.data(), static_cast<int>(attributes.size()));
    const glong start = g_utf8_pointer_to_offset(
        whole.data(), whole.data() + static_cast<std::ptrdiff_t>(byteOffset));
    // The search starts after the character at the offset, so the cluster that begins there is
    // stepped over. When no later cursor position is found, the end of the text is the boundary.
    for (glong index = start + 1; index < characters; ++index) {
        if (attributes[static_cast<std::size_t>(index)].is_cursor_position) {
            return static_cast<std::size_t>(g_utf8_offset_to_pointer(whole.data(), index) -
                                            whole.data());
        }
    }
    return whole.size();
}
