#pragma once

// The properties of code points that drawing asks of every text, from tables written at
// build time from ICU (tools/unicodetables), so that drawing touches none of ICU's code or
// data: ICU is paged in only for names and searching.
class CodePointProperties {
public:
    enum class Property {
        PrivateUse,
        DefaultIgnorable,
        EmojiPresentation,
        EmojiModifier,
        EmojiModifierBase,
        RegionalIndicator,
    };

    static bool has(char32_t codePoint, Property property);
};
