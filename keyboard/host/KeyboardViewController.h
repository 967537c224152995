#pragma once

#include <memory>

#include "keyboard/MyKeyboardViewControllerDelegate.h"
#include "uikit/UIInputViewController.h"

class MyKeyboardViewController;
class NSUserDefaults;

// The extension's principal controller: a thin host that creates the character keyboard,
// tells it the field's appearance and turns its requests into insertions, deletions and
// keyboard switches on the text field.
class KeyboardViewController : public UIInputViewController,
                               public MyKeyboardViewControllerDelegate {
public:
    // The keyboard keeps its state in the store, which outlives the host.
    explicit KeyboardViewController(NSUserDefaults& store);
    ~KeyboardViewController() override;

    const std::shared_ptr<MyKeyboardViewController>& keyboard() const { return keyboard_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateViewConstraints() override;

    void MyKeyboardViewControllerDelegateGlobeButtonPressed(
        MyKeyboardViewController* sender) override;
    void MyKeyboardViewControllerDelegateBackButtonPressed(
        MyKeyboardViewController* sender) override;
    void MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(
        MyKeyboardViewController* sender, const std::string& character) override;

private:
    NSUserDefaults& store_;
    std::shared_ptr<MyKeyboardViewController> keyboard_;
};
