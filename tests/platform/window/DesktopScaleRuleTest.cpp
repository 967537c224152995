/*
 * Checks the order in which DesktopScaleRule::choose picks a desktop scale: an explicit option
 * first, then the toolkit scale text, then the font resolution text taken against 96, and finally
 * 1 with Source::Default when none of them is usable. Each case names the value and the source it
 * came from, so an input that falls through to a later source shows up as a different Source.
 */
#include "window/DesktopScaleRule.h"

#include <gtest/gtest.h>

namespace {

using Source = DesktopScaleRule::Source;

TEST(DesktopScaleRule, OptionThenToolkitScaleThenFontResolutionThenOne) {
    struct Case {
        const char* name;
        std::optional<CGFloat> option;
        const char* toolkitScale;
        std::optional<std::string> fontResolution;
        DesktopScaleRule::Choice expected;
    };
    // Rejected inputs fall through: "two" and "" give way to the font resolution, while "0" and
    // "100" end in the default, so the toolkit scale has a bounded range; "192dpi", "10", "-192"
    // and "nan" show that trailing text, tiny, negative and non-numeric resolutions are refused
    // rather than read in part.
    const Case cases[] = {
        {"nothing set", std::nullopt, nullptr, std::nullopt, {1, Source::Default}},
        {"option wins", 1.5, "2", "192", {1.5, Source::Option}},
        {"toolkit before font resolution", std::nullopt, "2", "144", {2, Source::ToolkitScale}},
        {"fractional toolkit scale",
         std::nullopt,
         "1.25",
         std::nullopt,
         {1.25, Source::ToolkitScale}},
        {"font resolution of 192", std::nullopt, nullptr, "192", {2, Source::FontResolution}},
        {"fractional font resolution", std::nullopt, nullptr, "144", {1.5, Source::FontResolution}},
        {"blanks around the resolution",
         std::nullopt,
         nullptr,
         " 120 ",
         {1.25, Source::FontResolution}},
        {"unreadable toolkit scale", std::nullopt, "two", "192", {2, Source::FontResolution}},
        {"empty toolkit scale", std::nullopt, "", "96", {1, Source::FontResolution}},
        {"zero toolkit scale", std::nullopt, "0", std::nullopt, {1, Source::Default}},
        {"huge toolkit scale", std::nullopt, "100", std::nullopt, {1, Source::Default}},
        {"resolution with a unit", std::nullopt, nullptr, "192dpi", {1, Source::Default}},
        {"tiny resolution", std::nullopt, nullptr, "10", {1, Source::Default}},
        {"negative resolution", std::nullopt, nullptr, "-192", {1, Source::Default}},
        {"not a number", std::nullopt, nullptr, "nan", {1, Source::Default}},
    };
    for (const Case& test : cases) {
        // SCOPED_TRACE labels any failure with the case's name, since one test runs every case.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(DesktopScaleRule::choose(test.option, test.toolkitScale, test.fontResolution),
                  test.expected);
    }
}

}  // namespace
