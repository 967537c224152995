#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// The programs the tests start compare, click and read what their windows draw live: none
// of them may show a picture kept by an earlier start, nor leave one in the person's cache
// folder. The test of the kept picture itself starts its program without this variable.
class FrameCacheOffEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("GLYPHBOARD_NO_FRAME_CACHE", "1", 1); }
};

::testing::Environment* const frameCacheOffEnvironment =
    ::testing::AddGlobalTestEnvironment(new FrameCacheOffEnvironment);

}  // namespace
