#include "program/startup/ProgramFontAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/ScopedEnvironment.h"

namespace {

// Whatever the answers depend on changes the key, and nothing else does.
TEST(ProgramFontAnswers, KeyChangesWithWhatTheAnswersDependOn) {
    const FontDescription font{"Sans", 22, false};
    const std::vector<std::string> texts = {"\u2211", "ab"};
    const std::string key = ProgramFontAnswers::key("1.0", font, texts);
    EXPECT_EQ(ProgramFontAnswers::key("1.0", font, texts), key);
    const struct Case {
        const char* name;
        std::string other;
    } cases[] = {
        {"version", ProgramFontAnswers::key("1.1", font, texts)},
        {"family", ProgramFontAnswers::key("1.0", {"Serif", 22, false}, texts)},
        {"size", ProgramFontAnswers::key("1.0", {"Sans", 36, false}, texts)},
        {"weight", ProgramFontAnswers::key("1.0", {"Sans", 22, true}, texts)},
        {"a text", ProgramFontAnswers::key("1.0", font, {"\u2211", "ac"})},
        {"texts split otherwise", ProgramFontAnswers::key("1.0", font, {"\u2211a", "b"})},
        {"one text fewer", ProgramFontAnswers::key("1.0", font, {"\u2211"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.other, key);
    }
}

// The font configuration's files are part of the key: another configuration file, fonts
// installed or removed, make the answers stale.
TEST(ProgramFontAnswers, KeyChangesWithTheFontConfiguration) {
    const FontDescription font{"Sans", 22, false};
    const std::string key = ProgramFontAnswers::key("1.0", font, {"a"});
    const ScopedEnvironment environment(
        std::map<std::string, std::string>{{"FONTCONFIG_FILE", "/nonexistent/fonts.conf"}});
    EXPECT_NE(ProgramFontAnswers::key("1.0", font, {"a"}), key);
}

// The shown catalogue asks the fonts about the punctuation section of the resources too, so
// its answers are kept with the rest.
TEST(ProgramFontAnswers, KeyboardTextsHoldTheCatalogueAndThePunctuation) {
    const std::vector<std::string> texts = ProgramFontAnswers::keyboardTexts({"\u2211", "ab"});
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "\u2211");
    EXPECT_EQ(texts[1], "ab");
    for (const char* punctuation : {"!", "\u00BF", "\u2030"}) {
        SCOPED_TRACE(punctuation);
        EXPECT_NE(std::find(texts.begin(), texts.end(), punctuation), texts.end());
    }
}

// Tests and people who turn the kept start-up files off get no answers read or kept.
TEST(ProgramFontAnswers, NoPathWhenKeptFilesAreTurnedOff) {
    {
        const ScopedEnvironment environment(
            {{"GLYPHBOARD_NO_FRAME_CACHE", "1"}, {"XDG_CACHE_HOME", "/c"}});
        EXPECT_EQ(ProgramFontAnswers::path(), "");
    }
    const ScopedEnvironment environment(
        {{"GLYPHBOARD_NO_FRAME_CACHE", ""}, {"XDG_CACHE_HOME", "/c"}});
    EXPECT_EQ(ProgramFontAnswers::path(), "/c/glyphboard/font-answers");
}

// Answers kept for the key are for its texts, but a file may say anything: only answers for
// exactly the texts (an empty one needs none) are taken.
TEST(ProgramFontAnswers, TakesAnswersForExactlyTheTexts) {
    using Answer = FontAnswersFile::Answer;
    const std::vector<std::string> texts = {"\u00AE", "\u2211", "", "\u00AE"};
    const struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool taken;
    } cases[] = {
        {"one for each", {{"\u00AE", 9, 15, true}, {"\u2211", 9, 15, true}}, true},
        {"one missing", {{"\u00AE", 9, 15, true}}, false},
        {"one more", {{"\u00AE", 9, 15, true}, {"\u2211", 9, 15, true}, {"x", 9, 15, true}}, false},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProgramFontAnswers::answersAreForTexts(c.answers, texts), c.taken);
    }
}

}  // namespace
