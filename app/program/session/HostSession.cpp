/*
 * Builds a window that plays the system's part for the keyboard extension: a field view over a
 * clipped keyboard area, which also holds a hidden bar with a globe button. start() makes the
 * KeyboardViewController, puts its input view into the area and drives the appearance calls;
 * restart(), cycleAppearance() and the input-mode switch repeat those calls in the same order. The
 * search finder, the details describer and the search-open listener are held by the session and
 * handed to each keyboard it makes, and to the current one when they are set. Most steps end by
 * running the main run loop's due work before returning.
 */
#include "program/session/HostSession.h"

#include <algorithm>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/host/KeyboardViewController.h"
#include "program/options/KeyboardAppearanceName.h"
#include "program/session/HostFieldView.h"
#include "program/session/KeyHoverTooltip.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIWindow.h"

namespace {

constexpr CGFloat kBarHeight = 44;
constexpr CGFloat kGlobeButtonWidth = 56;

UIColorPtr areaColor(bool dark) {
    return dark ? UIColor::colorWithWhiteAlpha(0.2, 1)
                : UIColor::colorWithRedGreenBlueAlpha(206 / 255.0, 210 / 255.0, 215 / 255.0, 1);
}

}  // namespace

HostSession::HostSession(CGSize keyboardSize, UIKeyboardAppearance appearance, bool showsField)
    : keyboardSize_(keyboardSize), showsField_(showsField) {
    field_.setKeyboardAppearance(appearance);
    const CGSize windowSize = windowSizeFor(keyboardSize);
    window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, windowSize.width, windowSize.height));
    fieldView_ = std::make_shared<HostFieldView>(CGRectZero);
    fieldView_->setHidden(!showsField_);
    keyboardArea_ = std::make_shared<UIView>();
    keyboardArea_->setClipsToBounds(true);
    nextKeyboardBar_ = std::make_shared<UIView>();
    nextKeyboardBar_->setHidden(true);
    globeButton_ = std::make_shared<UIButton>();
    if (auto globe = UIImage::templateImageNamed("Globe")) {
        globeButton_->setImageForState(globe, UIControlStateNormal);
    }
    nextKeyboardBar_->addSubview(globeButton_);
    window_->addSubview(fieldView_);
    window_->addSubview(keyboardArea_);
    keyboardArea_->addSubview(nextKeyboardBar_);
    placeViews(windowSize);
    field_.setChangeHandler([this] { fieldDidChange(); });
    showField();
    hoverTooltip_ = std::make_unique<KeyHoverTooltip>(*this);
}

HostSession::~HostSession() {
    // Cleared first: the handler captures this, and the field lives on until the members are
    // destroyed after this body.
    field_.setChangeHandler(nullptr);
    releaseController();
}

// Null before start(), after releaseController(), and whenever the host controller holds no
// keyboard.
MyKeyboardViewController* HostSession::symbols() const {
    return controller_ ? controller_->keyboard().get() : nullptr;
}

KeyboardCommands* HostSession::keyboard() const {
    return symbols();
}

const KeyboardQuery* HostSession::keyboardQuery() const {
    const MyKeyboardViewController* keyboard = symbols();
    return keyboard ? &keyboard->query() : nullptr;
}

UIView* HostSession::keyboardView() const {
    MyKeyboardViewController* controller = symbols();
    return controller ? controller->view().get() : nullptr;
}

CGPoint HostSession::keyboardOrigin() const {
    return keyboardArea_->frame().origin;
}

CGFloat HostSession::fieldHeight() const {
    return showsField_ ? HostFieldView::kHeight : 0;
}

CGSize HostSession::windowSizeFor(CGSize keyboardSize) const {
    return CGSizeMake(keyboardSize.width, fieldHeight() + keyboardSize.height);
}

UITextDocumentProxy* HostSession::proxy() {
    // Falls back to the field, so a controller given this->proxy() never gets null from it.
    return proxy_ ? proxy_ : &field_;
}

void HostSession::setTextDocumentProxy(UITextDocumentProxy* proxy) {
    // Setting null later brings the field back, since the controller is told this->proxy() and not
    // the given pointer.
    if (proxy_ == proxy) {
        return;
    }
    proxy_ = proxy;
    if (controller_) {
        controller_->setTextDocumentProxy(this->proxy());
    }
}

void HostSession::setFieldTextObserver(TextObserver observer) {
    fieldTextObserver_ = std::move(observer);
}

void HostSession::fieldDidChange() {
    fieldView_->showField(field_);
    if (fieldTextObserver_) {
        fieldTextObserver_(field_.text());
    }
}

