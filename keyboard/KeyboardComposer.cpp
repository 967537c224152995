/*
 * Drives the character editor as a sheet that rises over the grid. connect makes this the editor's
 * delegate; the open calls fill the editor and slide it up; the editor's OK and Cancel keys come
 * back through the delegate methods, which clear it, mark the composer closed, tell the listener
 * and slide it down. Every view is reached through a weak reference locked at each use, so a step
 * does nothing for a view that has gone. open_ is the only state; hide and show move the editor
 * without changing it.
 */
#include "keyboard/KeyboardComposer.h"

#include <cmath>

#include "foundation/NSString.h"
#include "keyboard/editor/CharacterEditor.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"

namespace {

// A fifth of a second for each slide, up or down.
constexpr NSTimeInterval kEditorAnimationDuration = 0.2;

// The editor's bottom offset and alpha, shown or hidden, with the keyboard laid out. The
// parts are held weakly, so that an animation that outlives the keyboard changes nothing.
void place(const KeyboardComposer::Parts& parts, bool shown) {
    if (auto bottom = parts.editorBottom.lock()) {
        const auto globe = parts.globeKey.lock();
        // Shown, the bottom constraint goes up by the globe key's height in whole points (44.6
        // gives -44); hidden, or without the globe key, it rests at 0.
        const double lift = globe ? -std::trunc(globe->frame().size.height) : 0;
        bottom->setConstant(shown ? lift : 0);
    }
    if (auto editor = parts.editor.lock()) {
        editor->setAlpha(shown ? 1.0 : 0.0);
    }
    if (auto view = parts.keyboardView.lock()) {
        // Laying out inside the animation block is what makes the new constant and alpha animate
        // rather than jump.
        view->layoutIfNeeded();
    }
}

}  // namespace

// Replaces any parts and listener held before, and matches the cursor's blinking to open_ whenever
// it is called.
void KeyboardComposer::connect(Parts parts, Listener listener) {
    parts_ = std::move(parts);
    listener_ = std::move(listener);
    if (auto editor = parts_.editor.lock()) {
        editor->setDelegate(this);
        // Out of sight until it opens, the editor's cursor need not blink.
        editor->setBlinkPaused(!open_);
    }
}

void KeyboardComposer::openEmpty() {
    const auto editor = parts_.editor.lock();
    if (open_ || !editor) {
        return;
    }
    editor->setEditModeEnable(false);
    editor->setOriginalString("");
    editor->setWorkingString("");
    opened();
}

// Unlike openEmpty it does not check open_, so it refills an already open editor with the new
// favourite; the cursor goes to the string's length as NSString counts it.
void KeyboardComposer::openOn(const std::string& favorite) {
    const auto editor = parts_.editor.lock();
    if (!editor) {
        return;
    }
    editor->setOriginalString(favorite);
    editor->setWorkingString(favorite);
    // Edit mode is what tells the OK handler that a favourite is being replaced rather than added.
    editor->setEditModeEnable(true);
    editor->setCursorPosition(static_cast<long long>(NSString::length(favorite)));
    opened();
}

void KeyboardComposer::opened() {
    open_ = true;
    show();
    // The favourite edit key must not be usable while the composer is open, or the next
    // tap would delete favourites.
    if (listener_.openedOrCancelled) {
        listener_.openedOrCancelled();
    }
}

void KeyboardComposer::show() {
    if (auto view = parts_.keyboardView.lock()) {
        view->setNeedsUpdateConstraints();
    }
    if (auto editor = parts_.editor.lock()) {
        editor->setBlinkPaused(false);
    }
    UIView::animateWithDurationAnimationsCompletion(
        kEditorAnimationDuration, [parts = parts_] { place(parts, true); }, [](bool) {});
}

void KeyboardComposer::hide(bool animated) {
    if (auto view = parts_.keyboardView.lock()) {
        view->setNeedsUpdateConstraints();
    }
    // The cursor fades out with the editor without blinking on.
    if (auto editor = parts_.editor.lock()) {
        editor->setBlinkPaused(true);
    }
    // Unanimated, the constant, the alpha and the layout change at once.
    if (!animated) {
        place(parts_, false);
        return;
    }
    UIView::animateWithDurationAnimations(kEditorAnimationDuration,
                                          [parts = parts_] { place(parts, false); });
}

void KeyboardComposer::type(const std::string& text) {
    if (auto editor = parts_.editor.lock()) {
        editor->addCharacterWithCharacter(text);
    }
}

void KeyboardComposer::deleteBackward() {
    if (auto editor = parts_.editor.lock()) {
        editor->deleteCharacterAtCurrentPosition();
    }
}

// The working string is dropped and open_ is false before the listener hears, so it sees the
// composer closed while the slide down is already under way.
void KeyboardComposer::CharacterEditorDelegateDelegateCancelButtonPressed(CharacterEditor* editor) {
    if (editor) {
        editor->setWorkingString("");
    }
    open_ = false;
    hide(true);
    if (listener_.openedOrCancelled) {
        listener_.openedOrCancelled();
    }
}

void KeyboardComposer::CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
    CharacterEditor* editor, const std::string& string) {
    // A change only when the editor was opened by openOn on a non-empty favourite: openEmpty turns
    // edit mode off, and an empty original counts as new, so confirmed then gets an empty replaced
    // string.
    const bool changing = editor && editor->editModeEnable() && !editor->originalString().empty();
    if (listener_.confirmed) {
        listener_.confirmed(changing ? editor->originalString() : std::string(), string);
    }
    if (editor) {
        editor->setWorkingString("");
    }
    open_ = false;
    // closedAfterConfirming runs with open_ already false but before the slide down starts.
    if (listener_.closedAfterConfirming) {
        listener_.closedAfterConfirming();
    }
    hide(true);
}
