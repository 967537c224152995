#pragma once

#include <functional>
#include <memory>
#include <string>

#include "keyboard/editor/CharacterEditorDelegate.h"

class CharacterEditor;
class NSLayoutConstraint;
class UIButton;
class UIView;

// The composer: the character editor, slid up over the grid to compose a string of several
// characters, or to change a favourite, and store it among the favourites. While it is
// open, tapped keys and the delete key go to it.
class KeyboardComposer : public CharacterEditorDelegate {
public:
    // The views it moves, as the stored view hierarchy connected them; all held weakly.
    struct Parts {
        std::weak_ptr<UIView> keyboardView;
        std::weak_ptr<CharacterEditor> editor;
        std::weak_ptr<NSLayoutConstraint> editorBottom;
        // The editor rises by the globe key's height, clear of the function keys' row.
        std::weak_ptr<UIButton> globeKey;
    };
    struct Listener {
        // The composer opened, or was cancelled: the keys' states follow it.
        std::function<void()> openedOrCancelled;
        // OK, called while the composer is still open: the favourite that was being changed
        // (empty for a new string) and the string composed (perhaps empty).
        std::function<void(const std::string& replaced, const std::string& composed)> confirmed;
        // OK, after the composer closed.
        std::function<void()> closedAfterConfirming;
    };

    // Becomes the editor's delegate.
    void connect(Parts parts, Listener listener);

    bool isOpen() const { return open_; }
    // Opens empty, for a new string; nothing happens while it is open or without an editor.
    void openEmpty();
    // Opens on a favourite, to change it, with the cursor at its end.
    void openOn(const std::string& favorite);
    // Takes the editor out of sight, animated or at once, without closing the composer;
    // its cursor stops blinking until it is shown again.
    void hide(bool animated);
    // Slides the editor into sight again (after a layout, while open).
    void show();
    // A tapped key's text, and the delete key.
    void type(const std::string& text);
    void deleteBackward();

    void CharacterEditorDelegateDelegateCancelButtonPressed(CharacterEditor* editor) override;
    void CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
        CharacterEditor* editor, const std::string& string) override;

private:
    void opened();

    Parts parts_;
    Listener listener_;
    bool open_ = false;
};
