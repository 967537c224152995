#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "foundation/CGGeometry.h"
#include "foundation/NSObject.h"
#include "keyboard/KeyboardDetails.h"
#include "keyboard/KeyboardSearch.h"
#include "program/session/ObservedTextField.h"

class HostFieldView;
class KeyHoverTooltip;
class KeyboardCommands;
class KeyboardQuery;
class KeyboardViewController;
class MyKeyboardViewController;
class UIButton;
class UIControl;
class UIView;
class UIWindow;

// The host program's part of the operating system: a window with the text field above
// the keyboard area, the keyboard's principal controller made as the extension runtime
// makes it, with the field as its text-document proxy, and the view lifecycle that the
// system drives. The next input mode is the computer's own keyboard: switching to it
// puts a one-line bar with a globe button in the keyboard's place.
class HostSession : public NSObject {
public:
    // Make it with std::make_shared, then start() it. Without the field the window is the
    // keyboard alone (a panel that types into other applications).
    HostSession(CGSize keyboardSize, UIKeyboardAppearance appearance, bool showsField = true);
    ~HostSession() override;

    const std::shared_ptr<UIWindow>& window() const { return window_; }
    ObservedTextField& field() { return field_; }
    HostFieldView* fieldView() const { return fieldView_.get(); }
    KeyboardViewController* controller() const { return controller_.get(); }
    // What the program does to the keyboard and what it reads of it: none before start().
    KeyboardCommands* keyboard() const;
    const KeyboardQuery* keyboardQuery() const;
    // The keyboard's own view (not the host's), in which script points are given.
    UIView* keyboardView() const;
    CGSize keyboardSize() const { return keyboardSize_; }
    // Where the keyboard area starts in the window.
    CGPoint keyboardOrigin() const;
    bool showsField() const { return showsField_; }

    // What the keyboard types into: the field unless another proxy is given (one that
    // lives as long as the session). Its appearance is read as the keyboard appears.
    void setTextDocumentProxy(UITextDocumentProxy* proxy);
    // Told the field's whole text after every change of it.
    using TextObserver = std::function<void(const std::string& text)>;
    void setFieldTextObserver(TextObserver observer);
    // What the keyboard's search finds, given to every keyboard the session makes; none
    // leaves the keyboard without a search.
    void setSearchFinder(KeyboardSearch::Finder finder);
    // What tells a symbol's details, given to every keyboard the session makes; none leaves
    // the details to the character database alone.
    void setDetailsDescriber(KeyboardDetails::Describer describer);
    // Told when the keyboard starts and stops showing its search.
    void setSearchOpenListener(std::function<void(bool open)> listener);
    // Whether the symbol keyboard is the input mode, and not the computer's keyboard.
    bool showsKeyboard() const { return showsKeyboard_; }
    UIButton* nextKeyboardGlobeButton() const { return globeButton_.get(); }
    // What the mouse pointer resting on a key tells of it.
    KeyHoverTooltip& hoverTooltip() const { return *hoverTooltip_; }

    // Makes the keyboard's controller and shows the keyboard, as when the system first
    // brings it up.
    void start();
    // viewWillAppear: (the host reads the field's appearance), a layout pass, viewDidAppear:.
    void appear();
    // viewWillDisappear: (the keyboard stores its scroll position).
    void disappear();
    // The keyboard goes away, the controllers are released, and new ones start and appear
    // on the same store.
    void restart();
    // The field's keyboard appearance, read by the host at the next appear.
    void setAppearance(UIKeyboardAppearance appearance);
    // The next appearance after the field's (default, light, dark, and round again); the
    // keyboard is shown again, since it reads the appearance only as it appears.
    void cycleAppearance();
    // Gives the keyboard a new size; the window grows or shrinks around it.
    void resize(CGSize keyboardSize);
    // The window took a new size (the user resized it): the field keeps its height and
    // the keyboard takes the rest.
    void windowDidResize(CGSize windowSize);
    // Posts the notice that the application is about to become inactive.
    void resignActive();

    // The system's switch to the next keyboard, and back with the bar's globe button.
    void advanceToNextInputMode();
    // On the desktop the next keyboard is the computer's own, and choosing it takes the
    // keyboard off the desktop: with this set, the switch runs it and the keyboard stays
    // as it was, ready to come back, instead of giving way to the bar.
    using HideHandler = std::function<void()>;
    void setHideHandler(HideHandler handler) { hideHandler_ = std::move(handler); }
    void globeButtonPressed(UIControl* sender);

private:
    // The keyboard the session made, which only the session itself names.
    MyKeyboardViewController* symbols() const;
    void makeController();
    void releaseController();
    void placeViews(CGSize windowSize);
    void showField();
    void fieldDidChange();
    CGFloat fieldHeight() const;
    CGSize windowSizeFor(CGSize keyboardSize) const;
    UITextDocumentProxy* proxy();

    CGSize keyboardSize_;
    bool showsField_ = true;
    UITextDocumentProxy* proxy_ = nullptr;
    TextObserver fieldTextObserver_;
    KeyboardSearch::Finder searchFinder_;
    KeyboardDetails::Describer detailsDescriber_;
    std::function<void(bool open)> searchOpenListener_;
    HideHandler hideHandler_;
    ObservedTextField field_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<HostFieldView> fieldView_;
    std::shared_ptr<UIView> keyboardArea_;
    std::shared_ptr<UIView> nextKeyboardBar_;
    std::shared_ptr<UIButton> globeButton_;
    std::shared_ptr<KeyboardViewController> controller_;
    bool showsKeyboard_ = true;
    // Last, so that it goes first and takes its view out of the window.
    std::unique_ptr<KeyHoverTooltip> hoverTooltip_;
};
