#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "accessibility/AccessibleNode.h"
#include "accessibility/AccessibleRequest.h"
#include "foundation/CGGeometry.h"
#include "program/accessibility/KeySpokenName.h"

struct CharacterEditorQuery;

class HostSession;
class KeyboardDetailsView;
class UIButton;
class UIView;

// The keyboard as a screen reader sees it: the application, its window, the keyboard, the
// grid's keys on screen as push buttons named by their spoken names with their code points
// as descriptions, the mode keys with the current mode's checked, the line above the grid,
// the composer with its text and buttons while it is open, a symbol's details while they are
// open, and the text field, each where it lies
// on the desktop. It is built again from the session whenever asked, from what the keyboard tells
// of its keys (KeyboardKeyQuery) and its chrome, never from cells' labels. A request names its
// object by id and goes down the keyboard's own paths: a key is tapped as a finger taps it, and the
// field is edited as the computer's keyboard edits it.
class KeyboardAccessibleTree {
public:
    // Where the window lies on the desktop, as its host tells it: its top-left corner in
    // the desktop's pixels, the pixels a point, whether it is off the desktop now, and
    // whether it has the computer's keyboard.
    struct WindowPlacement {
        CGPoint origin{};
        CGFloat scale = 1;
        bool hidden = false;
        bool active = false;
    };
    using PlacementSource = std::function<WindowPlacement()>;

    // Without a placement the window is shown at the desktop's corner, a pixel a point.
    KeyboardAccessibleTree(HostSession& session, KeySpokenName names,
                           PlacementSource placement = {});

    AccessibleNode tree();
    // Does what was asked of the object with the id; false when no object on screen has it
    // or it cannot be done (the field is edited only where it is shown).
    bool perform(const AccessibleRequest& request);

    // The application's name on the bus.
    static constexpr const char* kApplicationName = "Glyphboard";

private:
    AccessibleNode fieldNode();
    AccessibleNode keyboardNode();
    AccessibleNode gridNode();
    // The composer's view and what it shows.
    AccessibleNode composerNode(const UIView& editor, const CharacterEditorQuery& state);
    // The details of a symbol over the grid: their lines as labels, their related keys and
    // their close key as buttons.
    AccessibleNode detailsNode(const KeyboardDetailsView& details);
    // A button as a push button that a click presses, named and placed as it shows.
    AccessibleNode buttonNode(std::string id, const char* name, const UIButton& button) const;
    bool tapKey(const std::string& id);
    bool pressModeKey(const std::string& id);
    bool pressComposerButton(const std::string& id);
    bool pressDetailsKey(const std::string& id);
    bool editField(const AccessibleRequest& request);
    bool fieldIsEditable() const;
    // The rectangle of the view (in its own coordinates) on the desktop, as the placement
    // of the tree being built puts the window.
    AccessibleNode::Extents extentsOf(const UIView& view, CGRect rect) const;
    // "U+00A9", kept once found, as the grid shows the same keys again at every scroll.
    const std::string& codePointsOf(const std::string& text);

    HostSession& session_;
    KeySpokenName names_;
    PlacementSource placementSource_;
    WindowPlacement placement_;
    std::unordered_map<std::string, std::string> codePoints_;
};
