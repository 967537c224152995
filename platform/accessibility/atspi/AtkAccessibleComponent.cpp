#include <atk/atk.h>

#include "atspi/AtkAccessibleState.h"

// Where an object lies, for screen magnifiers and switch access: the node's extents are in
// the desktop's pixels, and the other coordinates the bus asks for are taken from them.
namespace {

using AtkAccessibleState::ObjectState;

// The object that the coordinates are counted from: the window (the frame the object is
// in) or the object's parent; none for the desktop's.
AtkObject* originOf(AtkObject* object, AtkCoordType coordinates) {
    if (coordinates == ATK_XY_PARENT) {
        return object->accessible_parent;
    }
    if (coordinates != ATK_XY_WINDOW) {
        return nullptr;
    }
    for (AtkObject* up = object; up != nullptr; up = up->accessible_parent) {
        if (atk_object_get_role(up) == ATK_ROLE_FRAME) {
            return up;
        }
    }
    return nullptr;
}

AccessibleNode::Extents extentsIn(AtkObject* object, AtkCoordType coordinates) {
    AccessibleNode::Extents extents = AtkAccessibleState::of(object).node.extents;
    AtkObject* origin = originOf(object, coordinates);
    if (origin != nullptr && AtkAccessibleState::isOurs(origin)) {
        const AccessibleNode::Extents from = AtkAccessibleState::of(origin).node.extents;
        extents.x -= from.x;
        extents.y -= from.y;
    }
    return extents;
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
    const AccessibleNode::Extents extents = extentsIn(ATK_OBJECT(component), coordinates);
    // Callers may ask for only some of the four.
    const struct {
        gint* out;
        long value;
    } answers[] = {
        {x, extents.x}, {y, extents.y}, {width, extents.width}, {height, extents.height}};
    for (const auto& answer : answers) {
        if (answer.out != nullptr) {
            *answer.out = static_cast<gint>(answer.value);
        }
    }
}

bool contains(const AccessibleNode::Extents& extents, gint x, gint y) {
    return x >= extents.x && y >= extents.y && x < extents.x + extents.width &&
           y < extents.y + extents.height;
}

// The child shown at the point, the nearest to the reader first: a key before the grid.
AtkObject* refAccessibleAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coordinates) {
    const ObjectState& state = AtkAccessibleState::of(component);
    for (AtkObject* child : state.children) {
        const ObjectState& childState = AtkAccessibleState::of(child);
        if (childState.defunct || !childState.node.showing) {
            continue;
        }
        if (contains(extentsIn(child, coordinates), x, y)) {
            return ATK_OBJECT(g_object_ref(child));
        }
    }
    return nullptr;
}

AtkLayer getLayer(AtkComponent* component) {
    return atk_object_get_role(ATK_OBJECT(component)) == ATK_ROLE_FRAME ? ATK_LAYER_WINDOW
                                                                        : ATK_LAYER_WIDGET;
}

}  // namespace

void AtkAccessibleState::initComponent(AtkComponentIface* iface) {
    iface->get_extents = getExtents;
    iface->ref_accessible_at_point = refAccessibleAtPoint;
    iface->get_layer = getLayer;
}
