#pragma once

#include <string>

class MyKeyboardViewController;

// The only channel from the character keyboard to its host: the three requests that the
// host turns into a keyboard switch, a deletion and an insertion in the text field.
class MyKeyboardViewControllerDelegate {
public:
    virtual ~MyKeyboardViewControllerDelegate() = default;
    virtual void MyKeyboardViewControllerDelegateGlobeButtonPressed(
        MyKeyboardViewController* sender) = 0;
    virtual void MyKeyboardViewControllerDelegateBackButtonPressed(
        MyKeyboardViewController* sender) = 0;
    virtual void MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(
        MyKeyboardViewController* sender, const std::string& character) = 0;
};
