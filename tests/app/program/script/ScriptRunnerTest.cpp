/*
 * Tests ScriptRunner by running short text scripts against a HostSession and comparing what it
 * writes to its output and error streams. The fixture remakes the runner with every fresh session,
 * so each start begins with empty streams. Status 0 means the script ran to its end, 2 a bad line
 * and 3 a thing that is not on screen. An error line starts with the script's name and line
 * number. checkLine answers like runLine but must change nothing, except that print still writes.
 */
#include "program/script/ScriptRunner.h"

#include "app/program/session/HostSessionFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/program/session/SessionKeyboard.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/Utf8Validation.h"
#include "foundation/VirtualClock.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "program/session/HostSession.h"
#include "render/BitmapCanvas.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImage.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// The example scripts and their expected outputs lie in tests/app/scripts, reached from the
// resources folder of the source tree.
const std::string kScripts = std::string(GLYPHBOARD_SOURCE_RESOURCES) + "/../tests/app/scripts";

// Reads a whole file into a string; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A host session on a fresh store with a runner whose output the test reads.
class ScriptRunnerTest : public HostSessionFixture {
protected:
    // Each fresh session gets a new runner bound to it, with emptied streams, so output from an
    // earlier script never mixes in.
    void startFresh() override {
        HostSessionFixture::startFresh();
        out.str("");
        err.str("");
        runner = std::make_unique<ScriptRunner>(*session, out, err);
    }

    // The runner is dropped before the base class stops the session it was built on.
    void stop() override {
        runner.reset();
        HostSessionFixture::stop();
    }

    // Runs the text as a whole script and returns the runner's exit status.
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner->run(in);
    }

    MyKeyboardViewController& keyboard() { return *sessionKeyboard(*session); }

    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ScriptRunnerTest, TappingWwwTypesItOnceAndFrontsTheRecentlyUsedList) {
    // Section 11 must be scrolled into view first, because tapchar only finds keys that are on
    // screen.
    ASSERT_EQ(run("scrollto 11 0\n"
                  "tapchar www\n"
                  "print field\n"
                  "print history\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "field: \"www\"\nhistory: [\"www\"]\n");
    EXPECT_EQ(session->field().text(), "www");
    // The recently used list is also kept in the defaults store, under historyCharacterArray.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringArrayForKey("historyCharacterArray"),
              std::vector<std::string>{"www"});
}

TEST_F(ScriptRunnerTest, FragmentsAndVariationSelectorsAreTypedWhole) {
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"11", "\".com\"", ".com"},
        {"0", "\"\\u2139\\uFE0E\"", "\u2139\uFE0E"},
    };
    for (const auto& [section, word, typed] : cases) {
        SCOPED_TRACE(typed);
        session->field().clearText();
        ASSERT_EQ(run(std::string("scrollto ") + section + " 0\ntapchar " + word + "\n"), 0)
            << err.str();
        EXPECT_EQ(session->field().text(), typed);
        // The whole text, not its first character, goes to the front of the recently used list.
        EXPECT_EQ(keyboard().lists().recents().front(), typed);
    }
}

TEST_F(ScriptRunnerTest, SectionsInTheNormalModeFollowTheCatalogueAsShown) {
    ASSERT_EQ(run("print mode\nprint sections\n"), 0) << err.str();
    const auto& catalogue = keyboard().catalogue().shown().sections();
    // The normal mode shows 12 sections, and print sections lists each one's key count in order.
    ASSERT_EQ(catalogue.size(), 12u);
    std::string counts;
    for (const auto& section : catalogue) {
        counts += (counts.empty() ? "" : ", ") + std::to_string(section.size());
    }
    EXPECT_EQ(out.str(), "mode: \"NORMAL\"\nsections: [" + counts + "]\n");
}

