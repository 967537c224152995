#pragma once

#include "uikit/UIColor.h"

// What the light and the dark keyboard appearance differ in: every colour and every image
// name that the keyboard chooses by its appearance. The function keys' own symbols are the
// same in both and take the foreground colour as template images.
struct KeyboardTheme {
    // The root view's tint (and so every template image), the top label's text, the
    // all-characters key's title and the index strip's labels.
    UIColor foreground;
    UIColor keyboardBackground;
    // The backdrop of the favourites' side keys.
    UIColor sideKeysBackdrop;
    const char* functionKeyBackground;
    // The function keys' background while highlighted or selected.
    const char* functionKeyPressedBackground;
    // The delete key's image while highlighted or selected, drawn as it is.
    const char* deleteKeyPressedImage;
    const char* characterKeyBackground;
    UIColor characterKeyText;
    // The background a character key shows while its tap feedback runs.
    const char* pressedCharacterKeyBackground;
    // The outline around the key that the computer's keyboard has the focus on: a tint that
    // stands out from the keys and the backdrop alike.
    UIColor focusRing;

    static const KeyboardTheme& light();
    static const KeyboardTheme& dark();
    static const KeyboardTheme& forAppearance(bool dark) {
        return dark ? KeyboardTheme::dark() : light();
    }
};