void HostSession::start() {
    globeButton_->addTargetActionForControlEvents(
        selfAs<HostSession>(), &HostSession::globeButtonPressed, UIControlEventTouchUpInside);
    makeController();
    appear();
}

void HostSession::makeController() {
    // The keyboard keeps its state in the process's store.
    controller_ = std::make_shared<KeyboardViewController>(NSUserDefaults::standardUserDefaults());
    controller_->setTextDocumentProxy(proxy());
    controller_->setNextInputModeHandler([this] { advanceToNextInputMode(); });
    // The first access to the view runs the host's viewDidLoad, which makes the keyboard.
    const auto& inputView = controller_->view();
    // The system gives the input view the keyboard area; the keyboard's view follows it.
    inputView->setFrame(keyboardArea_->bounds());
    inputView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                   UIViewAutoresizingFlexibleHeight);
    if (UIView* view = keyboardView()) {
        view->setFrame(inputView->bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
    }
    // Index 0 puts the input view under the next-keyboard bar, so the bar covers it when shown.
    keyboardArea_->insertSubviewAtIndex(inputView, 0);
    // A controller remade while the computer's keyboard is the input mode starts hidden behind the
    // bar.
    inputView->setHidden(!showsKeyboard_);
    // The stored finder, listener and describer go to every new keyboard; the setters below also
    // hand them to the one already made.
    if (MyKeyboardViewController* symbols = this->symbols()) {
        symbols->search().setFinder(searchFinder_);
        symbols->search().setOpenListener(searchOpenListener_);
        symbols->details().setDescriber(detailsDescriber_);
    }
}

void HostSession::setSearchOpenListener(std::function<void(bool open)> listener) {
    searchOpenListener_ = std::move(listener);
    if (MyKeyboardViewController* symbols = this->symbols()) {
        symbols->search().setOpenListener(searchOpenListener_);
    }
}

void HostSession::setDetailsDescriber(KeyboardDetails::Describer describer) {
    detailsDescriber_ = std::move(describer);
    if (MyKeyboardViewController* symbols = this->symbols()) {
        symbols->details().setDescriber(detailsDescriber_);
    }
}

void HostSession::setSearchFinder(KeyboardSearch::Finder finder) {
    searchFinder_ = std::move(finder);
    if (MyKeyboardViewController* symbols = this->symbols()) {
        symbols->search().setFinder(searchFinder_);
        // The magnifier shows only where there is something to search with.
        symbols->updateButtonState();
    }
}

void HostSession::releaseController() {
    if (!controller_) {
        return;
    }
    // Handlers and proxy are cleared before the controller is dropped, so nothing it runs
    // afterwards reaches the session or a proxy that may be gone; the view is removed only if
    // loaded, because view() would load it.
    controller_->setNextInputModeHandler(nullptr);
    controller_->setTextDocumentProxy(nullptr);
    if (controller_->isViewLoaded()) {
        controller_->view()->removeFromSuperview();
    }
    controller_.reset();
}

void HostSession::appear() {
    if (!controller_) {
        return;
    }
    // Showing the keyboard again hides the bar and unhides the input view that
    // advanceToNextInputMode() hid.
    showsKeyboard_ = true;
    nextKeyboardBar_->setHidden(true);
    controller_->view()->setHidden(false);
    // Each time the host controller is told before the keyboard, and the window's layout pass runs
    // between will- and did-appear, so the keyboard has its frame when viewDidAppear runs.
    controller_->viewWillAppear(false);
    if (MyKeyboardViewController* controller = symbols()) {
        controller->viewWillAppear(false);
    }
    window_->layoutIfNeeded();
    controller_->viewDidAppear(false);
    if (MyKeyboardViewController* controller = symbols()) {
        controller->viewDidAppear(false);
    }
    showField();
    NSRunLoop::mainRunLoop().runDueWork();
}

// Leaves showsKeyboard_ as it is: restart() and cycleAppearance() read it to bring the keyboard
// back afterwards.
void HostSession::disappear() {
    if (!controller_) {
        return;
    }
    controller_->viewWillDisappear(false);
    if (MyKeyboardViewController* controller = symbols()) {
        controller->viewWillDisappear(false);
    }
    NSRunLoop::mainRunLoop().runDueWork();
}

void HostSession::restart() {
    // Since disappear() leaves showsKeyboard_ untouched, the same flag decides both steps: a
    // keyboard behind the bar is remade hidden and not shown.
    if (showsKeyboard_) {
        disappear();
    }
    releaseController();
    // Work the old controllers left due runs before the new ones are made.
    NSRunLoop::mainRunLoop().runDueWork();
    makeController();
    if (showsKeyboard_) {
        appear();
    }
}

