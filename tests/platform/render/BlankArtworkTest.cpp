/*
 * Checks that a blank artwork takes its size from the width and height of an SVG's root element,
 * and that a file with no such size in points is refused with a reason.
 */
#include "render/BlankArtwork.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Attributes may come in any order, with spaces around the equals sign and a px unit; a comment
// holding an svg-like tag is not taken for the element, and a nested svg's own size is ignored.
TEST(BlankArtwork, TakesTheSizeTheRootElementDeclares) {
    const struct {
        const char* what;
        std::string svg;
        CGSize size;
    } cases[] = {
        {"plain numbers", "<svg width='24' height='20'/>", {24, 20}},
        {"pixels, after a declaration and a comment",
         "<?xml version=\"1.0\"?>\n<!-- <svgfont> -->\n<svg\n xmlns=\"x\" width = \"2.5px\"\n"
         " height=\"28\" viewBox=\"0 0 2 28\">",
         {2.5, 28}},
        {"a child with a size of its own",
         "<svg height='9' width='8'><svg width='1' height='1'/>",
         {8, 9}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::string error;
        const auto image = BlankArtwork::forSvg(item.svg, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->size(), item.size);
    }
}

// Only quoted plain or px numbers above zero and within a pack's image bound pass; the root
// element must be whole and lie near the file's start, which 5000 spaces push it past.
TEST(BlankArtwork, RefusesAFileWithoutASizeInPoints) {
    const struct {
        const char* what;
        std::string svg;
    } cases[] = {
        {"no svg element", "<html width='1' height='1'>"},
        {"a start tag cut off", "<svg width='24' height='20'"},
        {"no height", "<svg width='24'>"},
        {"a size in centimetres", "<svg width='2cm' height='1cm'>"},
        {"a size in percent", "<svg width='100%' height='100%'>"},
        {"no size at all", "<svg width='0' height='20'>"},
        {"a negative size", "<svg width='-4' height='20'>"},
        {"larger than a pack's image", "<svg width='1e9' height='20'>"},
        {"not a number", "<svg width='nan' height='20'>"},
        {"an unquoted value", "<svg width=24 height=20>"},
        {"the element beyond the head", std::string(5000, ' ') + "<svg width='1' height='1'>"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::string error;
        EXPECT_FALSE(BlankArtwork::forSvg(item.svg, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
