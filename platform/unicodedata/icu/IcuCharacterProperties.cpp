/*
 * Answers scripts, decompositions and composites through ICU's property and normalisation APIs.
 * Property values become words through valueName, and propertyValue keeps values past U+10FFFF
 * away from ICU. decomposition reads one level of the NFKD data. canonicalComposites tests the
 * full NFD form of each character in a cached set of canonically decomposing characters.
 */
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "icu/IcuUnicodeData.h"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// ICU's long name of a property's value, in words ("Box_Drawing" is "Box Drawing"), or the
// fallback for a value it has no name for.
std::string valueName(UProperty property, int32_t value, const char* fallback) {
    const char* name = u_getPropertyValueName(property, value, U_LONG_PROPERTY_NAME);
    std::string words = name ? name : fallback;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// Callers pass as beyond the value that means none for that property: USCRIPT_UNKNOWN for the
// script, U_DT_NONE for the decomposition type.
int32_t propertyValue(char32_t codePoint, UProperty property, int32_t beyond) {
    return codePoint > kLastCodePoint
               ? beyond
               : u_getIntPropertyValue(static_cast<UChar32>(codePoint), property);
}

// The compatibility instance holds the canonical mappings and the compatibility ones.
const icu::Normalizer2* mappings() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFKDInstance(status);
    // Null when ICU cannot load its data; decomposition then answers empty.
    return U_SUCCESS(status) ? instance : nullptr;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace

std::string IcuUnicodeData::script(char32_t codePoint) {
    return valueName(UCHAR_SCRIPT, propertyValue(codePoint, UCHAR_SCRIPT, USCRIPT_UNKNOWN),
                     "Unknown");
}

std::string IcuUnicodeData::decompositionKind(char32_t codePoint) {
    const int32_t kind = propertyValue(codePoint, UCHAR_DECOMPOSITION_TYPE, U_DT_NONE);
    // No mapping answers empty, which UnicodeCharacterNames turns into no decomposition.
    return kind == U_DT_NONE ? std::string() : valueName(UCHAR_DECOMPOSITION_TYPE, kind, "");
}

std::string IcuUnicodeData::decomposition(char32_t codePoint) {
    const icu::Normalizer2* normalizer = mappings();
    icu::UnicodeString mapping;
    if (codePoint > kLastCodePoint || normalizer == nullptr ||
        !normalizer->getRawDecomposition(static_cast<UChar32>(codePoint), mapping)) {
        return {};
    }
    return utf8(mapping);
}

std::vector<char32_t> IcuUnicodeData::canonicalComposites(char32_t base) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    // Only the characters that decompose canonically can begin with another one.
    static const icu::UnicodeSet* const decomposing = [] {
        UErrorCode error = U_ZERO_ERROR;
        auto* set = new icu::UnicodeSet(u"[:Decomposition_Type=Canonical:]", error);
        if (U_FAILURE(error)) {
            // Without ICU's data no character decomposes.
            set->clear();
        }
        set->freeze();
        return set;
    }();
    std::vector<char32_t> composites;
    if (U_FAILURE(status) || base > kLastCodePoint) {
        return composites;
    }
    icu::UnicodeString full;
    // The set's ranges ascend, so the composites come out in code point order. For base "e",
    // U+00E9 has the full decomposition U+0065 U+0301, whose first code point equals the base, so
    // it is kept.
    for (int32_t range = 0; range < decomposing->getRangeCount(); ++range) {
        for (UChar32 c = decomposing->getRangeStart(range); c <= decomposing->getRangeEnd(range);
             ++c) {
            if (decompose->getDecomposition(c, full) && !full.isEmpty() &&
                full.char32At(0) == static_cast<UChar32>(base)) {
                composites.push_back(static_cast<char32_t>(c));
            }
        }
    }
    return composites;
}
