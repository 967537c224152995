/*
 * Builds a fontconfig pattern from a comma-separated family list and lets fontconfig sort fonts
 * for it. Only the union character set that the sort returns is kept, and covers() looks code
 * points up in it. The object owns that set and frees it when destroyed.
 */
#include "render/FontSetCoverage.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

FontSetCoverage::FontSetCoverage(const std::string& familyList, FcConfig* config) {
    FcPattern* pattern = FcPatternCreate();
    std::string_view rest = familyList;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view family = rest.substr(0, comma);
        // Spaces around each name are trimmed and empty names, as in "A,,B", are skipped, so "Noto
        // Sans, Noto Emoji" adds two families in that order.
        while (!family.empty() && family.front() == ' ') {
            family.remove_prefix(1);
        }
        while (!family.empty() && family.back() == ' ') {
            family.remove_suffix(1);
        }
        if (!family.empty()) {
            const std::string name(family);
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcCharSet* charset = nullptr;
    // Only the union charset is wanted, so the sorted fonts themselves are destroyed at once.
    FcFontSet* fonts = FcFontSort(config, pattern, FcTrue, &charset, &result);
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    // When the sort fills no charset it stays null, and covers() then reports every code point as
    // uncovered.
    charset_ = charset;
}

FontSetCoverage::~FontSetCoverage() {
    if (charset_ != nullptr) {
        FcCharSetDestroy(charset_);
    }
}

bool FontSetCoverage::covers(char32_t codePoint) const {
    return charset_ != nullptr && FcCharSetHasChar(charset_, codePoint) == FcTrue;
}
