/*
 * Answers names and general categories through ICU's C character API. It also builds the table of
 * function pointers that both the module's entry and the linked entry return. Each function
 * screens out values above U+10FFFF before casting them to UChar32.
 */
#include "icu/IcuUnicodeData.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

}  // namespace

std::string IcuUnicodeData::name(char32_t codePoint) {
    if (codePoint > kLastCodePoint) {
        return {};
    }
    // The longest name in the database has 88 characters; twice that leaves room for growth.
    char buffer[200];
    UErrorCode status = U_ZERO_ERROR;
    // A name longer than the buffer makes u_charName fail, and a code point without a name gives
    // length 0; both answer empty.
    const int32_t length = u_charName(static_cast<UChar32>(codePoint), U_UNICODE_CHAR_NAME, buffer,
                                      sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string IcuUnicodeData::generalCategory(char32_t codePoint) {
    // Values past U+10FFFF count as unassigned, so u_charType never sees them.
    const int32_t category = codePoint > kLastCodePoint
                                 ? int32_t{U_UNASSIGNED}
                                 : int32_t{u_charType(static_cast<UChar32>(codePoint))};
    const char* longName =
        u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, category, U_LONG_PROPERTY_NAME);
    std::string words = longName ? longName : "Unassigned";
    // ICU's long names use underscores: "Math_Symbol" becomes "Math Symbol".
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

void IcuUnicodeData::forEachNamed(const std::function<void(char32_t, const std::string&)>& visit) {
    using Visit = std::function<void(char32_t, const std::string&)>;
    // Having no captures, the lambda converts to the C callback that ICU takes. The std::function
    // travels through the context pointer, and returning true keeps the enumeration going.
    const auto each = [](void* context, UChar32 codePoint, UCharNameChoice, const char* name,
                         int32_t length) -> UBool {
        (*static_cast<const Visit*>(context))(static_cast<char32_t>(codePoint),
                                              std::string(name, static_cast<std::size_t>(length)));
        return true;
    };
    UErrorCode status = U_ZERO_ERROR;
    // The limit is exclusive, so 0x110000 reaches U+10FFFF.
    u_enumCharNames(0, static_cast<UChar32>(kLastCodePoint + 1), each, const_cast<Visit*>(&visit),
                    U_UNICODE_CHAR_NAME, &status);
}

const UnicodeDataFunctions& IcuUnicodeData::functions() {
    // Positional aggregate initialisation: the order must follow the fields of
    // UnicodeDataFunctions. The first field carries the size that UnicodeDataModule checks.
    static const UnicodeDataFunctions table{sizeof(UnicodeDataFunctions),
                                            &name,
                                            &generalCategory,
                                            &forEachNamed,
                                            &fold,
                                            &words,
                                            &script,
                                            &decompositionKind,
                                            &decomposition,
                                            &canonicalComposites};
    return table;
}
