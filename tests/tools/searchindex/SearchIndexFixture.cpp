/*
 * Builds the test index: it makes a fresh folder with mkdtemp and feeds kNames and the CLDR
 * fixture to SearchIndexBuilder. It keeps the written bytes and saves them as SymbolSearch.index
 * in that folder. rewrite can replace that file later, and the destructor removes the whole
 * folder, so the file lives only as long as its fixture.
 */
#include "tools/searchindex/SearchIndexFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "SearchIndexBuilder.h"

namespace {

// The characters that the fixture's names cover: those the annotations name, and others
// beside them for the ranking and the algorithmic names.
constexpr std::pair<char32_t, const char*> kNames[] = {
    {U'#', "NUMBER SIGN"},
    {U'_', "LOW LINE"},
    {U'a', "LATIN SMALL LETTER A"},
    {0x20E3, "COMBINING ENCLOSING KEYCAP"},
    {0x2192, "RIGHTWARDS ARROW"},
    {0x21D2, "RIGHTWARDS DOUBLE ARROW"},
    {0x2248, "ALMOST EQUAL TO"},
    {0x2249, "NOT ALMOST EQUAL TO"},
    {0x2605, "BLACK STAR"},
    {0x2606, "WHITE STAR"},
    {0x2619, "REVERSED ROTATED FLORAL HEART BULLET"},
    {0x4E00, "CJK UNIFIED IDEOGRAPH-4E00"},
    {0x4E01, "CJK UNIFIED IDEOGRAPH-4E01"},
    {0x1F1EB, "REGIONAL INDICATOR SYMBOL LETTER F"},
    {0x1F1F7, "REGIONAL INDICATOR SYMBOL LETTER R"},
};

}  // namespace

SearchIndexFixture::SearchIndexFixture() {
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-index-XXXXXX";
    // mkdtemp fills in the trailing XXXXXX inside the buffer itself, which is why pattern is
    // passed as writable data and then kept as the folder.
    if (::mkdtemp(pattern.data())) {
        folder_ = pattern;
    }
    path_ = folder_ + "/SymbolSearch.index";
    SearchIndexBuilder builder;
    for (const auto& [codePoint, name] : kNames) {
        builder.addUnicodeName(codePoint, name);
    }
    std::string error;
    EXPECT_TRUE(builder.addCldr(cldrFolder(), error)) << error;
    bytes_ = builder.write();
    rewrite(bytes_);
}

SearchIndexFixture::~SearchIndexFixture() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void SearchIndexFixture::rewrite(const std::string& bytes) const {
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SearchIndexFixture::cldrFolder() {
    // GLYPHBOARD_TEST_FIXTURES must be a string literal, so that the two literals join into one.
    return GLYPHBOARD_TEST_FIXTURES "/cldr/common";
}
