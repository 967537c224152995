/*
 * Holds a view weakly when a shared pointer owned it at construction, and then reports none once
 * it is gone.
 */
#include "uikit/UIViewReference.h"

#include "uikit/UIView.h"

UIViewReference::UIViewReference(UIView* view) : view_(view) {
    if (view) {
        weak_ = view->weakSelfAs<UIView>();
        weakly_ = !weak_.expired();
    }
}

UIView* UIViewReference::get() const {
    if (weakly_ && weak_.expired()) {
        return nullptr;
    }
    return view_;
}
