/*
 * Checks that ScriptTokenizer splits a script line into words and that a double-quoted word may
 * contain backslash escapes. Malformed text, bytes that are not UTF-8 and too many words all come
 * back as a non-empty error string instead of tokens. Each case calls the static tokenize or
 * isBlankOrComment and compares the word texts, the quoted flag or the error.
 */
#include "program/script/ScriptTokenizer.h"

#include <gtest/gtest.h>

namespace {
// Gathers each token's text in order, so that a whole line's words compare against one vector.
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
        // A pair of \u escapes names the one character beyond the basic plane.
        {R"(tapchar "\uD83C\uDC04\uFE0E")", {"tapchar", "\U0001F004\uFE0E"}},
        {R"(pasteboard "x\ud83c\udc04y")", {"pasteboard", "x\U0001F004y"}},
        {"tapchar \u2605", {"tapchar", "\u2605"}},
        {"", {}},
    };
    // Every good line must give an empty error, and SCOPED_TRACE names the line that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto result = ScriptTokenizer::tokenize(c.line);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(texts(result), c.words);
    }
    // Only a word written in quotes is marked quoted, which keeps an empty quoted word apart from
    // plain text.
    EXPECT_TRUE(ScriptTokenizer::tokenize("tapchar \"\"").tokens[1].quoted);
    EXPECT_FALSE(ScriptTokenizer::tokenize("tapchar x").tokens[1].quoted);
}

TEST(ScriptTokenizer, ReportsMalformedText) {
    const char* bad[] = {
        "tapchar \"open",
        R"(tapchar "\q")",
        R"(tapchar "\u12")",
        R"(tapchar "\uD800")",
        R"(tapchar "\U00110000")",
        "tapchar \"a\"b",
        R"(tapchar "ends with \)",
        // Half of a pair alone, however it is written.
        R"(tapchar "\uDC04")",
        R"(tapchar "\uD83C")",
        R"(tapchar "\uD83Cx")",
        R"(tapchar "\uD83C\u0041")",
        R"(tapchar "\uD83C\uD83C")",
        R"(tapchar "\U0000D800")",
        R"(tapchar "\uDC04\uD83C")",
        // Bytes that are not UTF-8, quoted or not; a surrogate's bytes included.
        "tapchar \xED\xA0\xBC",
        "pasteboard \"a\xFF\"",
        "tapchar \xC3",
        "print \x80",
    };
    // Only the presence of an error is checked here, not its wording.
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_NE(ScriptTokenizer::tokenize(line).error, "");
    }
}

TEST(ScriptTokenizer, NamesTheFirstByteThatIsNotUtf8) {
    // Bytes are counted from one: the seven letters of tapchar, the space, the quote, a and b come
    // first, so the 0xFF is byte 12.
    EXPECT_EQ(ScriptTokenizer::tokenize("tapchar \"ab\xFF\"").error,
              "the line is not valid UTF-8 (byte 12)");
}

TEST(ScriptTokenizer, SkipsBlankLinesAndComments) {
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment(""));
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment("   "));
    EXPECT_TRUE(ScriptTokenizer::isBlankOrComment("  # note"));
    // A # counts as a comment only when it is the first non-blank character of the line, not when
    // it follows a word.
    EXPECT_FALSE(ScriptTokenizer::isBlankOrComment("tapchar #"));
}

TEST(ScriptTokenizer, RefusesALineOfMoreWordsThanAnyCommandTakes) {
    std::string line = "print";
    // The command word plus kMostWords - 1 copies of " w" makes exactly kMostWords words, which is
    // still accepted.
    for (std::size_t i = 1; i < ScriptTokenizer::kMostWords; ++i) {
        line += " w";
    }
    EXPECT_EQ(ScriptTokenizer::tokenize(line).tokens.size(), ScriptTokenizer::kMostWords);
    // Millions of words are refused without being kept.
    std::string numbers;
    // A million words ask for far more than kMostWords, so the result must carry an error and no
    // tokens at all.
    for (int i = 0; i < 1'000'000; ++i) {
        numbers += "1 ";
    }
    const auto result = ScriptTokenizer::tokenize(numbers);
    EXPECT_NE(result.error, "");
    EXPECT_TRUE(result.tokens.empty());
}

TEST(ScriptTokenizer, AnUnknownEscapeOfSeveralBytesIsQuotedWhole) {
    // A backslash is followed by the three bytes of a star, and the message quotes the escape with
    // its backslash doubled and the star whole, not cut after its first byte.
    const auto result = ScriptTokenizer::tokenize("tapchar \"\\\u2605\"");
    EXPECT_EQ(result.error, "unknown escape \"\\\\\u2605\"");
}
