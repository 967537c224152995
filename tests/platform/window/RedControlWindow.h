#pragma once

#include <memory>

#include "foundation/CGGeometry.h"
#include "platform/window/ControlEventCounter.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIWindow.h"

// A white window with a red control, which the tests of the window hosts show, click and
// read back; the counter counts the control's events. Made after the test's run loop, on
// which the views schedule their work.
struct RedControlWindow {
    RedControlWindow(CGSize size, CGRect controlFrame)
        : window(std::make_shared<UIWindow>(CGRectMake(0, 0, size.width, size.height))),
          control(std::make_shared<UIControl>(controlFrame)),
          counter(std::make_shared<ControlEventCounter>()) {
        window->setBackgroundColor(UIColor::whiteColor());
        control->setBackgroundColor(UIColor::redColor());
        window->addSubview(control);
        ControlEventCounter::count(counter, *control);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIControl> control;
    std::shared_ptr<ControlEventCounter> counter;
};
