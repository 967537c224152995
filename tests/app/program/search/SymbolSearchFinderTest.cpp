/*
 * Checks SymbolSearchFinder, which opens the search index lazily at the first query and answers
 * texts and results for a query in its configured languages. It opens the file again when the file
 * is replaced or written over, and puts personal symbols first among equal matches. When the index
 * cannot be read, queries find nothing and error() holds a single line that names the path.
 */
#include "program/search/SymbolSearchFinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/searchindex/SearchIndexFixture.h"

namespace {

// The finder's options for a given index path, with French as the only language.
SymbolSearchFinder::Options optionsFor(const std::string& path) {
    SymbolSearchFinder::Options options;
    options.indexPath = path;
    options.languages = {"fr"};
    return options;
}

}  // namespace

TEST(SymbolSearchFinder, MapsTheIndexAtTheFirstQuery) {
    const SearchIndexFixture fixture;
    SymbolSearchFinder finder(optionsFor(fixture.path()));
    // Construction alone does not open the index; the first query does.
    EXPECT_FALSE(finder.isOpen());
    EXPECT_EQ(finder.texts("flèche"), std::vector<std::string>{"→"});
    EXPECT_TRUE(finder.isOpen());
    // A new file put in its place, as a package's upgrade does, is opened.
    { std::ofstream(fixture.path() + ".new", std::ios::binary) << fixture.bytes(); }
    std::filesystem::rename(fixture.path() + ".new", fixture.path());
    EXPECT_EQ(finder.texts("presque"), std::vector<std::string>{"≈"});
    const auto results = finder.results("presque");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].codePoints, "U+2248");
    EXPECT_EQ(results[0].name, "presque égal");
    EXPECT_TRUE(finder.error().empty());
}

TEST(SymbolSearchFinder, PutsThePersonalOnesFirstAmongEqualsGivenBeforeOrAfterOpening) {
    const SearchIndexFixture fixture;
    // setPersonal is tried both on a closed finder and on an open one, and must order results the
    // same either way.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before" : "after");
        SymbolSearchFinder finder(optionsFor(fixture.path()));
        if (before) {
            finder.setPersonal({"⇒"});
        }
        ASSERT_FALSE(finder.texts("rightwards").empty());
        if (!before) {
            finder.setPersonal({"⇒"});
        }
        // Both arrows match rightwards equally, and the personal ⇒ moves ahead of →.
        EXPECT_EQ(finder.texts("rightwards"), (std::vector<std::string>{"⇒", "→"}));
    }
}

TEST(SymbolSearchFinder, FindsNothingAndSaysWhyOnceWhenTheIndexCannotBeRead) {
    const SearchIndexFixture fixture;
    // Only the first 100 bytes are kept, which is too short to be an index.
    fixture.rewrite(fixture.bytes().substr(0, 100));
    for (const std::string& path : {fixture.path(), std::string("/nonexistent/index")}) {
        SCOPED_TRACE(path);
        SymbolSearchFinder finder(optionsFor(path));
        // Nothing has tried to open the file yet, so there is no error.
        EXPECT_TRUE(finder.error().empty());
        EXPECT_TRUE(finder.texts("flèche").empty());
        EXPECT_FALSE(finder.isOpen());
        EXPECT_NE(finder.error().find("cannot read the search index \"" + path + "\": "),
                  std::string::npos)
            << finder.error();
        // The error is a single line.
        EXPECT_EQ(finder.error().find('\n'), std::string::npos);
        // A later query still finds nothing, and the error stays set.
        EXPECT_TRUE(finder.texts("presque").empty());
        EXPECT_FALSE(finder.error().empty());
    }
}

// A file written over in place shrinks under the mapping, and reading the mapping past its
// new end would end the process: the finder opens the file again first.
TEST(SymbolSearchFinder, OpensAgainAFileWrittenOverInPlace) {
    const SearchIndexFixture fixture;
    SymbolSearchFinder finder(optionsFor(fixture.path()));
    ASSERT_EQ(finder.texts("flèche"), std::vector<std::string>{"→"});
    // The file shrinks in place, so the next query must reopen it and report it as damaged;
    // writing the full bytes back clears the error and finds the arrow again.
    fixture.rewrite(fixture.bytes().substr(0, 100));
    EXPECT_TRUE(finder.texts("flèche").empty());
    EXPECT_NE(finder.error().find("damaged"), std::string::npos) << finder.error();
    fixture.rewrite(fixture.bytes());
    EXPECT_EQ(finder.texts("flèche"), std::vector<std::string>{"→"});
    EXPECT_TRUE(finder.error().empty()) << finder.error();
}
