/*
 * Drives the main run loop on a clock the test advances by hand; the loop is reset to zero, with
 * nothing scheduled, before each test. Work runs in time order, ties run in scheduling order, and
 * work added while advancing runs within the same span if it falls due there. Frames run their
 * observers' stages sixty times a second. Times are kept as saturating nanosecond counts, so work
 * too far ahead waits at the clock's end.
 */
#include "foundation/NSRunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/SteadyClock.h"

class NSRunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
};

TEST_F(NSRunLoopTest, RunsWorkInTimeOrderAndSchedulingOrderForEqualTimes) {
    std::vector<std::string> order;
    loop().scheduleAfter(0.5, [&] { order.push_back("b@0.5"); });
    loop().scheduleAfter(0.2, [&] { order.push_back("a@0.2"); });
    // Both works at 0.5 must run in the order they were scheduled, although the work at 0.2 was
    // scheduled between them.
    loop().scheduleAfter(0.5, [&] { order.push_back("c@0.5"); });
    loop().advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"a@0.2", "b@0.5", "c@0.5"}));
    // advance leaves the clock at the span's end even though the last work ran earlier.
    EXPECT_DOUBLE_EQ(loop().currentTime(), 1.0);
}

TEST_F(NSRunLoopTest, WorkScheduledWhileAdvancingRunsWithinTheSameSpanAtItsOwnTime) {
    std::vector<double> times;
    loop().scheduleAfter(0.3, [&] {
        times.push_back(loop().currentTime());
        // Scheduled at 0.3, this runs at 0.6, within the span. The work after 0.0 runs at 0.3, and
        // the one after 0.8 falls at 1.1, past the span's end, so it waits for the next advance.
        loop().scheduleAfter(0.3, [&] { times.push_back(loop().currentTime()); });
        loop().scheduleAfter(0.0, [&] { times.push_back(loop().currentTime()); });
        loop().scheduleAfter(0.8, [&] { times.push_back(loop().currentTime()); });
    });
    loop().advance(1.0);
    EXPECT_EQ(times, (std::vector<double>{0.3, 0.3, 0.6}));
    loop().advance(0.1);
    EXPECT_EQ(times.size(), 4u);
    EXPECT_DOUBLE_EQ(times.back(), 1.1);
}

