#include <type_traits>

#include "icu/IcuUnicodeData.h"

// The module's entry. The program keeps the module loaded for good once it asked.
extern "C" __attribute__((visibility("default"))) const UnicodeDataFunctions*
glyphboard_unicode_data() {
    return &IcuUnicodeData::functions();
}

static_assert(std::is_same_v<decltype(&glyphboard_unicode_data), UnicodeDataEntry>);
