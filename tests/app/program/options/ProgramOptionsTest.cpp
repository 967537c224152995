/*
 * Checks ProgramOptions::parse, which turns a list of arguments into options, or returns nothing
 * with a reason in error, and checks the usage text built from the option table. The cases cover
 * each option's values and ranges and the default keyboard size for each idiom. They also cover
 * options that must stand alone or need a partner, how --search gathers words, and whether the
 * usage table matches the options the parser takes.
 */
#include "program/options/ProgramOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

namespace {

// Joins the words with single spaces for SCOPED_TRACE; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

}  // namespace

TEST(ProgramOptions, ReadsEveryOptionOfBothModes) {
    std::string error;
    // A size may have a fraction: 500x300.5 reads as a width of 500 and a height of 300.5.
    const auto options = ProgramOptions::parse(
        {"--headless", "--script", "-", "--store", "/tmp/s.plist", "--idiom", "pad", "--size",
         "500x300.5", "--appearance", "dark", "--scale", "1.5"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->script, "-");
    EXPECT_EQ(options->store, "/tmp/s.plist");
    EXPECT_EQ(options->idiom, UIUserInterfaceIdiomPad);
    EXPECT_EQ(options->keyboardSize().width, 500);
    EXPECT_EQ(options->keyboardSize().height, 300.5);
    EXPECT_EQ(options->appearance, UIKeyboardAppearanceDark);
    EXPECT_EQ(options->scale, 1.5);
}

TEST(ProgramOptions, GivesEachIdiomItsOwnKeyboardSizeUnlessOneIsGiven) {
    struct Case {
        std::vector<std::string> arguments;
        CGFloat width;
        CGFloat height;
        bool window;
    } cases[] = {
        {{}, 375, 260, true},
        {{"--idiom", "phone"}, 375, 260, true},
        {{"--idiom", "pad"}, 768, 330, true},
        {{"--idiom", "pad", "--size", "1024x400"}, 1024, 400, true},
        {{"--headless", "--script", "run.gbs"}, 375, 260, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::string error;
        const auto options = ProgramOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->keyboardSize().width, c.width);
        EXPECT_EQ(options->keyboardSize().height, c.height);
        EXPECT_EQ(options->headless, !c.window);
        // With no --store or --scale given, both stay empty.
        EXPECT_FALSE(options->store);
        EXPECT_FALSE(options->scale);
    }
}

TEST(ProgramOptions, RefusesWhatItDoesNotUnderstandWithAReason) {
    // Each list must fail with a reason. They include missing or empty values, sizes that aren't
    // two positive numbers joined by x, scales of 0.5, 4 or "2x", and describe or search texts
    // that are empty, blank or hold invalid bytes. Limits of 0, 10001, -1 or "5x" fail, as do
    // --limit without --search, --headless and --script without each other, and single-dash long
    // options. So do --target and --via values the parser doesn't know, or pairs it refuses.
    const std::vector<std::string> cases[] = {
        {"--colour"},
        {"--store"},
        {"--store", ""},
        {"--idiom", "watch"},
        {"--size", "375"},
        {"--size", "375x"},
        {"--size", "0x260"},
        {"--size", "375x-1"},
        {"--size", "375x260x1"},
        {"--appearance", "blue"},
        {"--scale", "0.5"},
        {"--scale", "4"},
        {"--scale", "2x"},
        {"--describe"},
        {"--describe", ""},
        {"--describe", "a\xFF"},
        {"--describe", "\xED\xA0\x80"},
        {"--search"},
        {"--search", ""},
        {"--search", "  "},
        {"--search", "a\xFF"},
        {"--search", "arrow", "--limit", "0"},
        {"--search", "arrow", "--limit", "10001"},
        {"--search", "arrow", "--limit", "-1"},
        {"--search", "arrow", "--limit", "5x"},
        {"--limit", "5"},
        {"--headless"},
        {"--script", "run.gbs"},
        {"-x"},
        {"-help"},
        {"--target", "window"},
        {"--target"},
        {"--headless", "--script", "-", "--target", "focused"},
        {"--headless", "--script", "-", "--target", "clipboard"},
        {"--via"},
        {"--via", "wayland"},
        {"--via", "IBUS"},
        {"--via", "ibus", "--target", "field"},
        {"--via", "xtest", "--target", "clipboard"},
        {"--headless", "--script", "-", "--via", "ibus"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(joined(arguments));
        std::string error;
        EXPECT_FALSE(ProgramOptions::parse(arguments, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ProgramOptions, HelpAndVersionNeedNothingElse) {
    for (const char* option : {"--help", "--version", "-h", "-V"}) {
        SCOPED_TRACE(option);
        std::string error;
        // --headless without --script is refused elsewhere, yet with help or version the parse
        // succeeds.
        const auto options = ProgramOptions::parse({"--headless", option}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(options->help || options->version);
    }
    const std::string usage = ProgramOptions::usage();
    // The usage text must name every option, the target and via choices, and the key shortcuts
    // ctrl+d, ctrl+shift+c and ctrl+l.
    for (const char* listed :
         {"--store", "--idiom", "--size", "--appearance", "--scale", "--headless", "--script",
          "--describe", "--search", "--limit", "--target", "focused|field|clipboard", "--via",
          "xtest|ibus|virtual-keyboard", "ctrl+d", "ctrl+shift+c", "ctrl+l"}) {
        EXPECT_NE(usage.find(listed), std::string::npos) << listed;
    }
}

TEST(ProgramOptions, ListsEveryOptionItTakesInTheTableOfTheUsage) {
    // The manual page and the shell completion are checked against this table, so an
    // option that only the usage lines name would be missing from both.
    const std::string usage = ProgramOptions::usage();
    // The table runs from the "Options:" heading to the first blank line after it.
    const auto tableStart = usage.find("\nOptions:\n");
    ASSERT_NE(tableStart, std::string::npos);
    const auto tableEnd = usage.find("\n\n", tableStart + 1);
    std::istringstream table(usage.substr(tableStart, tableEnd - tableStart));
    std::set<std::string> listed;
    for (std::string line; std::getline(table, line);) {
        // A one-letter form comes first: "  -h, --help".
        if (line.size() > 6 && line.rfind("  -", 0) == 0 && line[3] != '-' &&
            line.compare(4, 2, ", ") == 0) {
            // Erasing four characters from position 2 turns "  -h, --help" into "  --help", so the
            // long name is gathered like any other.
            line.erase(2, 4);
        }
        if (line.rfind("  --", 0) == 0) {
            // Takes the long name up to the first space and drops any value or choices after it,
            // so "  --idiom compact|wide|phone|pad" gives "--idiom".
            listed.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    const std::set<std::string> taken = {"--target",  "--via",      "--headless", "--script",
                                         "--store",   "--idiom",    "--size",     "--appearance",
                                         "--scale",   "--describe", "--toggle",   "--help",
                                         "--version", "--search",   "--limit",    "--place"};
    // The listed set must equal the taken set, so an extra row fails as a missing one does.
    EXPECT_EQ(listed, taken);
    for (const std::string& option : taken) {
        SCOPED_TRACE(option);
        std::string error;
        // Each option given alone may fail, but never as an unknown option.
        ProgramOptions::parse({option}, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
    }
}

TEST(ProgramOptions, SearchTakesWordsAndALimitAndNeedsNothingElse) {
    std::string error;
    const auto options =
        ProgramOptions::parse({"--search", "fl\u00E8che droite", "--limit", "3"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->search, "fl\u00E8che droite");
    EXPECT_EQ(options->limit, 3u);
    const auto unlimited = ProgramOptions::parse({"--search", "arrow"}, error);
    ASSERT_TRUE(unlimited) << error;
    // Without --limit the limit stays empty.
    EXPECT_FALSE(unlimited->limit);
}

TEST(ProgramOptions, SearchTakesTheWordsAfterItThatAreNoOptions) {
    const struct {
        std::vector<std::string> arguments;
        const char* query;
        std::optional<std::size_t> limit;
    } cases[] = {
        {{"--search", "right", "arrow"}, "right arrow", std::nullopt},
        {{"--search", "right", "arrow", "--limit", "2"}, "right arrow", 2},
        {{"--limit", "2", "--search", "->", "-", "x"}, "-> - x", 2},
        {{"--search", "almost", "equal", "-h"}, "almost equal", std::nullopt},
    };
    // The words after --search are joined with single spaces until an option: --limit and -h end
    // the query, while "->" and a lone "-" count as words, and --limit may come before --search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::string error;
        const auto options = ProgramOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->search, c.query);
        EXPECT_EQ(options->limit, c.limit);
    }
    // A word that looks like an option is refused as one.
    std::string error;
    // "--limt" looks like an option, so it ends the query, and the parse fails with "--limt" named
    // in the error.
    EXPECT_FALSE(ProgramOptions::parse({"--search", "arrow", "--limt", "2"}, error));
    EXPECT_NE(error.find("--limt"), std::string::npos) << error;
}

TEST(ProgramOptions, DescribeTakesATextAndNeedsNothingElse) {
    std::string error;
    const auto options = ProgramOptions::parse({"--headless", "--describe", "\u2600\uFE0E"}, error);
    ASSERT_TRUE(options) << error;
    // The text keeps its variation selector as given.
    EXPECT_EQ(options->describe, "\u2600\uFE0E");
    // error is reused from the first parse, and the plain parse must still succeed with no
    // describe set.
    const auto plain = ProgramOptions::parse({}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->describe);
}

TEST(ProgramOptions, ReadsWhereTheKeysTypeAndWhetherTheAppearanceWasGiven) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<TypingTarget> target;
        bool appearanceGiven;
    } cases[] = {
        {{}, std::nullopt, false},
        {{"--target", "focused"}, TypingTarget::Focused, false},
        {{"--target", "field", "--appearance", "default"}, TypingTarget::Field, true},
        {{"--target", "clipboard", "--appearance", "light"}, TypingTarget::Clipboard, true},
        {{"--headless", "--script", "-", "--target", "field"}, TypingTarget::Field, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::string error;
        const auto options = ProgramOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->target, c.target);
        EXPECT_EQ(options->appearanceGiven, c.appearanceGiven);
    }
}

TEST(ProgramOptions, ReadsHowTheFocusedTargetTypes) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<TypingMethod> via;
    } cases[] = {
        {{}, std::nullopt},
        {{"--via", "xtest"}, TypingMethod::XTest},
        {{"--target", "focused", "--via", "ibus"}, TypingMethod::IBus},
        {{"--via", "virtual-keyboard", "--target", "focused"}, TypingMethod::VirtualKeyboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::string error;
        const auto options = ProgramOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->via, c.via);
    }
}

TEST(ProgramOptions, QuotesAnUnknownTargetOnOneLine) {
    std::string error;
    // The unknown target holds a newline, yet the error must stay on one line.
    EXPECT_FALSE(ProgramOptions::parse({"--target", "a\nb"}, error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(ProgramOptions, NamesTheLayoutsCompactAndWideAsWellAsByTheirDevices) {
    struct Case {
        const char* name;
        UIUserInterfaceIdiom idiom;
        CGFloat width;
    };
    // compact and wide name the same idioms as phone and pad, with the same default widths.
    const Case cases[] = {
        {"compact", UIUserInterfaceIdiomPhone, 375},
        {"wide", UIUserInterfaceIdiomPad, 768},
        {"phone", UIUserInterfaceIdiomPhone, 375},
        {"pad", UIUserInterfaceIdiomPad, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto options = ProgramOptions::parse({"--idiom", c.name}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->idiom, c.idiom);
        EXPECT_EQ(options->keyboardSize().width, c.width);
    }
}

TEST(ProgramOptions, TogglesOnlyTheKeyboardInAWindow) {
    std::string error;
    const auto toggle = ProgramOptions::parse({"--toggle"}, error);
    ASSERT_TRUE(toggle) << error;
    EXPECT_TRUE(toggle->toggle);
    // --toggle is refused with the headless mode, and the error names --toggle.
    EXPECT_FALSE(ProgramOptions::parse({"--toggle", "--headless", "--script", "-"}, error));
    EXPECT_NE(error.find("--toggle"), std::string::npos) << error;
}
