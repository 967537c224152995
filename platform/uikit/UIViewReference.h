#pragma once

#include <memory>

class UIView;

// Refers to a view without keeping it alive. A view owned by a shared pointer is held
// weakly, so that code holding the reference notices when the view is gone; a view that
// is not (a window that a program keeps on its stack) is held plainly and must outlive
// the reference.
class UIViewReference {
public:
    UIViewReference() = default;
    explicit UIViewReference(UIView* view);

    // The view, or none when a view held weakly is gone.
    UIView* get() const;
    // Keeps a view held weakly alive while the caller works with it; empty for a view
    // held plainly, which the caller's own owner keeps alive.
    std::shared_ptr<UIView> lock() const { return weak_.lock(); }

private:
    UIView* view_ = nullptr;
    std::weak_ptr<UIView> weak_;
    bool weakly_ = false;
};
