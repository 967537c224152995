#pragma once

#include <optional>

#include "foundation/CGGeometry.h"

// How far the composer slides its text so that the cursor stays in sight: the cursor is
// brought onto the nearer edge of the visible strip when it stands outside it, to within
// the fraction of a point that whole points drop. Positions are truncated toward zero to
// whole points before they are compared.
class CharacterEditorScrollRule {
public:
    // The horizontal shift for a cursor at cursorX and the strip's frame: positive moves
    // the text right, negative left, 0 keeps it. None when the strip has no whole width,
    // where nothing is to be slid.
    static std::optional<CGFloat> shift(CGFloat cursorX, CGRect strip);
};
