#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "accessibility/AccessibleNode.h"
#include "atspi/AtkAccessibleObject.h"

extern "C" {
// The objects' type, and the entries' type below it (see AtkAccessibleObject.cpp).
GType glyphboard_accessible_get_type();
GType glyphboard_accessible_text_get_type();
}

// What the parts of an accessible object (AtkAccessibleObject) share: the state that each
// object keeps beyond what AtkObject keeps, and the ATK interfaces that the parts fill in.
namespace AtkAccessibleState {

// The node an object answers from, its children, and where what is asked of it goes.
struct ObjectState {
    AccessibleNode node;
    std::vector<AtkObject*> children;
    AtkAccessibleObject::Action action;
    bool defunct = false;
};

ObjectState& of(gpointer object);
// Whether the object is one of ours (and so has a state).
bool isOurs(gpointer object);

// A text's length as the bus counts it, in characters (code points).
glong characterCount(const std::string& text);

// The interfaces, each filled in by the part that implements it.
void initAction(AtkActionIface* iface);
void initComponent(AtkComponentIface* iface);
void initText(AtkTextIface* iface);
void initEditableText(AtkEditableTextIface* iface);

// Tells the bus of what changed between an entry's two texts.
void announceTextChange(AtkObject* object, const std::string& before, const std::string& after);

}  // namespace AtkAccessibleState
