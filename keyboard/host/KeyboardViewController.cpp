/*
 * Hosts the character keyboard inside the input view. viewDidLoad creates the keyboard with the
 * shared store, sizes its view to the host's frame and becomes its delegate. viewWillAppear passes
 * on the field's keyboard appearance. The three delegate callbacks turn globe, back and character
 * presses into a switch of input mode, a deletion or an insertion.
 */
#include "keyboard/host/KeyboardViewController.h"

#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIView.h"

KeyboardViewController::KeyboardViewController(NSUserDefaults& store) : store_(store) {}

KeyboardViewController::~KeyboardViewController() {
    // The keyboard sits behind a shared pointer that others can hold, so it may outlive the host;
    // clearing its delegate stops it from calling a destroyed host.
    if (keyboard_) {
        keyboard_->setDelegate(nullptr);
    }
}

void KeyboardViewController::viewDidLoad() {
    UIInputViewController::viewDidLoad();
    keyboard_ =
        std::make_shared<MyKeyboardViewController>("MyKeyboardViewController", nullptr, store_);
    // The first access to the keyboard's view loads its interface and runs its own
    // viewDidLoad: the mode is restored and the catalogue is ready before the next step.
    keyboard_->view()->setFrame(view()->frame());
    keyboard_->setDelegate(this);
    inputView()->addSubview(keyboard_->view());
}

void KeyboardViewController::viewWillAppear(bool animated) {
    UIInputViewController::viewWillAppear(animated);
    const UITextDocumentProxy* proxy = textDocumentProxy();
    // Without a text document proxy, the keyboard is shown light.
    const bool dark = proxy && proxy->keyboardAppearance() == UIKeyboardAppearanceDark;
    keyboard_->setDarkModeEnable(dark);
}

void KeyboardViewController::viewDidAppear(bool animated) {
    UIInputViewController::viewDidAppear(animated);
    updateViewConstraints();
}

void KeyboardViewController::updateViewConstraints() {
    UIInputViewController::updateViewConstraints();
}

void KeyboardViewController::MyKeyboardViewControllerDelegateGlobeButtonPressed(
    MyKeyboardViewController* /*sender*/) {
    advanceToNextInputMode();
}

void KeyboardViewController::MyKeyboardViewControllerDelegateBackButtonPressed(
    MyKeyboardViewController* /*sender*/) {
    // With no proxy, the press is dropped.
    if (UITextDocumentProxy* proxy = textDocumentProxy()) {
        proxy->deleteBackward();
    }
}

void KeyboardViewController::MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(
    MyKeyboardViewController* /*sender*/, const std::string& character) {
    if (UITextDocumentProxy* proxy = textDocumentProxy()) {
        proxy->insertText(character);
    }
}
