/*
 * Runs CldrAnnotationFile over the CLDR fixture folder and over files written on the spot. read
 * must take the locale from the identity and keep annotations in file order. keywords must split a
 * value at bars, and inherits must spot the inheritance marker. Every failure must leave an error
 * on one line.
 */
#include "CldrAnnotationFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/searchindex/SearchIndexFixture.h"

namespace {

std::string fixture(const std::string& name) {
    return SearchIndexFixture::cldrFolder() + "/" + name;
}

}  // namespace

TEST(CldrAnnotationFile, ReadsTheLocaleFromTheIdentity) {
    const struct {
        const char* file;
        const char* locale;
    } cases[] = {{"annotations/fr.xml", "fr"},
                 {"annotations/de_CH.xml", "de_CH"},
                 {"annotations/sr_Latn.xml", "sr_Latn"},
                 {"annotationsDerived/en.xml", "en"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.file);
        std::string error;
        const auto file = CldrAnnotationFile::read(fixture(item.file), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->locale, item.locale);
    }
}

TEST(CldrAnnotationFile, ReadsKeywordsAndShortNamesInOrder) {
    std::string error;
    const auto file = CldrAnnotationFile::read(fixture("annotations/fr.xml"), error);
    ASSERT_TRUE(file) << error;
    // The first annotation holds the arrow's keywords, and the second holds its short name, which
    // read keeps whole as one value.
    ASSERT_EQ(file->annotations.size(), 6u);
    EXPECT_EQ(file->annotations[0].text, "→");
    EXPECT_FALSE(file->annotations[0].shortName);
    EXPECT_EQ(CldrAnnotationFile::keywords(file->annotations[0].value),
              (std::vector<std::string>{"droite", "flèche", "flèche vers la droite"}));
    EXPECT_TRUE(file->annotations[1].shortName);
    EXPECT_EQ(file->annotations[1].value, "flèche vers la droite");
}

TEST(CldrAnnotationFile, SplitsKeywordsAtBarsWithoutEmptyOnes) {
    const struct {
        const char* value;
        std::vector<std::string> keywords;
    } cases[] = {
        {"a | b", {"a", "b"}}, {"  single  ", {"single"}}, {"a || b |", {"a", "b"}}, {"", {}}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.value);
        EXPECT_EQ(CldrAnnotationFile::keywords(item.value), item.keywords);
    }
}

TEST(CldrAnnotationFile, KnowsTheValueThatInherits) {
    EXPECT_TRUE(CldrAnnotationFile::inherits("↑↑↑"));
    EXPECT_TRUE(CldrAnnotationFile::inherits(" ↑↑↑ "));
    EXPECT_FALSE(CldrAnnotationFile::inherits("↑"));
    // Only the whole trimmed value counts; the marker inside other words does not.
    EXPECT_FALSE(CldrAnnotationFile::inherits("flèche ↑↑↑"));
}

TEST(CldrAnnotationFile, RefusesAFileThatIsNotXmlWithOneLine) {
    const std::string path = std::filesystem::temp_directory_path() / "glyphboard-cldr-bad.xml";
    // The three contents fail in turn: an unclosed element, text that is not XML, and well-formed
    // XML whose missing identity leaves no language.
    for (const char* content : {"<ldml><identity><language type=\"fr\"/></identity><annotations>",
                                "not xml at all", "<ldml><annotations/></ldml>"}) {
        SCOPED_TRACE(content);
        std::ofstream(path, std::ios::trunc) << content;
        std::string error;
        EXPECT_FALSE(CldrAnnotationFile::read(path, error));
        EXPECT_FALSE(error.empty());
        // read trims the parser's message, so the error must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // With the file gone, read fails earlier, at opening.
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(CldrAnnotationFile::read(path, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}
