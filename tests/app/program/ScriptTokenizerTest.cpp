/*
 * Tests how ScriptTokenizer splits a line into tokens and marks quoted ones, how it reports
 * malformed quoted text, and which lines are blank or a comment.
 */
#include "program/ScriptTokenizer.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> texts(const ScriptTokenizer::Result& result) {
    std::vector<std::string> out;
    for (const auto& token : result.tokens) {
        out.push_back(token.text);
    }
    return out;
}
}  // namespace

TEST(ScriptTokenizer, SplitsWordsAndQuotedTextWithEscapes) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"tap 10 20", {"tap", "10", "20"}},
        {"  wait\t0.5  ", {"wait", "0.5"}},
        {"tapchar \"\"", {"tapchar", ""}},
        {"tapchar \"a b\" 2", {"tapchar", "a b", "2"}},
        {R"(pasteboard "say \"hi\"\\\n")", {"pasteboard", "say \"hi\"\\\n"}},
        {R"(tapchar "\u2139\uFE0E")", {"tapchar", "\u2139\uFE0E"}},
        {R"(tapchar "\U0001F004\uFE0E")", {"tapchar", "\U0001F004\uFE0E"}},
        {"tapchar \u2605", {"tapchar", "\u2605"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto result = ScriptTokenizer::tokenize(c.line);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(texts(result), c.words);
    }
    EXPECT_TRUE(ScriptTokenizer::tokenize("tapchar \"\"").tokens[1].quoted);
    EXPECT_FALSE(ScriptTokenizer::tokenize("tapchar x").tokens[1].quoted);
}

TEST(ScriptTokenizer, ReportsMalformedText) {
    const char* bad[] = {
        "tapchar \"open",          R"(tapchar "\q")",         R"(tapchar "\u12")",
        R"(tapchar "\uD800")",     R"(tapchar "\U00110000")", "tapchar \"a\"b",
        R"(tapchar "ends with \)",
    };
    // The lines fail for different reasons: an unclosed quote, an unknown escape, too few hex
    // digits, a lone surrogate, a code point past U+10FFFF, text after a closing quote, and a
    // trailing backslash.
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_NE(ScriptTokenizer::tokenize(line).error, "");
    }
}

TEST(ScriptTokenizer, SkipsBlankLinesAndComments) {
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment(""));
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment("   "));
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment("  # note"));
    // A # after a command does not make the line a comment.
    EXPECT_FALSE(ScriptTokenizer::isBlankOrComment("tapchar #"));
}
