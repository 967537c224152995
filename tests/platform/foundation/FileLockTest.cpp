#include "foundation/FileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "TestFiles.h"

namespace {

// Another open of the lock file holds the lock, as another process would.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0600)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

std::string thisProgram() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A lock that another holds is waited for a while, and then given up with a line that
// names the holder; once it is free it is taken, and held until the object goes.
TEST(FileLockTest, WaitsABoundedTimeAndNamesTheHolder) {
    const TemporaryFolder folder("glyphboard-file-lock");
    const std::string path = folder.path() + "/store.plist.lock";
    std::string error;
    {
        const HeldLock other(path);
        ASSERT_TRUE(other.held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FileLock::acquire(path, &error, *FileOperations::system(),
                                       std::chrono::milliseconds(100)));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_NE(error.find("is locked by " + thisProgram() + " (process " +
                             std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::optional<FileLock> lock = FileLock::acquire(path, &error);
    ASSERT_TRUE(lock) << error;
    EXPECT_FALSE(HeldLock(path).held());
    lock.reset();
    EXPECT_TRUE(HeldLock(path).held());
}

}  // namespace
