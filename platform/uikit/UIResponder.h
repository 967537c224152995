#pragma once

#include <memory>
#include <set>
#include <string>

#include "foundation/NSObject.h"

class UITouch;
class UIEvent;
using UITouchSet = std::set<std::shared_ptr<UITouch>>;

// The chain of objects that handle touches and editing commands. A responder that does
// not handle a touch passes it to its next responder.
class UIResponder : public NSObject {
public:
    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static UIResponder* currentFirstResponder();

    // Editing commands ("cut:", "copy:", "paste:", "select:", "selectAll:").
    virtual bool canPerformActionWithSender(const std::string& action, NSObject* sender) const;
    // Runs an editing command; answers whether this responder handled it.
    virtual bool performEditingAction(const std::string& action, NSObject* sender);

    ~UIResponder() override;
};
