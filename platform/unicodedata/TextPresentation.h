#pragma once

#include <string>
#include <string_view>

// The keyboard's symbols are text, so they are drawn in text style. Text shaping shows some
// code points as emoji even without U+FE0F (VARIATION SELECTOR-16): those whose default
// presentation is emoji, and the emoji modifier bases (a writing hand, a victory hand), which
// it takes for emoji on their own. Followed by U+FE0E (VARIATION SELECTOR-15) they are shaped
// as text, by the first text font that has them; an emoji font then draws only what asks for
// emoji or what no other font has.
class TextPresentation {
public:
    // The text with U+FE0E after each code point that would otherwise be shown as emoji by
    // default, unless what follows it asks for emoji there or already chooses: a variation
    // selector, a skin-tone modifier, a zero-width joiner, the keycap mark or a tag.
    // An emoji that a zero-width joiner joins to the one before stays part of that
    // sequence. Regional indicators are left as they are: two make a flag, which only emoji
    // fonts draw. Text without such code points comes back unchanged.
    static std::string textStyle(std::string_view text);

    // Whether shaping shows the code point as emoji when nothing follows it (skin-tone
    // modifiers and regional indicators aside, which only ever belong to an emoji).
    static bool isEmojiByDefault(char32_t codePoint);
};
