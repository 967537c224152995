#pragma once

class UIGestureRecognizer;
class UITouch;

// What a recogniser asks before it takes a touch, before it begins, and when another
// recogniser on the same touches wants to recognise too. Every answer has the platform's
// default, so a delegate overrides only the questions it cares about.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;

    // Answering no makes the recogniser fail instead of beginning.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* /*recognizer*/) { return true; }
    // Answering yes lets both recognise on the same touches; one yes from either
    // recogniser's delegate is enough.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer* /*recognizer*/, UIGestureRecognizer* /*other*/) {
        return false;
    }
    // Answering no keeps the touch from the recogniser for its whole life.
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* /*recognizer*/,
                                                     UITouch* /*touch*/) {
        return true;
    }
};