TEST_F(ScriptRunnerTest, TheIndexStripJumpsToTheLettersSection) {
    const auto& titles = *keyboard().catalogue().shown().titles();
    const auto title = std::find(titles.begin(), titles.end(), "A");
    ASSERT_NE(title, titles.end());
    // An index title maps to a section through sectionIndexLookup, so the test finds the section
    // that tapping "A" should reach.
    const long section =
        keyboard().catalogue().shown().sectionIndexLookup()[title - titles.begin()];
    // The half-second wait lets the scroll finish before the grid's offset is read.
    ASSERT_EQ(run("tapindex A\nwait 0.5\n"), 0) << err.str();

    UICollectionView& grid = *keyboard().characterCollectionView();
    const auto first = grid.layoutAttributesForItemAtIndexPath({section, 0});
    ASSERT_TRUE(first);
    EXPECT_GT(grid.contentOffset().y, 0);
    // The section's first key stands in the top row of what the grid shows.
    EXPECT_GE(CGRectGetMinY(first->frame()), grid.contentOffset().y - 1);
    EXPECT_LT(CGRectGetMinY(first->frame()), grid.contentOffset().y + first->frame().size.height);
}

TEST_F(ScriptRunnerTest, KeySizesAreTheKeyboardsAnswers) {
    ASSERT_EQ(run("print keysize 0 0\n"), 0) << err.str();
    // Section 0, item 0 is the ® key, and its size is printed as width then height.
    EXPECT_EQ(keyboard().catalogue().masterCharacterArray()[0][0], "\u00AE");
    EXPECT_EQ(out.str(), "keysize: [32, 40]\n");
}

// Each line is wrong in its command, word count, quoting, range or named thing. Each must stop the
// script with status 2.
TEST_F(ScriptRunnerTest, ABadLineStopsTheScriptWithItsNumber) {
    const char* cases[] = {
        "tap 1",       "jump",         "tapchar \"open", "wait -1",         "hold 1 2",
        "print sky",   "tapkey okKey", "scrollto 99 0",  "print keysize 0", "appearance blue",
        "tapchar x 0", "resize 0 100", "down 1 y",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        out.str("");
        err.str("");
        EXPECT_EQ(run(std::string("# a comment\n\n") + line + "\nprint field\n"), 2);
        EXPECT_EQ(err.str().rfind("script:3: ", 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(ScriptRunnerTest, HalfACharacterIsABadLineWithOneClearErrorLine) {
    // Surrogate halves written as escapes, raw surrogate bytes and a stray byte are all half a
    // character.
    const char* cases[] = {R"(pasteboard "\uD800")", R"(tapchar "x\uDC04")",
                           "pasteboard \"\xED\xA0\x80\"", "print \xFF"};
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        out.str("");
        err.str("");
        UIPasteboard::generalPasteboard().setString("kept");
        EXPECT_EQ(run(std::string(line) + "\nprint field\n"), 2);
        EXPECT_EQ(out.str(), "");
        const std::string error = err.str();
        EXPECT_EQ(error.rfind("script:1: ", 0), 0u) << error;
        // The error is a single line of valid UTF-8, even when it quotes the bad input.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(Utf8Validation::firstInvalidByte(error), std::nullopt) << error;
        // The pasteboard still holds "kept", so the rejected pasteboard line changed nothing.
        EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "kept");
    }
    UIPasteboard::generalPasteboard().setString(std::nullopt);
}

TEST_F(ScriptRunnerTest, ACheckedLineAnswersAsWhenRunButChangesNothing) {
    const std::string shot = folder_ + "/checked.png";
    struct Case {
        std::string line;
        int status;
    };
    const Case cases[] = {
        {"tapchar \u00AE", 0},
        {"holdchar \u00AE 2", 0},
        {"tapkey favoritesKey", 0},
        {"downkey backKey", 0},
        {"tap 100 100", 0},
        {"hold 100 100 3", 0},
        {"move 10 10", 0},
        {"up", 0},
        {"cancel", 0},
        {"wait 2", 0},
        {"hover 100 100", 0},
        {"hoverchar \u00AE", 0},
        {"tapindex A", 0},
        {"scrollto 3 200", 0},
        {"appear", 0},
        {"disappear", 0},
        {"restart", 0},
        {"resign", 0},
        {"appearance dark", 0},
        {"resize 500 300", 0},
        {"pasteboard changed", 0},
        {"screenshot \"" + shot + "\"", 0},
        {"print mode", 0},
        {"wait -1", 2},
        {"appearance purple", 2},
        {"resize 0 300", 2},
        {"scrollto 99 0", 2},
        {"tapchar \"\\u0001\"", 3},
        {"tapindex Z", 3},
        {"jump", 2},
    };
    UIPasteboard::generalPasteboard().setString("kept");
    // Offset, size and clock time are taken before checking, so every effect a checked line could
    // have can be compared afterwards.
    const CGPoint offset = sessionKeyboard(*session)->characterCollectionView()->contentOffset();
    const CGSize size = session->keyboardSize();
    const double now = NSRunLoop::mainRunLoop().currentTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line number 1 is only used to label any error; the status matches what running the
        // line would return.
        EXPECT_EQ(runner->checkLine(c.line, 1), c.status);
    }
    EXPECT_EQ(session->field().text(), "");
    EXPECT_EQ(sessionKeyboard(*session)->keyboardState(), KeyboardMode::NORMAL);
    EXPECT_EQ(sessionKeyboard(*session)->characterCollectionView()->contentOffset(), offset);
    EXPECT_EQ(session->keyboardSize(), size);
    EXPECT_TRUE(session->showsKeyboard());
    EXPECT_EQ(NSRunLoop::mainRunLoop().currentTime(), now);
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "kept");
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The one checked print still writes its answer; nothing else reached the output.
    EXPECT_EQ(out.str(), "mode: \"NORMAL\"\n");
    UIPasteboard::generalPasteboard().setString(std::nullopt);

    // Run, the first line does what it says.
    EXPECT_EQ(runner->runLine("tapchar \u00AE", 1), 0);
    EXPECT_EQ(session->field().text(), "\u00AE");
}

