#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "keyboard/KeyboardFocus.h"

class KeyboardFocusRing;
class MyKeyboardViewController;
class UIButton;

// The keyboard used from the computer's keyboard: Tab takes the focus from the field to
// the grid and through the function keys, the arrows, Home, End and the page keys move it
// from key to key (scrolling the grid to keep the key shown), Return or Space presses the
// focused key as a tap does and the menu key holds it as a long press does. A ring in the
// theme's colour shows the focused key; there is none while the field has the focus.
class KeyboardFocusController {
public:
    // The keyboard outlives its focus.
    explicit KeyboardFocusController(MyKeyboardViewController& keyboard);
    KeyboardFocusController(const KeyboardFocusController&) = delete;
    KeyboardFocusController& operator=(const KeyboardFocusController&) = delete;

    KeyboardFocusArea area() const { return focus_.place().area; }
    bool inField() const { return focus_.inField(); }
    // The focused key of the grid, or none.
    std::optional<NSIndexPath> focusedKey() const;
    // The focused function key, or none.
    UIButton* focusedFunctionKey() const;
    // The function keys that can be pressed now, in screen order.
    std::vector<UIButton*> functionKeys() const;
    // The ring; shown in the grid or on a function key only while one has the focus.
    const std::shared_ptr<KeyboardFocusRing>& ring() const { return ring_; }

    // Tab, or Shift+Tab when backward.
    void tab(bool backward);
    // An arrow, Home, End or a page key, in the grid or, Left, Right, Home and End, along
    // the function keys; false in the field or where no key lies that way.
    bool move(KeyboardFocusMove move);
    // Return or Space: the focused key of the grid types as a tap on it does, the focused
    // function key runs its actions as a tap does. False in the field.
    bool activate();
    // The menu key: the focused key of the grid does what a long press does. False
    // elsewhere.
    bool hold();
    // Escape: the field has the focus again.
    void returnToField();
    // The appearance changed: the ring takes the theme's colour.
    void appearanceChanged();
    // The grid shows other keys now (another mode, a list cleared): the focused key's place
    // may hold another key or none, so the ring goes until the next key of the computer's
    // keyboard, which finds the first key on screen.
    void gridReloaded();

private:
    struct GridKeys {
        std::vector<NSIndexPath> paths;
        std::vector<CGRect> frames;
    };
    GridKeys gridKeys() const;
    // Tells the model where the focus is among the keys shown now; a key that went leaves
    // the grid's focus on its first shown key, or the field's.
    void sync(const GridKeys& keys, const std::vector<UIButton*>& functionKeys);
    // Puts the focus where the model says: scrolls to a key of the grid, and places the ring.
    void apply(const GridKeys& keys, const std::vector<UIButton*>& functionKeys);
    void scrollToShow(CGRect frame) const;

    MyKeyboardViewController& keyboard_;
    KeyboardFocus focus_;
    std::optional<NSIndexPath> gridKey_;
    // Only compared with the keys shown, never followed: the key may have gone.
    const UIButton* functionKey_ = nullptr;
    std::shared_ptr<KeyboardFocusRing> ring_;
};
