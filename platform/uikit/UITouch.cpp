#include "uikit/UITouch.h"

#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIView.h"

namespace {

// Touch locations are kept in the window, the root of the tree, so that a null view
// stands for the window in the conversions.
CGPoint windowPointInView(CGPoint point, const UIView* view) {
    return view ? view->convertPointFromView(point, nullptr) : point;
}

}  // namespace

CGPoint UITouch::locationInView(const UIView* view) const {
    return windowPointInView(location_, view);
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return windowPointInView(previousLocation_, view);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UITouch::gestureRecognizers() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> alive;
    for (const auto& weak : recognizers_) {
        if (auto recognizer = weak.lock()) {
            alive.push_back(std::move(recognizer));
        }
    }
    return alive;
}