TEST_F(ScriptRunnerTest, WhatIsNotOnScreenStopsTheScriptWithStatusThree) {
    const char* cases[] = {"tapchar \"\\u0001\"", "tapchar \u00AE 2", "tapindex Z",
                           "tapkey okButton"};
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        err.str("");
        EXPECT_EQ(run(std::string("print field\n") + line + "\n"), 3);
        EXPECT_EQ(err.str().rfind("script:2: ", 0), 0u) << err.str();
    }
}

TEST_F(ScriptRunnerTest, AScreenshotShowsTheKeys) {
    const std::string path = folder_ + "/shot.png";
    ASSERT_EQ(run("screenshot \"" + path + "\"\n"), 0) << err.str();
    const auto image = UIImage::imageWithContentsOfFile(path);
    ASSERT_NE(image, nullptr);
    const CGRect window = session->window()->bounds();
    // Image size times its scale must equal the window's bounds, so the shot covers the whole
    // window at one pixel per point.
    EXPECT_EQ(image->size().width * image->scale(), window.size.width);
    EXPECT_EQ(image->size().height * image->scale(), window.size.height);

    BitmapCanvas canvas(window.size, 1, true);
    image->drawInContext(canvas.context(), window, nullptr);
    // Keys, their symbols and the background between them: many colours, not one.
    std::set<std::tuple<int, int, int>> colours;
    const CGPoint origin = session->keyboardOrigin();
    // Every second pixel is sampled, from the keyboard's top edge down, so only the keyboard's
    // area is counted.
    for (int y = static_cast<int>(origin.y); y < canvas.pixelHeight(); y += 2) {
        for (int x = 0; x < canvas.pixelWidth(); x += 2) {
            const auto pixel = canvas.pixelAt(x, y);
            colours.insert({pixel.red, pixel.green, pixel.blue});
        }
    }
    // More than ten distinct colours show that keys and symbols were drawn, not a single fill.
    EXPECT_GT(colours.size(), 10u);
}

