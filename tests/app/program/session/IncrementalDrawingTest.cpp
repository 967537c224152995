// The window draws each frame of the keyboard from what changed and from kept pictures; every
// such frame must equal the same frame drawn from nothing.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/session/HostSessionFixture.h"
#include "program/script/ScriptRunner.h"
#include "render/BitmapCanvas.h"
#include "uikit/CARenderer.h"

namespace {

class IncrementalDrawingTest : public HostSessionFixture {
protected:
    void run(const std::string& line) {
        std::istringstream in(line + "\n");
        ScriptRunner runner(*session, out, err);
        ASSERT_EQ(runner.run(in), 0) << line << ": " << err.str();
    }

    // Draws the next frame as the window does, and the same picture from nothing.
    ::testing::AssertionResult frameMatchesScratch() {
        UIWindow& window = *session->window();
        const CGSize size = window.bounds().size;
        if (!canvas_ || canvas_->size() != size) {
            canvas_ = std::make_unique<BitmapCanvas>(size, kScale, true);
        }
        renderer_.prepareFrame(window, kScale);
        renderer_.drawFrame(canvas_->context());
        BitmapCanvas scratch(size, kScale, true);
        CARenderer fresh;
        fresh.prepareFrame(window, kScale);
        fresh.drawFrame(scratch.context());
        const int rowBytes = canvas_->pixelWidth() * 4;
        for (int y = 0; y < canvas_->pixelHeight(); ++y) {
            if (std::memcmp(canvas_->pixelData() + y * canvas_->stride(),
                            scratch.pixelData() + y * scratch.stride(), rowBytes) != 0) {
                return ::testing::AssertionFailure() << "the pictures differ in pixel row " << y;
            }
        }
        return ::testing::AssertionSuccess();
    }

    static constexpr CGFloat kScale = 2;
    std::ostringstream out;
    std::ostringstream err;
    CARenderer renderer_;
    std::unique_ptr<BitmapCanvas> canvas_;
};

TEST_F(IncrementalDrawingTest, EveryFrameOfASessionEqualsTheFrameDrawnFromNothing) {
    // Each line runs and is followed by a frame; waits are cut into short steps so that
    // frames in the middle of animations (deceleration, wiggling, sliding) are compared.
    const std::vector<std::string> lines = {
        "wait 0.3",
        // A drag of the grid and its deceleration.
        "down 200 200",
        "move 200 170",
        "move 200 120",
        "move 200 60",
        "up",
        "wait 0.05",
        "wait 0.05",
        "wait 0.1",
        "wait 0.5",
        // Typing, a favourite held, the modes.
        "tapchar \"\\u00AE\"",
        "wait 0.05",
        "wait 0.3",
        "holdchar \"\\u00A9\" 0.6",
        "wait 0.05",
        "wait 0.5",
        "tapkey historyKey",
        "wait 0.05",
        "wait 0.3",
        "tapkey favoritesKey",
        "wait 0.05",
        "wait 0.3",
        // The editing mode's wiggling keys, frame after frame.
        "tapkey favoriteEditKey",
        "wait 0.02",
        "wait 0.03",
        "wait 0.05",
        "wait 0.07",
        "wait 0.11",
        "tapkey favoriteEditKey",
        "wait 0.3",
        // The composer opening, typing into it and closing.
        "tapkey customCharButton",
        "wait 0.05",
        "wait 0.1",
        "wait 0.4",
        "tapkey spaceButton",
        "wait 0.3",
        "tapkey cancelButton",
        "wait 0.05",
        "wait 0.5",
        "tapkey allCharsKey",
        "wait 0.05",
        "wait 0.5",
        "appearance dark",
        "wait 0.1",
        "resize 320 240",
        "wait 0.1",
    };
    ASSERT_TRUE(frameMatchesScratch());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        run(line);
        ASSERT_TRUE(frameMatchesScratch());
    }
    EXPECT_GT(renderer_.keptPictureCount(), 0u);
}

}  // namespace
