/*
 * Folds text for searching. fold and words both go through foldedString, which decomposes
 * canonically, drops non-spacing marks, folds case and composes again; words then cuts the result
 * into runs of letters, marks and digits. "Café" becomes "cafe": NFD gives "Cafe" and U+0301, the
 * mark is dropped, and case folding lowers the C.
 */
#include "icu/IcuUnicodeData.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

bool isWordCharacter(UChar32 c) {
    const int32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

icu::UnicodeString foldedString(std::string_view text) {
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !decompose || !compose) {
        // Without ICU's data nothing is normalised; case still folds.
        return icu::UnicodeString(source).foldCase();
    }
    const icu::UnicodeString decomposed = decompose->normalize(source, status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Only non-spacing marks go; spacing and enclosing marks stay in the text.
        if (u_charType(c) != U_NON_SPACING_MARK) {
            bare.append(c);
        }
        // Advances two units past a surrogate pair.
        i += U16_LENGTH(c);
    }
    bare.foldCase();
    icu::UnicodeString composed = compose->normalize(bare, status);
    // If composing fails, the folded text is answered still decomposed.
    return U_SUCCESS(status) ? composed : bare;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace

std::string IcuUnicodeData::fold(std::string_view text) {
    return utf8(foldedString(text));
}

std::vector<std::string> IcuUnicodeData::words(std::string_view text) {
    const icu::UnicodeString folded = foldedString(text);
    std::vector<std::string> result;
    icu::UnicodeString word;
    // One step past the end reads U_SENTINEL, which ends the last word: "a-b" gives "a" at the
    // hyphen and "b" at the sentinel.
    for (int32_t i = 0; i <= folded.length();) {
        const UChar32 c = i < folded.length() ? folded.char32At(i) : U_SENTINEL;
        if (c != U_SENTINEL && isWordCharacter(c)) {
            word.append(c);
        } else if (!word.isEmpty()) {
            result.push_back(utf8(word));
            word.remove();
        }
        i += c == U_SENTINEL ? 1 : U16_LENGTH(c);
    }
    return result;
}
