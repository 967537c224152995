#pragma once

#include <functional>
#include <memory>

#include "foundation/NSRunLoop.h"
#include "uikit/UIView.h"

class UIViewController;

// The root of a view tree on screen. The window lays its tree out in the run loop's
// layout stage and asks for drawing in the display stage when something changed.
class UIWindow : public UIView {
public:
    explicit UIWindow(CGRect frame);
    ~UIWindow() override;

    // Starts the window's layout and display passes on the main run loop.
    void makeKeyAndVisible();

    const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    // Drawing happens once per frame at most, and only after a change.
    void setNeedsDisplayInWindow() { needsDisplay_ = true; }
    bool needsDisplayInWindow() const { return needsDisplay_; }
    using DisplayHandler = std::function<void(UIWindow&)>;
    void setDisplayHandler(DisplayHandler handler) { displayHandler_ = std::move(handler); }

private:
    std::shared_ptr<UIViewController> root_;
    DisplayHandler displayHandler_;
    bool needsDisplay_ = true;
    RunLoopObservation layoutObserver_;
    RunLoopObservation displayObserver_;
};
