#pragma once

#include <memory>
#include <vector>

#include "uikit/UIGestureRecognizer.h"

// Decides which recognisers may go ahead on shared touches. Only one recogniser wins a
// touch unless their delegates agree that they may recognise together: when one begins
// (or a discrete one recognises), every other recogniser on its touches that may not
// recognise with it fails, and a recogniser cannot begin while another one that may not
// recognise with it is under way. A recogniser that must wait for others to fail keeps
// the states it asks for until they have failed, and fails if one of them recognises.
class UIGestureArbiter {
public:
    // A recogniser asks for a new state.
    static void transition(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    // Disabling or detaching a recogniser during a gesture: one under way is cancelled,
    // one that has not begun fails.
    static void stop(UIGestureRecognizer& recognizer, bool sendActions);
    // All touches of a gesture are gone: recognisers that are still possible fail (which
    // may let waiting ones go ahead), those left under way are cancelled, and all reset.
    static void finishGesture(const std::vector<std::shared_ptr<UIGestureRecognizer>>& recognizers);

private:
    static void fail(UIGestureRecognizer& recognizer);
    static void cancel(UIGestureRecognizer& recognizer, bool sendActions);
    static void tryToBegin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    static void begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    static void releaseWaitingOn(UIGestureRecognizer& failed);
    static void replayPending(UIGestureRecognizer& recognizer);

    enum class Requirements { Met, Waiting, Broken };
    static Requirements requirements(const UIGestureRecognizer& recognizer);
    static bool mayRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b);
    // The other recognisers that receive any of the recogniser's touches.
    static std::vector<std::shared_ptr<UIGestureRecognizer>> peers(
        const UIGestureRecognizer& recognizer);
    static bool dependsOn(const UIGestureRecognizer& recognizer, const UIGestureRecognizer& other);
    static void cancelTouchesInView(UIGestureRecognizer& recognizer);
};
