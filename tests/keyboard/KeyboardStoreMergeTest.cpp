#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "keyboard/KeyboardTestFixture.h"
#include "platform/foundation/ListOrder.h"

namespace {

class KeyboardStoreMergeTest : public KeyboardTestFixture {};

// Two keyboards on one store (two panels, or a panel and a script) add favourites at the
// same time, each waiting for its save after every one so that the saves interleave: the
// store ends with all of them, each keyboard's in the order it added them.
TEST_F(KeyboardStoreMergeTest, TwoKeyboardsAddingFavouritesAtOnceKeepBothKeyboardsFavourites) {
    start();
    constexpr int kEach = 120;
    std::vector<pid_t> children;
    for (const char* prefix : {"\u2190", "\u2192"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (const std::string& favourite : numberedEntries(prefix, kEach)) {
                keyboard()->lists().addFavorite(favourite);
                if (!store().flush()) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    restart();
    const std::vector<std::string> kept = keyboard()->lists().favorites();
    std::printf("each of two keyboards added %d favourites; %zu kept\n", kEach, kept.size());
    EXPECT_EQ(kept.size(), 2u * kEach);
    EXPECT_TRUE(holdsInOrder(kept, numberedEntries("\u2190", kEach)));
    EXPECT_TRUE(holdsInOrder(kept, numberedEntries("\u2192", kEach)));
}

}  // namespace
