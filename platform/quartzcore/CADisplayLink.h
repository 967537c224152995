#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/NSObject.h"
#include "foundation/NSRunLoop.h"

// A timer that fires once per frame of the display, in the display-link stage of the
// run loop's frame. Its target is held weakly; a link whose target is gone invalidates
// itself. Users may attach their own values with NSObject's associated objects.
class CADisplayLink : public NSObject {
public:
    using Block = std::function<void(CADisplayLink&)>;

    explicit CADisplayLink(Block block);
    ~CADisplayLink() override;

    static std::shared_ptr<CADisplayLink> displayLinkWithBlock(Block block);
    template <class Target>
    static std::shared_ptr<CADisplayLink> displayLinkWithTargetSelector(
        const std::shared_ptr<Target>& target, void (Target::*selector)(CADisplayLink&)) {
        return displayLinkWithBlock(
            [weakTarget = std::weak_ptr<Target>(target), selector](CADisplayLink& link) {
                if (auto strongTarget = weakTarget.lock()) {
                    (strongTarget.get()->*selector)(link);
                } else {
                    link.invalidate();
                }
            });
    }

    // The run loop keeps an added link alive until it is invalidated.
    void addToRunLoopForMode(NSRunLoop& runLoop, const std::string& mode);
    void invalidate();
    bool isValid() const { return valid_; }

    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    // Seconds between frames, and the time of the frame being delivered.
    NSTimeInterval duration() const { return duration_; }
    NSTimeInterval timestamp() const { return timestamp_; }

private:
    void frame(const RunLoopFrame& frame);

    Block block_;
    bool valid_ = true;
    bool paused_ = false;
    NSTimeInterval duration_ = 0;
    NSTimeInterval timestamp_ = 0;
    // Its observer keeps the link alive, so the handle goes only with the run loop's
    // observer or at invalidate().
    RunLoopObservation observation_;
};
