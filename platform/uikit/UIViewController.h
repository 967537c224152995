#pragma once

#include <memory>
#include <string>

#include "foundation/CGGeometry.h"
#include "uikit/UIResponder.h"

class NSBundle;
class UIView;

// Passed with a size change; the keyboard only passes it on.
class UIViewControllerTransitionCoordinator {
public:
    virtual ~UIViewControllerTransitionCoordinator() = default;
};

// Owns a view tree, loaded on first access from a stored view hierarchy when it was
// created with a nib name, and hears of the tree's life: loading, appearing, layout.
class UIViewController : public UIResponder {
public:
    UIViewController() = default;
    // initWithNibName:bundle: (a null bundle is the main bundle).
    UIViewController(std::string nibName, NSBundle* bundle);
    ~UIViewController() override;

    // The first access loads the view and runs viewDidLoad.
    const std::shared_ptr<UIView>& view();
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    void setView(std::shared_ptr<UIView> view);
    const std::string& nibName() const { return nibName_; }

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillTransitionToSizeWithTransitionCoordinator(
        CGSize /*size*/, UIViewControllerTransitionCoordinator* /*coordinator*/) {}
    virtual void updateViewConstraints();
    virtual void didReceiveMemoryWarning() {}

    UIResponder* nextResponder() const override;

private:
    std::string nibName_;
    NSBundle* bundle_ = nullptr;
    std::shared_ptr<UIView> view_;
    bool loading_ = false;
};
