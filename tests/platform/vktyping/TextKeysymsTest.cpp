#include "foundation/TextKeysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "foundation/Utf8Validation.h"

namespace {

using Keysyms = std::vector<TextKeysyms::Keysym>;

// The keysyms that the virtual keyboard writes into its keymap read back through xkbcommon,
// as an application of the compositor reads them, as their characters.
TEST(TextKeysymsTest, EachKeysymReadsBackAsItsCharacter) {
    const std::string texts[] = {"\u2022",       "\u20AC",     "\u03B1", "\u2190", "\u00B7",
                                 "\u263A\uFE0E", "\U0001F600", "\u00E9", "~"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::vector<char32_t> codePoints = Utf8Validation::codePoints(text);
        const Keysyms keysyms = TextKeysyms::keysymsOf(text);
        ASSERT_EQ(keysyms.size(), codePoints.size());
        for (std::size_t index = 0; index < keysyms.size(); ++index) {
            EXPECT_EQ(xkb_keysym_to_utf32(keysyms[index]), codePoints[index]);
        }
    }
}

}  // namespace
