/*
 * Tests reading a plist that maps image names to four cap inset numbers: readFile keeps the entry
 * given as an array of four non-negative numbers and drops the others, logging a line that names
 * each dropped image. An unreadable file logs once and a missing file logs nothing, and both give
 * an empty table. Logging is captured by swapping NSLog's sink and restored afterwards.
 */
#include "uikit/ImageCapInsetsTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/NSLog.h"

namespace {

TEST(ImageCapInsetsTable, KeepsWellFormedEntriesAndReportsTheRest) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the path is held in a writable string; it
    // returns null on failure.
    std::string folder = std::filesystem::temp_directory_path() / "ImageCapInsetsTableTest-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/CapInsets.plist";
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Good</key><array><real>1.5</real><integer>2</integer><real>3</real>"
           "<real>0</real></array>"
           "<key>Short</key><array><real>1</real><real>2</real><real>3</real></array>"
           "<key>Negative</key><array><real>1</real><real>-2</real><real>3</real><real>4</real>"
           "</array>"
           "<key>Words</key><array><string>a</string><real>2</real><real>3</real><real>4</real>"
           "</array>"
           "<key>NotAnArray</key><real>8</real>"
           "</dict></plist>";
    std::string logged;
    const NSLogSink previous =
        NSLogSetSink([&](const std::string& line) { logged += line + "\n"; });
    const ImageCapInsetsTable table = ImageCapInsetsTable::readFile(path);
    // The old sink is put back before the checks so later tests log as before.
    NSLogSetSink(previous);

    EXPECT_EQ(table.count(), 1u);
    // An integer entry is read as a number like the reals; the values follow top, left, bottom,
    // right order.
    EXPECT_EQ(table.capInsetsForName("Good"), UIEdgeInsetsMake(1.5, 2, 3, 0));
    for (const char* name : {"Short", "Negative", "Words", "NotAnArray"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(table.capInsetsForName(name), std::nullopt);
        EXPECT_NE(logged.find(std::string("image ") + name), std::string::npos) << logged;
    }
    std::filesystem::remove_all(folder);
}

TEST(ImageCapInsetsTable, BrokenOrMissingFilesGiveAnEmptyTable) {
    std::string folder = std::filesystem::temp_directory_path() / "ImageCapInsetsTableTest-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    std::ofstream(folder + "/broken.plist") << "<plist><dict><key>A</key>";
    std::string logged;
    const NSLogSink previous =
        NSLogSetSink([&](const std::string& line) { logged += line + "\n"; });
    EXPECT_EQ(ImageCapInsetsTable::readFile(folder + "/broken.plist").count(), 0u);
    EXPECT_NE(logged.find("Cannot read the image cap insets"), std::string::npos) << logged;
    logged.clear();
    EXPECT_EQ(ImageCapInsetsTable::readFile(folder + "/missing.plist").count(), 0u);
    // A missing file gives an empty table with no log line, unlike a broken one.
    EXPECT_TRUE(logged.empty()) << logged;
    NSLogSetSink(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
