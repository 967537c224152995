#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CGGeometry.h"
#include "uikit/UIColor.h"

class UIButton;

// What the composer shows, read at one moment, for those that have no business with its
// outlets: the script's printer, the screen reader's tree and tests. Frames are in the
// editor's content view, which fills the editor; a view the stored hierarchy did not give
// reads as an empty frame and a key without a button. Taken anew for each look, since the
// next edit, tick or slide changes it.
struct CharacterEditorQuery {
    struct Key {
        // As the stored hierarchy and scripts name it ("cancelButton").
        const char* name;
        UIButton* button;
    };

    std::string workingString;
    // In UTF-16 code units, as the editor counts.
    std::int64_t cursorPosition = 0;
    // The buttons in the order they stand: cancel, the arrows, paste, space, OK.
    std::vector<Key> keys;

    // The working text as drawn, and the text before the cursor, which the cursor follows:
    // what each label shows, where it lies (and, while it slides, where it shows now) and how
    // far the editor slid it from the strip's leading edge to keep the cursor in sight.
    std::string workingText;
    CGRect workingTextFrame = CGRectZero;
    CGRect workingTextShownFrame = CGRectZero;
    CGFloat workingTextSlide = 0;
    std::string textBeforeCursor;
    CGRect textBeforeCursorFrame = CGRectZero;
    CGFloat textBeforeCursorSlide = 0;
    // The strip in which the text shows between the arrow keys.
    CGRect stripFrame = CGRectZero;

    // The cursor: where it stands, how visible it is in its blink, and whether its blink's
    // timer runs (it stops while the keyboard keeps the editor out of sight).
    CGRect cursorFrame = CGRectZero;
    CGFloat cursorAlpha = 0;
    bool blinking = false;

    // The widths the editor gives the space and paste keys; 0 where it hides them.
    CGFloat spaceKeyWidth = 0;
    CGFloat pasteKeyWidth = 0;

    // What the strip and the covers beside it are painted with: the covers hide the text
    // that slides under the arrow keys.
    UIColorPtr stripColor;
    std::array<UIColorPtr, 2> coverColors;

    // The key of that name, or none.
    UIButton* key(std::string_view name) const;
};
