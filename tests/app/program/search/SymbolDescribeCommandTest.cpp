#include "program/search/SymbolDescribeCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/unicodedata/SymbolDetailsIndex.h"
#include "unicodedata/SearchIndexFormat.h"
#include "unicodedata/SymbolDescription.h"

namespace {

using Lines = std::vector<std::string>;

// What one run of the command gave: the printed lines, the text of the error stream and the
// returned status.
struct Described {
    Lines lines;
    std::string errors;
    int status;
};

Described describe(const std::string& text, const std::string& indexPath, const char* language) {
    std::ostringstream out;
    std::ostringstream errors;
    // The environment lookup answers only LANGUAGE, with the case's language; any other variable
    // reads as unset through nullptr.
    const int status = SymbolDescribeCommand::run(
        {text,
         [language](const char* variable) {
             return std::string(variable) == "LANGUAGE" ? language : nullptr;
         },
         indexPath},
        out, errors);
    Lines lines;
    std::istringstream read(out.str());
    // getline drops each newline, so there is one entry for each printed line.
    for (std::string line; std::getline(read, line);) {
        lines.push_back(line);
    }
    return {lines, errors.str(), status};
}

// The lines that --describe always printed come first, as they were.
Lines withTheNames(const std::string& text, const Lines& fields) {
    // The names come first and the case's fields are appended after them.
    Lines lines = SymbolDescription(text).lines();
    lines.insert(lines.end(), fields.begin(), fields.end());
    return lines;
}

TEST(SymbolDescribeCommand, PrintsTheNamesThenOneFieldALine) {
    // The index whose path each run is given.
    const SymbolDetailsIndex index;
    const struct {
        const char* text;
        const char* language;
        Lines fields;
    } cases[] = {
        {"≈",
         "fr",
         {"Name: presque égal", "Code points: U+2248", "Category: U+2248 Math Symbol",
          "Block: U+2248 Mathematical Operators", "Script: U+2248 Common",
          "Keywords: approximation, egal, environ, presque", "Related: ≉"}},
        {"½",
         "en",
         {"Name: Vulgar fraction one half", "Code points: U+00BD", "Category: U+00BD Other Number",
          "Block: U+00BD Latin-1 Supplement", "Script: U+00BD Common",
          "Decomposition: U+00BD Fraction U+0031 U+2044 U+0032 1⁄2", "Keywords:", "Related:"}},
        {"👍🏽",
         "en",
         {"Name: thumbs up: medium skin tone", "Code points: U+1F44D U+1F3FD",
          "Category: U+1F44D Other Symbol", "Category: U+1F3FD Modifier Symbol",
          "Block: U+1F44D Miscellaneous Symbols and Pictographs",
          "Block: U+1F3FD Miscellaneous Symbols and Pictographs", "Script: U+1F44D Common",
          "Script: U+1F3FD Common", "Keywords: 1, hand, medium, skin, thumb, thumbs, tone, up",
          "Related: 👍 👍🏻 👍🏿 👎"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each character with several code points, such as the thumb with its skin tone, gets one
        // Category, Block and Script line for each code point.
        const Described run = describe(c.text, index.path(), c.language);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.lines, withTheNames(c.text, c.fields));
    }
}

// The index with each section's first word's text pointing outside the file: it opens, and
// reading the keywords finds the damage.
std::string withDamagedWords(const std::string& path) {
    // The whole index file is read into memory as raw bytes.
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SearchIndexFormat::Header header;
    // Records are copied out with memcpy rather than cast in place, since bytes held in a string
    // carry no alignment for these structs.
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::uint32_t s = 0; s < header.sectionCount; ++s) {
        SearchIndexFormat::Section section;
        // Section s lies at sectionsOffset + s * sizeof(Section); the second section, for example,
        // starts sizeof(Section) bytes after the first.
        std::memcpy(&section, bytes.data() + header.sectionsOffset + s * sizeof section,
                    sizeof section);
        SearchIndexFormat::Word word;
        std::memcpy(&word, bytes.data() + section.wordsOffset, sizeof word);
        // Only the first word of each section changes, and its text offset now points far past the
        // end of the file.
        word.text.offset = 0xFFFFFF00u;
        std::memcpy(bytes.data() + section.wordsOffset, &word, sizeof word);
    }
    const std::string damaged = path + ".words";
    // The damaged copy is written beside the original under a new name, so the original index
    // stays whole for the other runs.
    std::ofstream(damaged, std::ios::binary) << bytes;
    return damaged;
}

TEST(SymbolDescribeCommand, SaysInOneLineThatTheIndexCannotBeReadAndPrintsTheRest) {
    const SymbolDetailsIndex index;
    const std::string notAnIndex = index.path() + ".damaged";
    // A file that starts with the expected tag but holds nothing after it.
    std::ofstream(notAnIndex, std::ios::binary) << "GBSEARCH but nothing else";
    // Three ways to fail: a file too short to be an index, an index whose word texts point outside
    // it, and a file that does not exist.
    for (const std::string& path :
         {notAnIndex, withDamagedWords(index.path()), index.path() + ".missing"}) {
        SCOPED_TRACE(path);
        const Described run = describe("≉", path, "fr");
        EXPECT_EQ(run.status, SymbolDescribeCommand::kIndexUnreadable);
        // rfind with position 0 can only match at the start, so this checks a prefix.
        EXPECT_EQ(run.errors.rfind("glyphboard: cannot read the search index ", 0), 0u)
            << run.errors;
        // Exactly one newline means the failure is reported in a single line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(
            run.lines,
            withTheNames("≉", {"Name: Not almost equal to", "Code points: U+2249",
                               "Category: U+2249 Math Symbol",
                               "Block: U+2249 Mathematical Operators", "Script: U+2249 Common",
                               "Decomposition: U+2249 Canonical U+2248 U+0338 \u2248\u0338",
                               "Keywords:", "Related: ≈"}));
    }
}

}  // namespace