TEST_F(ScriptRunnerTest, TheScriptsRunToTheirEndWithTheOutputBesideThem) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() == ".gbs") {
            scripts.push_back(entry.path());
        }
    }
    ASSERT_FALSE(scripts.empty()) << kScripts;
    // Sorting gives a fixed order for scripts read from a directory listing.
    std::sort(scripts.begin(), scripts.end());
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        // Every script starts on a fresh store and session, and its output must match the .out
        // file of the same name exactly.
        startFresh();
        std::ifstream in(script);
        EXPECT_EQ(runner->run(in), 0) << err.str();
        auto expected = script;
        expected.replace_extension(".out");
        EXPECT_EQ(out.str(), readFile(expected.string()));
    }
}

}  // namespace

TEST_F(ScriptRunnerTest, ErrorLinesNameTheScriptAndQuoteItsWordsBoundedAndEscaped) {
    // A runner given a script name uses it in place of "script" at the start of each error line.
    ScriptRunner named(*session, out, err, "tests/typing.gbs");
    const std::string huge(10'000'000, 'x');
    // GCC 12 wrongly warns that putting a literal in front of a string may copy overlapping
    // memory; later releases of the compiler no longer do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    const struct Case {
        const char* name;
        std::string line;
        std::string error;
    } cases[] = {
        {"a line break in a word", "tapkey \"a\\nb\"", "no key is named \"a\\nb\""},
        {"a terminal escape", "appearance \x1B[2J", "not \"\\u001B[2J\""},
        {"an unknown command", "jump\t\"\x7F\"", "unknown command \"jump\""},
        {"ten megabytes of one word", "tapkey " + huge, "\"" + huge.substr(0, 200) + "\"\u2026"},
        {"ten megabytes of words",
         "tap" + std::string(5'000'000, ' ') +
             "1 2 3 4 5 6 7 8 9 10 11 "
             "12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32",
         "at most 32 words"},
    };
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        // Every case fails as a bad line, labelled with the line number 7 given here.
        EXPECT_EQ(named.runLine(c.line, 7), 2);
        const std::string error = err.str();
        EXPECT_EQ(error.rfind("tests/typing.gbs:7: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
        // The error stays under 400 bytes. A huge word is cut to its first 200 characters and
        // marked with an ellipsis, and a huge count of words is refused before all of them are
        // quoted.
        EXPECT_LT(error.size(), 400u);
        EXPECT_EQ(Utf8Validation::firstInvalidByte(error), std::nullopt);
    }
}

TEST_F(ScriptRunnerTest, SecondsRunFromNoneToOneDay) {
    // Every seconds value outside 0 to 86400, including NaN and values written with exponents, is
    // refused for wait, hold and holdchar alike.
    const char* bad[] = {"wait 86400.5", "wait 1e10",      "wait -0.1",
                         "wait nan",     "hold 10 10 3e6", "holdchar x 1e300"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        err.str("");
        EXPECT_EQ(run(std::string(line) + "\n"), 2);
        EXPECT_NE(err.str().find("from 0 to 86400"), std::string::npos) << err.str();
    }
    // None of the refused waits moved the clock, which still stands at 0.
    EXPECT_EQ(NSRunLoop::mainRunLoop().currentTime(), 0);
    ASSERT_EQ(run("wait 0\nwait 600\nprint time\n"), 0) << err.str();
    // A wait of 0 is allowed, and 600 seconds of waiting shows as time 600.
    EXPECT_EQ(out.str(), "time: 600\n");
}

