/*
 * Drives a window from the main run loop once it is shown, laying its tree out in the layout stage
 * and calling its display handler in the display stage, and keeps the root controller's view
 * filling the window.
 */
#include "uikit/UIWindow.h"

#include "uikit/UIViewController.h"

UIWindow::UIWindow(CGRect frame) : UIView(frame) {}

// The observers capture this window and go with it.
UIWindow::~UIWindow() = default;

void UIWindow::makeKeyAndVisible() {
    if (layoutObserver_.isObserving()) {
        return;
    }
    attachToWindow(this);
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    layoutObserver_ = runLoop.addOwnedObserver(RunLoopStage::Layout,
                                               [this](const RunLoopFrame&) { layoutIfNeeded(); });
    // A window waiting to be drawn, or to lay out its views, wants the next frame.
    displayObserver_ = runLoop.addOwnedObserver(
        RunLoopStage::Display,
        [this](const RunLoopFrame&) {
            if (needsDisplay_ && displayHandler_) {
                // The flag is cleared before the handler runs, so a request for display made from
                // inside the handler is kept for the next frame.
                needsDisplay_ = false;
                displayHandler_(*this);
            }
        },
        [this] { return (needsDisplay_ && displayHandler_) || needsLayoutInSubtree(); });
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == root_) {
        return;
    }
    // Only a loaded view is detached; calling view() on an unloaded one would load it just to
    // remove it.
    if (root_ && root_->isViewLoaded()) {
        root_->view()->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (root_) {
        auto view = root_->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
        addSubview(view);
    }
}