void HostSession::setAppearance(UIKeyboardAppearance appearance) {
    // An unchanged appearance returns early and skips the repaint.
    if (field_.keyboardAppearance() == appearance) {
        return;
    }
    field_.setKeyboardAppearance(appearance);
    showField();
}

void HostSession::cycleAppearance() {
    const UIKeyboardAppearance next = KeyboardAppearanceName::next(field_.keyboardAppearance());
    const bool shown = showsKeyboard_;
    // Shown again after the change because the keyboard reads the appearance only as it appears.
    if (shown) {
        disappear();
    }
    setAppearance(next);
    if (shown) {
        appear();
    }
}

void HostSession::resize(CGSize keyboardSize) {
    // Goes through windowDidResize() so that the keyboard's size is derived back from the window
    // as in a resize by the user: a 320×216 keyboard with the field makes a 320×260 window, and
    // 260 − 44 gives 216 again.
    const CGSize windowSize = windowSizeFor(keyboardSize);
    window_->setFrame(CGRectMake(0, 0, windowSize.width, windowSize.height));
    windowDidResize(windowSize);
}

void HostSession::windowDidResize(CGSize windowSize) {
    // At least 1 each way: a window no taller than the field still leaves a keyboard 1 high.
    const CGSize keyboardSize = CGSizeMake(std::max<CGFloat>(windowSize.width, 1),
                                           std::max<CGFloat>(windowSize.height - fieldHeight(), 1));
    const bool changed =
        keyboardSize.width != keyboardSize_.width || keyboardSize.height != keyboardSize_.height;
    keyboardSize_ = keyboardSize;
    // Only a real change of size tells the keyboard, through a coordinator made on the stack; the
    // views are placed on every call.
    if (changed) {
        if (MyKeyboardViewController* controller = symbols()) {
            UIViewControllerTransitionCoordinator coordinator;
            controller->viewWillTransitionToSizeWithTransitionCoordinator(keyboardSize,
                                                                          &coordinator);
        }
    }
    placeViews(windowSize);
    window_->layoutIfNeeded();
    NSRunLoop::mainRunLoop().runDueWork();
}

void HostSession::placeViews(CGSize windowSize) {
    const CGFloat width = windowSize.width;
    const CGFloat fieldHeight = this->fieldHeight();
    fieldView_->setFrame(CGRectMake(0, 0, width, fieldHeight));
    // The area starts under the field, or at 0 without one, and takes the rest of the height, at
    // least 1.
    keyboardArea_->setFrame(
        CGRectMake(0, fieldHeight, width, std::max<CGFloat>(windowSize.height - fieldHeight, 1)));
    // Resized only when already loaded, so that placing the views never loads the controller's
    // view.
    if (controller_ && controller_->isViewLoaded()) {
        controller_->view()->setFrame(keyboardArea_->bounds());
    }
    nextKeyboardBar_->setFrame(CGRectMake(0, 0, width, kBarHeight));
    globeButton_->setFrame(CGRectMake(0, 0, kGlobeButtonWidth, kBarHeight));
}

void HostSession::showField() {
    const bool dark = field_.keyboardAppearance() == UIKeyboardAppearanceDark;
    // The window and the bar share one background, and the globe is tinted to stand out against
    // it.
    window_->setBackgroundColor(areaColor(dark));
    nextKeyboardBar_->setBackgroundColor(areaColor(dark));
    globeButton_->setTintColor(dark ? UIColor::whiteColor() : UIColor::blackColor());
    fieldView_->showField(field_);
}

void HostSession::resignActive() {
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UIApplicationWillResignActiveNotification, nullptr);
    NSRunLoop::mainRunLoop().runDueWork();
}

void HostSession::advanceToNextInputMode() {
    // Ignored while the bar already shows.
    if (!showsKeyboard_) {
        return;
    }
    if (hideHandler_) {
        // A copy: the handler may replace itself.
        const HideHandler hide = hideHandler_;
        // With a hide handler the keyboard gets no disappear calls and showsKeyboard_ stays true.
        hide();
        return;
    }
    // Otherwise the keyboard gets its will-disappear, is hidden, and the bar with the globe takes
    // its place.
    disappear();
    showsKeyboard_ = false;
    if (controller_) {
        controller_->view()->setHidden(true);
    }
    nextKeyboardBar_->setHidden(false);
}

void HostSession::globeButtonPressed(UIControl* /*sender*/) {
    // Only brings the keyboard back from the bar; appear() unhides it and hides the bar.
    if (showsKeyboard_) {
        return;
    }
    appear();
}
