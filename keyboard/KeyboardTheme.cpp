/*
 * Builds the light and the dark theme, each once, as function-local statics, so the references
 * handed out stay valid for the whole run.
 */
#include "keyboard/KeyboardTheme.h"

const KeyboardTheme& KeyboardTheme::light() {
    // Built on the first call only; later calls return the same object.
    static const KeyboardTheme theme{
        .foreground = UIColor(0, 0, 0, 1),
        .keyboardBackground = UIColor(206 / 255.0, 210 / 255.0, 215 / 255.0, 1),
        .sideKeysBackdrop = *UIColor::darkGrayColor(),
        .functionKeyBackground = "ButtonBack",
        .functionKeyPressedBackground = "ButtonBackSelected",
        .deleteKeyPressedImage = "BackSelected",
        .characterKeyBackground = "WhiteButton",
        .characterKeyText = UIColor(0, 0, 0, 1),
        .pressedCharacterKeyBackground = "GrayButton",
        .focusRing = UIColor(0, 0.45, 0.9, 1),
    };
    return theme;
}

const KeyboardTheme& KeyboardTheme::dark() {
    // The dark theme names its own images, each ending in "Dark", and has white text and
    // foreground where the light one has black.
    static const KeyboardTheme theme{
        .foreground = UIColor(1, 1, 1, 1),
        .keyboardBackground = UIColor(43 / 255.0, 43 / 255.0, 43 / 255.0, 1),
        .sideKeysBackdrop = UIColor(0, 0, 0, 1),
        .functionKeyBackground = "ButtonBackDark",
        .functionKeyPressedBackground = "ButtonBackSelectedDark",
        .deleteKeyPressedImage = "BackSelectedDark",
        .characterKeyBackground = "WhiteButtonDark",
        .characterKeyText = UIColor(1, 1, 1, 1),
        .pressedCharacterKeyBackground = "GrayButtonDark",
        .focusRing = UIColor(0.35, 0.65, 1, 1),
    };
    return theme;
}