TEST_F(ScriptRunnerTest, AWaitPastTheClocksEndIsABadLineNotAWaitForNothing) {
    auto clock = std::make_unique<VirtualClock>();
    // The clock is set one second before its last value, so a two-second wait would run past its
    // end.
    clock->setNowNanoseconds(kNSNanosecondsMax - 1'000'000'000);
    NSRunLoop::resetMainRunLoop(std::move(clock));
    EXPECT_EQ(runner->runLine("wait 2", 1), 2);
    EXPECT_NE(err.str().find("clock"), std::string::npos) << err.str();
    // The refused wait leaves the clock where it was set.
    EXPECT_EQ(NSRunLoop::mainRunLoop().nowNanoseconds(), kNSNanosecondsMax - 1'000'000'000);
}

TEST_F(ScriptRunnerTest, SearchShowsFoundKeysThatTypeAndLeavesForTheCatalogue) {
    // Without a search finder the search command finds nothing on screen and stops with status 3.
    ASSERT_EQ(run("search arrow\n"), 3);
    EXPECT_NE(err.str().find("the keyboard has no search"), std::string::npos) << err.str();
    // The finder returns two arrows for "arrow" and no results for anything else.
    session->setSearchFinder([](const std::string& query) {
        return query == "arrow" ? std::vector<std::string>{"\u2192", "\u21D2"}
                                : std::vector<std::string>{};
    });
    err.str("");
    // What search shows is on screen for the very next command: no wait is needed.
    ASSERT_EQ(run("search arrow\n"
                  "print mode\n"
                  "print search\n"
                  "print label\n"
                  "tapchar \u21D2\n"
                  "print field\n"
                  "search \"\"\n"
                  "print mode\n"
                  "print search\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(),
              "mode: \"SEARCH\"\n"
              "search: {\"query\": \"arrow\", \"results\": [\"\u2192\", \"\u21D2\"]}\n"
              "label: {\"text\": \"arrow\", \"alpha\": 1}\n"
              "field: \"\u21D2\"\n"
              "mode: \"NORMAL\"\n"
              "search: {\"query\": \"\", \"results\": []}\n");
}

TEST_F(ScriptRunnerTest, TheBlocksAreOnScreenForTheNextCommandAndTheirKeysType) {
    // No wait between the tap and what follows: the grid is laid out after every command.
    ASSERT_EQ(run("tapkey browseKey\n"
                  "print mode\n"
                  "print label\n"
                  "tapchar A\n"
                  "print field\n"
                  "tapkey browseKey\n"
                  "print mode\n"),
              0)
        << err.str();
    // browseKey switches to BROWSE mode, with the label naming the shown block, and tapping it
    // again goes back to NORMAL.
    EXPECT_EQ(out.str(),
              "mode: \"BROWSE\"\n"
              "label: {\"text\": \"Basic Latin\", \"alpha\": 1}\n"
              "field: \"A\"\n"
              "mode: \"NORMAL\"\n");
}

TEST_F(ScriptRunnerTest, ASecondaryClickShowsAKeysDetailsWhoseRelatedKeysType) {
    ASSERT_EQ(run("tapkey browseKey\n"
                  "detailschar A\n"
                  "print details\n"
                  "tapchar \u00C0\n"
                  "print field\n"
                  "tapkey detailsCloseKey\n"
                  "print details\n"),
              0)
        << err.str();
    // Details list the character's name, code points, facts and related characters; each related
    // character is a key that types. After detailsCloseKey, print details gives null.
    EXPECT_EQ(out.str(),
              "details: {\"text\": \"A\", \"name\": \"Latin capital letter A\", "
              "\"codepoints\": \"U+0041\", \"facts\": [\"Category: Uppercase Letter\", "
              "\"Block: Basic Latin\", \"Script: Latin\"], \"related\": [\"\u00C0\", "
              "\"\u00C1\", \"\u00C2\", \"\u00C3\", \"\u00C4\", \"\u00C5\", "
              "\"\u0100\"]}\n"
              "field: \"\u00C0\"\n"
              "details: null\n");
    // The close key is not on screen once the details are closed (exit status 3).
    EXPECT_EQ(run("tapkey detailsCloseKey\n"), 3);
}
