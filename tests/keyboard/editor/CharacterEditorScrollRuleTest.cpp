#include "keyboard/editor/CharacterEditorScrollRule.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(CharacterEditorScrollRule, BringsTheCursorOntoTheNearerEdgeOfTheStrip) {
    struct Case {
        CGFloat cursorX;
        CGRect strip;
        std::optional<CGFloat> shift;
    };
    const CGRect strip = CGRectMake(20, 0, 280, 44);  // from 20 to 300
    const Case cases[] = {
        {10, strip, 10},                                  // left of the strip: the text moves right
        {312, strip, -12},                                // right of it: the text moves left
        {20, strip, 0},                                   // on the left edge
        {300, strip, 0},                                  // on the right edge
        {150, strip, 0},                                  // inside
        {19.9, strip, 1},                                 // 19 against 20
        {300.9, strip, 0},                                // 300 against 300
        {-3.5, strip, 23},                                // truncated toward zero: -3 against 20
        {5, CGRectMake(20.2, 0, 0.5, 44), std::nullopt},  // edges 20 and 20: nothing slides
        {500, CGRectMake(40, 0, 0, 44), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorX);
        EXPECT_EQ(CharacterEditorScrollRule::shift(c.cursorX, c.strip), c.shift);
    }
}

}  // namespace
