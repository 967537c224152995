/*
 * Loads a view controller's root view lazily. The first call to view() runs loadView, which may
 * take the first top-level view from a named nib; if no view results it falls back to a plain one,
 * then calls viewDidLoad. The controller makes itself the delegate of the view it holds, and gives
 * up that role when the view is swapped or the controller is destroyed. Its next responder is its
 * view's superview.
 */
#include "uikit/UIViewController.h"

#include <cstdio>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "uikit/UINib.h"
#include "uikit/UIView.h"

UIViewController::UIViewController(std::string nibName, NSBundle* bundle)
    : nibName_(std::move(nibName)), bundle_(bundle) {}

UIViewController::~UIViewController() {
    // Clears the delegate only if it still points here, so a view handed to another controller
    // keeps its new delegate.
    if (view_ && view_->viewDelegate() == this) {
        view_->setViewDelegate(nullptr);
    }
}

const std::shared_ptr<UIView>& UIViewController::view() {
    // loading_ stops re-entry: a call to view() from within loadView returns the still-empty view
    // instead of loading again.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // A loadView that sets no view, for instance with no nib name, gets an empty UIView, so
        // view() returns a view once loading is done.
        if (!view_) {
            setView(std::make_shared<UIView>());
        }
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view == view_) {
        return;
    }
    if (view_ && view_->viewDelegate() == this) {
        view_->setViewDelegate(nullptr);
    }
    view_ = std::move(view);
    if (view_) {
        view_->setViewDelegate(this);
    }
}

void UIViewController::loadView() {
    if (nibName_.empty()) {
        return;
    }
    // Without a bundle, the main bundle is searched.
    NSBundle& bundle = bundle_ ? *bundle_ : NSBundle::mainBundle();
    auto nib = UINib::nibWithNibNameBundle(nibName_, &bundle);
    if (!nib) {
        return;
    }
    // The nib's first top-level view becomes this controller's view.
    for (const auto& object : nib->instantiateWithOwnerOptions(shared_from_this(), {})) {
        if (auto view = std::dynamic_pointer_cast<UIView>(object)) {
            setView(view);
            return;
        }
    }
    // No UIView among the nib's objects: the message goes to stderr and view_ stays empty, so
    // view() supplies a plain view.
    const std::string line =
        Localization::format(tr("glyphboard: the view hierarchy %1 has no view at its top"),
                             {ErrorText::quoted(nibName_)});
    std::fprintf(stderr, "%s\n", line.c_str());
}

void UIViewController::updateViewConstraints() {
    if (view_) {
        view_->updateConstraints();
    }
}

UIResponder* UIViewController::nextResponder() const {
    return view_ ? view_->superview() : nullptr;
}
