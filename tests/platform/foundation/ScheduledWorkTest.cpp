/*
 * Checks the owning handles that NSRunLoop returns: ScheduledWork from scheduleOwnedAfter and
 * scheduleOwnedAt, and RunLoopObservation from addOwnedObserver. Work runs once when it is due.
 * Destroying, reassigning or cancelling a handle removes its entry from the loop, while moving the
 * handle keeps it. A handle whose loop was replaced by resetMainRunLoop is inert and leaves the
 * new loop's entries alone. Further tests cover work that drops or replaces its own handle while
 * it runs, and owners destroyed while the loop discards its work.
 */
#include "foundation/ScheduledWork.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "foundation/NSRunLoop.h"

class ScheduledWorkTest : public ::testing::Test {
protected:
    // The loop is reset before and after each test, so no entry from one test reaches another.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    void TearDown() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
};

TEST_F(ScheduledWorkTest, RunsTheWorkWhenItIsDue) {
    int runs = 0;
    const ScheduledWork work = loop().scheduleOwnedAfter(0.5, [&] { ++runs; });
    EXPECT_TRUE(work.isScheduled());
    // After 0.4 s of the 0.5 s the work is not yet due; the next 0.1 s makes it due exactly.
    loop().advance(0.4);
    EXPECT_EQ(runs, 0);
    loop().advance(0.1);
    EXPECT_EQ(runs, 1);
    // Once the work has run, the handle no longer counts as scheduled, and further advancing runs
    // nothing more.
    EXPECT_FALSE(work.isScheduled());
    loop().advance(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ScheduledWorkTest, RunsWorkAtAMomentOfTheClock) {
    int runs = 0;
    const ScheduledWork work =
        loop().scheduleOwnedAt(loop().nowNanoseconds() + 2'000'000'000, [&] { ++runs; });
    loop().advance(1.9);
    EXPECT_EQ(runs, 0);
    loop().advance(0.1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ScheduledWorkTest, DestroyingOrReassigningOrCancellingTheHandleCancelsTheWork) {
    enum class Ending { Destroyed, Reassigned, ReassignedEmpty, Cancelled };
    for (const Ending ending :
         {Ending::Destroyed, Ending::Reassigned, Ending::ReassignedEmpty, Ending::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(ending));
        // Each ending gets its own fresh loop, so the count of scheduled work below reflects only
        // this pass.
        NSRunLoop::resetMainRunLoop();
        int first = 0;
        int second = 0;
        auto work = std::make_optional(loop().scheduleOwnedAfter(0.5, [&] { ++first; }));
        switch (ending) {
            case Ending::Destroyed:
                work.reset();
                break;
            case Ending::Reassigned:
                *work = loop().scheduleOwnedAfter(0.5, [&] { ++second; });
                break;
            case Ending::ReassignedEmpty:
                *work = ScheduledWork();
                break;
            case Ending::Cancelled:
                work->cancel();
                EXPECT_FALSE(work->isScheduled());
                break;
        }
        loop().advance(1);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, ending == Ending::Reassigned ? 1 : 0);
        // No ending leaves an entry behind; in the reassigned case, the successor work ran and was
        // removed.
        EXPECT_EQ(loop().scheduledWorkCount(), 0u);
    }
}

TEST_F(ScheduledWorkTest, CancellingLetsTheWorksCapturesGoAtOnce) {
    auto captured = std::make_shared<int>(0);
    ScheduledWork work = loop().scheduleOwnedAfter(1, [captured] { ++*captured; });
    // Two owners: the test's pointer and the copy captured by the scheduled closure. After cancel
    // only the test's pointer remains, so the closure is freed at once rather than on the loop's
    // next pass.
    EXPECT_EQ(captured.use_count(), 2);
    work.cancel();
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(ScheduledWorkTest, MovingTheHandleKeepsTheWork) {
    int runs = 0;
    ScheduledWork moved;
    {
        ScheduledWork work = loop().scheduleOwnedAfter(0.5, [&] { ++runs; });
        moved = std::move(work);
        // The moved-from handle reports nothing scheduled, and its destruction at the end of the
        // block must not cancel the work that moved now holds.
        EXPECT_FALSE(work.isScheduled());  // NOLINT(bugprone-use-after-move): moved from
    }
    ScheduledWork constructed(std::move(moved));
    EXPECT_TRUE(constructed.isScheduled());
    loop().advance(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ScheduledWorkTest, AHandleThatOutlivesItsRunLoopIsInertAndLeavesTheNewLoopAlone) {
    int oldRuns = 0;
    auto old = std::make_optional(loop().scheduleOwnedAfter(0.5, [&] { ++oldRuns; }));
    EXPECT_TRUE(old->isOnMainRunLoop());
    // After the reset, the old handle reports neither its loop nor any work. Its later cancel and
    // destruction must not remove the new loop's owned or plain entries.
    NSRunLoop::resetMainRunLoop();
    EXPECT_FALSE(old->isOnMainRunLoop());
    EXPECT_FALSE(old->isScheduled());
    int newRuns = 0;
    const ScheduledWork fresh = loop().scheduleOwnedAfter(0.5, [&] { ++newRuns; });
    const NSRunLoop::WorkID plain = loop().scheduleAfter(0.5, [&] { ++newRuns; });
    old->cancel();
    old.reset();
    EXPECT_TRUE(fresh.isScheduled());
    EXPECT_TRUE(loop().isScheduled(plain));
    loop().advance(1);
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 2);
}

// An object that owns work on the loop, itself kept alive by other work of that loop: when
// the loop goes, its destructor runs while the loop drops its work.
struct WorkOwner {
    ScheduledWork work;
    RunLoopObservation observation;
};

TEST_F(ScheduledWorkTest, OwnersDroppedWithTheirRunLoopDoNotReachIntoIt) {
    auto owner = std::make_shared<WorkOwner>();
    owner->work = loop().scheduleOwnedAfter(2, [] {});
    owner->observation = loop().addOwnedObserver(RunLoopStage::Layout, [](const RunLoopFrame&) {});
    // The plain work and the observer each capture owner. After owner.reset(), only the loop keeps
    // the WorkOwner alive, so resetting the loop destroys it, and its handles, while the loop is
    // discarding its work.
    loop().scheduleAfter(1, [owner] {});
    loop().addObserver(RunLoopStage::Display, [owner](const RunLoopFrame&) {});
    owner.reset();
    NSRunLoop::resetMainRunLoop();
    EXPECT_EQ(loop().scheduledWorkCount(), 0u);
    EXPECT_EQ(loop().stageObserverCount(), 0u);
}

TEST_F(ScheduledWorkTest, WorkMayLetGoOfItsOwnHandleWhileItRuns) {
    auto owner = std::make_shared<WorkOwner>();
    int runs = 0;
    // The work destroys the WorkOwner, and with it the handle of the work that is running. The
    // test expects that single run to complete.
    owner->work = loop().scheduleOwnedAfter(0.5, [&owner, &runs] {
        ++runs;
        owner.reset();
    });
    loop().advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(ScheduledWorkTest, WorkMayScheduleItsSuccessorIntoItsOwnHandle) {
    ScheduledWork work;
    int runs = 0;
    // again reassigns work from inside its own run, replacing the running work's handle with its
    // successor. Runs stop at 3: the two reschedules, 0.5 s apart, fit within the 5 s advance.
    std::function<void()> again = [&] {
        if (++runs < 3) {
            work = loop().scheduleOwnedAfter(0.5, again);
        }
    };
    work = loop().scheduleOwnedAfter(0.5, again);
    loop().advance(5);
    EXPECT_EQ(runs, 3);
}

// Reuses the fixture's fresh-loop SetUp and TearDown for observer handles.
class RunLoopObservationTest : public ScheduledWorkTest {};

TEST_F(RunLoopObservationTest, ObservesUntilTheHandleGoes) {
    int layouts = 0;
    auto observation = std::make_optional(
        loop().addOwnedObserver(RunLoopStage::Layout, [&](const RunLoopFrame&) { ++layouts; }));
    EXPECT_TRUE(observation->isObserving());
    // Advancing by 0 still makes one pass through the stages, so the Layout observer is called
    // once per call.
    loop().advance(0);
    EXPECT_EQ(layouts, 1);
    // The handle that was moved to keeps observing after its source is destroyed; assigning an
    // empty handle then removes the observer.
    RunLoopObservation moved = std::move(*observation);
    observation.reset();
    loop().advance(0);
    EXPECT_EQ(layouts, 2);
    moved = RunLoopObservation();
    loop().advance(0);
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(loop().stageObserverCount(), 0u);
}

TEST_F(RunLoopObservationTest, AHandleThatOutlivesItsRunLoopLeavesTheNewLoopAlone) {
    // The observer's callback is null; only the handle's tie to its loop is tested.
    auto old = std::make_optional(loop().addOwnedObserver(RunLoopStage::Layout, nullptr));
    EXPECT_TRUE(old->isOnMainRunLoop());
    NSRunLoop::resetMainRunLoop();
    EXPECT_FALSE(old->isOnMainRunLoop());
    EXPECT_FALSE(old->isObserving());
    int layouts = 0;
    loop().addObserver(RunLoopStage::Layout, [&](const RunLoopFrame&) { ++layouts; });
    // Destroying the old handle must leave the new loop's observer in place, so it still runs
    // once.
    old.reset();
    loop().advance(0);
    EXPECT_EQ(layouts, 1);
}
