#include "foundation/CacheFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "platform/foundation/UnblockedPipe.h"

namespace {

// The seal holds for the bytes it was made for, in parts or whole, and for no bytes a
// flipped bit changed.
TEST(CacheFileTest, ASealHoldsForItsBytesAlone) {
    const std::string body = "glyphboard frame 2\n" + std::string(1000, '\x7f');
    const std::string sealed = body + CacheFile::sealOf({body.substr(0, 19), body.substr(19)});
    std::string_view bytes = sealed;
    ASSERT_TRUE(CacheFile::takeSeal(bytes));
    EXPECT_EQ(bytes, body);
    for (const std::size_t at : {std::size_t{0}, std::size_t{500}, sealed.size() - 1}) {
        SCOPED_TRACE(at);
        std::string flipped = sealed;
        flipped[at] ^= 0x08;
        std::string_view view = flipped;
        EXPECT_FALSE(CacheFile::takeSeal(view));
        EXPECT_EQ(view.size(), flipped.size());
    }
    std::string_view tooShort = "abc";
    EXPECT_FALSE(CacheFile::takeSeal(tooShort));
}

// What another user could put in the cache folder is read at every start: the folders it
// makes are the user's alone, whatever the umask says.
TEST(CacheFileTest, MakesItsFoldersPrivate) {
    const TemporaryFolder folder("glyphboard-cache-file");
    const mode_t before = ::umask(0);
    std::string error;
    const bool written = CacheFile::writeWhole(folder.path() + "/a/b/file", "bytes", error);
    ::umask(before);
    ASSERT_TRUE(written) << error;
    for (const char* made : {"/a", "/a/b"}) {
        SCOPED_TRACE(made);
        struct stat status {};
        ASSERT_EQ(::stat((folder.path() + made).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700U);
    }
}

// A named pipe in a file's place is no file, and no read waits for a writer to come.
TEST(CacheFileTest, ReadsNothingFromANamedPipeAndWaitsForNone) {
    const TemporaryFolder folder("glyphboard-cache-file");
    UnblockedPipe pipe(folder.path() + "/last-frame");
    ASSERT_TRUE(pipe.made());
    EXPECT_TRUE(pipe.returnsAtOnce([&] {
        std::string bytes;
        int error = 0;
        EXPECT_FALSE(CacheFile::readWhole(folder.path() + "/last-frame", 1024, bytes, error));
        EXPECT_EQ(CacheFile::errorText(error), "not a regular file");
    }));
    std::string bytes;
    int error = 0;
    EXPECT_FALSE(CacheFile::readWhole(folder.path(), 1024, bytes, error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(pipe.returnsAtOnce(
        [&] { EXPECT_FALSE(CacheFile::readHead(folder.path() + "/last-frame", 16)); }));
}

}  // namespace
