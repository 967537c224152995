#pragma once

#include <atk/atk.h>

#include <functional>
#include <string>
#include <vector>

#include "accessibility/AccessibleNode.h"
#include "accessibility/AccessibleRequest.h"

// An object of the tree as ATK sees it: an AtkObject that answers from the node it was last
// given (its children apart, which are objects of their own), tells where it lies
// (AtkComponent, AtkAccessibleComponent.cpp) and offers the action "click" where the node
// has it. An entry's object also offers its text, and asks for edits where the node is
// editable (AtkText and AtkEditableText, AtkAccessibleText.cpp). Whoever holds
// the objects (AtkAccessibilityBridge) gives them their nodes and children and tells the bus
// of the changes, through update() and setChildren().
namespace AtkAccessibleObject {

using Action = std::function<void(const AccessibleRequest& request)>;

// A new object for the node, with one reference for the caller; action is called with the
// node's id when the object's action is done.
AtkObject* create(const AccessibleNode& node, Action action);
// Gives the object the node's name, description, states and text, telling the bus of each
// change. The node's children are ignored.
void update(AtkObject* object, const AccessibleNode& node);
// Gives the object its children in order, telling the bus of those removed and added.
void setChildren(AtkObject* object, const std::vector<AtkObject*>& children);
// What happened to a window, for the frame's object; nothing for any other.
enum class WindowEvent { Created, Activated, Deactivated, Destroyed };
void announceWindow(AtkObject* object, WindowEvent event);
// The object's object went from the screen: it answers as defunct from now on and lets go
// of its children.
void retire(AtkObject* object);

}  // namespace AtkAccessibleObject