TEST_F(NSRunLoopTest, WorkDueNowWaitsForTheNextTurn) {
    int runs = 0;
    loop().scheduleAfter(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // Even an advance of zero takes a turn, and that turn runs work that was already due.
    loop().advance(0);
    EXPECT_EQ(runs, 1);
}

TEST_F(NSRunLoopTest, CancelledWorkNeverRuns) {
    bool ran = false;
    const auto id = loop().scheduleAfter(0.1, [&] { ran = true; });
    EXPECT_TRUE(loop().isScheduled(id));
    loop().cancel(id);
    EXPECT_FALSE(loop().isScheduled(id));
    loop().advance(1);
    EXPECT_FALSE(ran);
}

TEST_F(NSRunLoopTest, FramesRunTheirStagesInOrderAtTheFrameRate) {
    std::vector<std::string> stages;
    int frames = 0;
    loop().addObserver(RunLoopStage::Display,
                       [&](const RunLoopFrame&) { stages.push_back("display"); });
    loop().addObserver(RunLoopStage::Layout,
                       [&](const RunLoopFrame&) { stages.push_back("layout"); });
    loop().addObserver(RunLoopStage::DisplayLinks, [&](const RunLoopFrame& frame) {
        stages.push_back("links");
        ++frames;
        EXPECT_NEAR(frame.duration, 1.0 / 60, 1e-9);
    });
    loop().addObserver(RunLoopStage::Animations,
                       [&](const RunLoopFrame&) { stages.push_back("animations"); });
    loop().advance(1.0 / 60);
    // Within one frame the stages run as links, animations, layout, display, then layout once
    // more.
    EXPECT_EQ(stages,
              (std::vector<std::string>{"links", "animations", "layout", "display", "layout"}));
    loop().advance(1.0 - 1.0 / 60);
    // One frame came at 1/60 s; advancing the rest of the second brings sixty in all.
    EXPECT_EQ(frames, 60);
}

TEST_F(NSRunLoopTest, WorkBetweenFramesIsFollowedByALayoutStageOnly) {
    std::vector<std::string> stages;
    loop().addObserver(RunLoopStage::Layout,
                       [&](const RunLoopFrame&) { stages.push_back("layout"); });
    loop().addObserver(RunLoopStage::Display,
                       [&](const RunLoopFrame&) { stages.push_back("display"); });
    loop().scheduleAfter(0.005, [&] { stages.push_back("work"); });
    loop().advance(0.01);
    // 0.01 s stays short of the first frame at 1/60 s, so display never runs and only layout
    // stages follow the work.
    EXPECT_EQ(stages, (std::vector<std::string>{"work", "layout", "layout"}));
}

TEST_F(NSRunLoopTest, AnObserverRemovedDuringAStageIsNotCalled) {
    int second = 0;
    NSRunLoop::ObserverID secondID = 0;
    loop().addObserver(RunLoopStage::DisplayLinks,
                       [&](const RunLoopFrame&) { loop().removeObserver(secondID); });
    secondID =
        loop().addObserver(RunLoopStage::DisplayLinks, [&](const RunLoopFrame&) { ++second; });
    loop().advance(0.1);
    EXPECT_EQ(second, 0);
}

TEST_F(NSRunLoopTest, ResetStartsAtZeroWithNothingScheduled) {
    bool ran = false;
    loop().scheduleAfter(1, [&] { ran = true; });
    loop().advance(0.5);
    // A reset partway through drops the work due at 1 s and sets the time back to zero, so
    // advancing to 2 never runs it.
    NSRunLoop::resetMainRunLoop();
    EXPECT_EQ(loop().currentTime(), 0);
    loop().advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(NSRunLoopTest, AdvancingARealClockIsRefused) {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    // A real steady clock cannot be advanced by hand, but runFrame still runs work that is due.
    EXPECT_THROW(loop().advance(1), std::logic_error);
    bool ran = false;
    loop().scheduleAfter(0, [&] { ran = true; });
    loop().runFrame();
    EXPECT_TRUE(ran);
}

TEST_F(NSRunLoopTest, TellsTheMomentOfTheEarliestScheduledWork) {
    EXPECT_FALSE(loop().nextWorkNanoseconds().has_value());
    const auto later = loop().scheduleAfter(0.4, [] {});
    loop().scheduleAfter(0.3, [] {});
    // The answer is absolute clock time: 0.3 s after time zero is 300,000,000 ns.
    EXPECT_EQ(loop().nextWorkNanoseconds(), 300'000'000);
    loop().advance(0.35);
    EXPECT_EQ(loop().nextWorkNanoseconds(), 400'000'000);
    loop().cancel(later);
    EXPECT_FALSE(loop().nextWorkNanoseconds().has_value());
    // Work that schedules itself again is next at its next moment: started at 0.35 s, it
    // ran at 0.65, 0.95 and 1.25 s.
    std::function<void()> repeat = [&] { loop().scheduleAfter(0.3, repeat); };
    // repeat captures itself by reference, so each run schedules the same function again.
    loop().scheduleAfter(0.3, repeat);
    loop().advance(1.0);
    EXPECT_EQ(loop().nextWorkNanoseconds(), 1'550'000'000);
}

TEST_F(NSRunLoopTest, WantsFramesWhileAnObserverDemandsThem) {
    bool demanding = false;
    int frames = 0;
    const auto id = loop().addObserver(
        RunLoopStage::Animations, [&](const RunLoopFrame&) { ++frames; },
        [&] { return demanding; });
    loop().addObserver(RunLoopStage::Layout, [](const RunLoopFrame&) {});
    EXPECT_FALSE(loop().wantsFrames());
    demanding = true;
    EXPECT_TRUE(loop().wantsFrames());
    // The demand only tells; frames run at the display's rate either way.
    loop().advance(0.5);
    // Half a second at sixty frames a second is thirty frames.
    EXPECT_EQ(frames, 30);
    loop().removeObserver(id);
    EXPECT_FALSE(loop().wantsFrames());
}

TEST(RunLoopClock, ConversionsAndSumsSaturateAtTheClocksEnds) {
    struct Case {
        const char* name;
        double seconds;
        std::int64_t nanoseconds;
    } conversions[] = {
        {"a second", 1, 1'000'000'000},
        {"rounded", 0.3, 300'000'000},
        {"the largest day count", 86'400, 86'400'000'000'000},
        {"past the range", 1e10, kNSNanosecondsMax},
        {"far past the range", 1e300, kNSNanosecondsMax},
        {"infinity", std::numeric_limits<double>::infinity(), kNSNanosecondsMax},
        {"far below the range", -1e300, kNSNanosecondsMin},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : conversions) {
        SCOPED_TRACE(c.name);
        // NaN converts to 0 rather than to either end of the range.
        EXPECT_EQ(NSTimeIntervalToNanoseconds(c.seconds), c.nanoseconds);
    }
    EXPECT_EQ(NSAddNanoseconds(1, 2), 3);
    // Sums clamp at the ends instead of wrapping, so a huge delay never turns into a negative
    // time.
    EXPECT_EQ(NSAddNanoseconds(kNSNanosecondsMax - 1, 5), kNSNanosecondsMax);
    EXPECT_EQ(NSAddNanoseconds(kNSNanosecondsMax, kNSNanosecondsMax), kNSNanosecondsMax);
    EXPECT_EQ(NSAddNanoseconds(kNSNanosecondsMin, -5), kNSNanosecondsMin);
}

TEST_F(NSRunLoopTest, WorkTooFarAheadForTheClockWaitsAtItsEndNotAtTheStart) {
    bool ran = false;
    loop().advance(1);
    const auto id = loop().scheduleAfter(1e12, [&] { ran = true; });
    // 1e12 s saturates, so the work waits at the clock's end instead of wrapping to a time already
    // passed and running at once.
    EXPECT_EQ(loop().nextWorkNanoseconds(), kNSNanosecondsMax);
    loop().advance(1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(loop().isScheduled(id));
}
