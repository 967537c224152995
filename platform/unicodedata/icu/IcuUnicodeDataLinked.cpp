#include "icu/IcuUnicodeData.h"

// Linked into the tests and the build's tools, which then ask ICU directly and load no module.
extern "C" const UnicodeDataFunctions* glyphboard_linked_unicode_data() {
    return &IcuUnicodeData::functions();
}
