#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "foundation/NSRunLoop.h"
#include "program/accessibility/KeySpokenName.h"
#include "unicodedata/SymbolDescription.h"

class HostSession;
class KeyTooltipView;

// Tells what a key is when the mouse pointer rests on it: kDelay seconds after the pointer
// came to a grid key, a tooltip beside the key shows its text, code points and names. It
// hides when the pointer leaves the key or the window, when a button is pressed (and stays
// away from that key until the pointer reaches another), and when the grid scrolls or the
// key under the pointer changes by itself. The tooltip is a view at the top of the
// program's own window that takes no touches, so it can never take the focus.
//
// Points are in the window's coordinates. The delay runs on the main run loop's clock.
class KeyHoverTooltip {
public:
    static constexpr NSTimeInterval kDelay = 0.6;

    explicit KeyHoverTooltip(HostSession& session);
    ~KeyHoverTooltip();
    KeyHoverTooltip(const KeyHoverTooltip&) = delete;
    KeyHoverTooltip& operator=(const KeyHoverTooltip&) = delete;

    // The pointer moved with no button down.
    void pointerMoved(CGPoint point);
    // A mouse button or a finger went down.
    void pointerPressed();
    // The pointer went out of the window, or the window lost the focus.
    void pointerLeft();

    // Where the symbols' names in the person's language come from; without it the tooltip
    // names the code points by their Unicode names.
    void setShortName(KeySpokenName::ShortName shortName) { shortName_ = std::move(shortName); }

    // What the tooltip shows, while it is shown.
    const std::optional<SymbolDescription>& shownDescription() const { return shown_; }
    const std::shared_ptr<KeyTooltipView>& view() const { return view_; }

private:
    // The grid key under the pointer: where it is in the grid and what it shows.
    struct Key {
        NSIndexPath indexPath;
        std::string text;
        CGRect frame;
        bool operator==(const Key& other) const {
            return indexPath == other.indexPath && text == other.text;
        }
    };
    enum class State { Idle, Waiting, Shown, Pressed };

    std::optional<Key> keyAt(CGPoint point) const;
    std::optional<CGPoint> gridOffset() const;
    void wait(Key key);
    void show();
    // Back to idle, or to pressed, with the view taken down and nothing scheduled.
    void reset(State state);
    // Each layout pass while a key is followed: a scroll or a change under the pointer
    // ends the tooltip.
    void checkKeyStillUnderPointer();
    void observeLayout(bool observe);

    HostSession& session_;
    KeySpokenName::ShortName shortName_;
    std::shared_ptr<KeyTooltipView> view_;
    State state_ = State::Idle;
    std::optional<Key> key_;
    std::optional<SymbolDescription> shown_;
    CGPoint pointer_{};
    std::optional<CGPoint> offset_;
    // Declared last, so that they go first: their work and observer call this tooltip.
    ScheduledWork delay_;
    RunLoopObservation layoutObserver_;
};
