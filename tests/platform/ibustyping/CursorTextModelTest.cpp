/*
 * Tests the model of the text before the cursor. told sets what the application reported,
 * committed and deleted apply the engine's own edits, and forget returns the model to knowing
 * nothing. The second test replays reports that arrive after later edits and checks which ones the
 * model keeps or overrides.
 */
#include "ibustyping/CursorTextModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Shows an unknown state as "(unknown)", so the expectations can compare plain strings.
std::string known(const CursorTextModel& model) {
    return model.beforeCursor().value_or("(unknown)");
}

TEST(CursorTextModelTest, KnowsNothingUntilTheApplicationTells) {
    CursorTextModel model;
    model.committed("a");
    model.deleted(1);
    EXPECT_EQ(model.beforeCursor(), std::nullopt);
    model.told("ab");
    EXPECT_EQ(known(model), "ab");
    model.forget();
    EXPECT_EQ(model.beforeCursor(), std::nullopt);
}

// The application tells its text a moment after each change: what it tells late does not
// undo the engine's later changes, and what it tells of its own changes wins.
TEST(CursorTextModelTest, KeepsTheEnginesChangesWhileTheApplicationTellsLate) {
    const std::string sun = "\u2600\uFE0E";
    struct Step {
        const char* what;
        char action;  // 't'old, 'c'ommitted, 'd'eleted bytes
        std::string text;
        std::string known;
    };
    // After the delete, the late report "x"+sun describes a state from before the delete, so "x"
    // stays. Commits of a and b give xab, and the report of xab acknowledges both. The report "xa"
    // that follows counts as the person's own edit and replaces the known text.
    const Step steps[] = {
        {"the application tells", 't', "x", "x"},
        {"a commit", 'c', sun, "x" + sun},
        {"a delete before the application told the commit", 'd', sun, "x"},
        {"the commit told late", 't', "x" + sun, "x"},
        {"the delete told", 't', "x", "x"},
        {"two commits", 'c', "a", "xa"},
        {"", 'c', "b", "xab"},
        {"the second told first acknowledges both", 't', "xab", "xab"},
        {"the first told after it is the person's change", 't', "xa", "xa"},
        {"the person typed", 't', "xaq", "xaq"},
    };
    CursorTextModel model;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        switch (step.action) {
            case 't':
                model.told(step.text);
                break;
            case 'c':
                model.committed(step.text);
                break;
            default:
                // Deletion counts bytes: sun is six bytes, three for U+2600 and three for U+FE0E,
                // so deleting six bytes removes exactly that symbol.
                model.deleted(step.text.size());
                break;
        }
        EXPECT_EQ(known(model), step.known);
    }
}

TEST(CursorTextModelTest, DeletesNoMoreThanThereIs) {
    CursorTextModel model;
    model.told("ab");
    // Deleting 5 bytes from 2 leaves the known text empty, not unknown.
    model.deleted(5);
    EXPECT_EQ(known(model), "");
}

}  // namespace
