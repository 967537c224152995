#pragma once

#include <concepts>
#include <memory>

#include "uikit/UIGestureRecognizer.h"

// The initialisers every concrete recogniser offers (initWithTarget:action: in the forms
// of addTargetAction, and one with an action alone), written once for all of them.
template <class Recognizer>
class UIGestureRecognizerFactory {
public:
    template <class T, class C>
    requires std::derived_from<T, C>
    static std::shared_ptr<Recognizer> initWithTargetAction(
        const std::shared_ptr<T>& target, void (C::*action)(UIGestureRecognizer*)) {
        auto recognizer = std::make_shared<Recognizer>();
        recognizer->addTargetAction(target, action);
        return recognizer;
    }
    template <class T, class C>
    requires std::derived_from<T, C>
    static std::shared_ptr<Recognizer> initWithTargetAction(
        T* target, void (C::*action)(UIGestureRecognizer*)) {
        auto recognizer = std::make_shared<Recognizer>();
        recognizer->addTargetAction(target, action);
        return recognizer;
    }
    static std::shared_ptr<Recognizer> initWithAction(UIGestureRecognizer::Action action) {
        auto recognizer = std::make_shared<Recognizer>();
        recognizer->addAction(std::move(action));
        return recognizer;
    }
};
