#pragma once

#include <functional>
#include <memory>

#include "uikit/UITextDocumentProxy.h"
#include "uikit/UIViewController.h"

class UIView;

// A keyboard's principal controller. The system (here the host program) gives it the
// text field's proxy and the way to switch to the next keyboard.
class UIInputViewController : public UIViewController {
public:
    using UIViewController::UIViewController;

    // The view the keyboard shows; the controller's own view.
    const std::shared_ptr<UIView>& inputView() { return view(); }

    UITextDocumentProxy* textDocumentProxy() const { return proxy_; }
    void setTextDocumentProxy(UITextDocumentProxy* proxy) { proxy_ = proxy; }

    // Asks the system to show the user's next keyboard.
    virtual void advanceToNextInputMode();
    void setNextInputModeHandler(std::function<void()> handler) {
        nextInputModeHandler_ = std::move(handler);
    }

    // The proxy's notices of changes in the field.
    virtual void textWillChange() {}
    virtual void textDidChange() {}

private:
    UITextDocumentProxy* proxy_ = nullptr;
    std::function<void()> nextInputModeHandler_;
};
