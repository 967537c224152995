#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/RunLoopClock.h"
#include "foundation/RunLoopObservation.h"
#include "foundation/ScheduledWork.h"

inline const std::string NSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline const std::string NSRunLoopCommonModes = "kCFRunLoopCommonModes";
inline const std::string UITrackingRunLoopMode = "UITrackingRunLoopMode";

// The stages of one frame, run in this order. Between frames only the layout stage runs,
// after each batch of work, so that views changed by a timer or a touch are laid out
// before anything looks at them again.
enum class RunLoopStage { DisplayLinks, Animations, Layout, Display };

struct RunLoopFrame {
    NSTimeInterval timestamp = 0;  // when this frame started
    NSTimeInterval duration = 0;   // time between frames
};

// The main thread's run loop. It owns its clock, the work scheduled on it (timers,
// delayed work, animation completions) and the observers of each frame stage.
//
// On a virtual clock advance() moves time forward and runs, in time order, every piece
// of work and every frame due in that span, including work scheduled while it runs. On a
// real clock the window's frame loop calls runFrame() once per display refresh.
class NSRunLoop {
public:
    using Work = std::function<void()>;
    using WorkID = std::uint64_t;
    using StageObserver = std::function<void(const RunLoopFrame&)>;
    // Answers whether its observer needs the next frame: a display link that is not paused,
    // running animations, a window waiting to be drawn. It must not change the run loop.
    using FrameDemand = std::function<bool()>;

    explicit NSRunLoop(std::unique_ptr<RunLoopClock> clock);
    NSRunLoop(const NSRunLoop&) = delete;
    NSRunLoop& operator=(const NSRunLoop&) = delete;
    ~NSRunLoop();

    static NSRunLoop& mainRunLoop();
    static NSRunLoop& currentRunLoop() { return mainRunLoop(); }
    // Replaces the main run loop by a new one, on a new virtual clock unless a clock is
    // given. Work scheduled on the old run loop is dropped with it.
    static void resetMainRunLoop(std::unique_ptr<RunLoopClock> clock = nullptr);

    // Unique among all run loops of the process; state that belongs to one run loop
    // (running animations, say) notices by it that the main run loop was replaced.
    std::uint64_t identifier() const { return identifier_; }

    const RunLoopClock& clock() const { return *clock_; }
    std::int64_t nowNanoseconds() const { return clock_->nowNanoseconds(); }
    NSTimeInterval currentTime() const { return NanosecondsToNSTimeInterval(nowNanoseconds()); }

    // Work at a moment of the clock; work due at the same moment runs in the order in
    // which it was scheduled. A moment in the past means "at the next turn".
    WorkID scheduleAt(std::int64_t nanoseconds, Work work);
    WorkID scheduleAfter(NSTimeInterval delay, Work work);
    void cancel(WorkID id);
    // The same, with the work owned by the handle returned: it is cancelled when the handle
    // goes, so its closure may capture the handle's owner. Prefer these for work that
    // belongs to an object.
    [[nodiscard]] ScheduledWork scheduleOwnedAt(std::int64_t nanoseconds, Work work);
    [[nodiscard]] ScheduledWork scheduleOwnedAfter(NSTimeInterval delay, Work work);
    bool isScheduled(WorkID id) const;
    // The moment of the earliest scheduled work (possibly past, when it is due now), or
    // nothing when no work is scheduled. A frame loop may sleep until then when no frame
    // is wanted.
    std::optional<std::int64_t> nextWorkNanoseconds() const;
    // How many pieces of work wait for their time, timers included. Work that belongs to
    // objects that have gone must go with them, or the count grows while the clock stands.
    std::size_t scheduledWorkCount() const { return queue_.size(); }

    // Frame stages. Observers of one stage are called in the order they were added. An
    // observer with a demand asks for frames while its demand answers true; one without
    // only takes the frames that run anyway.
    using ObserverID = std::uint64_t;
    ObserverID addObserver(RunLoopStage stage, StageObserver observer,
                           FrameDemand demand = nullptr);
    void removeObserver(ObserverID id);
    // The same, with the observer owned by the handle returned: it is removed when the
    // handle goes.
    [[nodiscard]] RunLoopObservation addOwnedObserver(RunLoopStage stage, StageObserver observer,
                                                      FrameDemand demand = nullptr);
    // How many stage observers there are now.
    std::size_t stageObserverCount() const { return observers_.size(); }
    // Whether any observer wants the next frame. While none does, nothing changes on screen
    // until work comes due or input arrives, and a frame loop need not run frames.
    bool wantsFrames() const;

    // Frames per second of the virtual display; the real display sets its own.
    void setFramesPerSecond(double framesPerSecond);
    NSTimeInterval frameDuration() const { return NanosecondsToNSTimeInterval(frameNanoseconds_); }

    // Virtual clock only: move time forward by the given seconds (0 runs what is due).
    void advance(NSTimeInterval seconds);
    void advanceTo(std::int64_t nanoseconds);
    // Either clock: run what is due now and finish the turn with a layout stage.
    void runDueWork();
    // Real clock: run what is due, then one whole frame.
    void runFrame();

private:
    struct Entry {
        std::int64_t time;
        Work work;
    };
    void runWorkAt(std::int64_t now);
    void runFrameStages(std::int64_t timestamp);
    void runStage(RunLoopStage stage, const RunLoopFrame& frame);
    std::int64_t frameTime(std::int64_t index) const;

    std::uint64_t identifier_;
    // Owns nothing: the handles of work and observers hold it weakly, and it is let go
    // first when the loop goes, so that they know the loop is gone.
    std::shared_ptr<NSRunLoop> self_;
    std::unique_ptr<RunLoopClock> clock_;
    // Keyed by (time, id): ids grow, so equal times keep their scheduling order.
    std::map<std::pair<std::int64_t, WorkID>, Work> queue_;
    std::map<WorkID, std::int64_t> scheduledTimes_;

    struct Observer {
        ObserverID id;
        RunLoopStage stage;
        std::shared_ptr<StageObserver> callback;
        FrameDemand demand;
    };
    std::vector<Observer> observers_;

    std::int64_t frameNanoseconds_;
    double framesPerSecond_ = 60;
    std::int64_t lastFrameIndex_ = 0;
    std::int64_t frameIndexOrigin_ = 0;
    bool advancing_ = false;
};
