/*
 * Defines three GObject types: a base ATK object with the action and component interfaces, a
 * subtype for entries that adds the text interfaces, and a subtype for frames that adds the window
 * interface. Each instance owns a heap ObjectState holding a copy of its node without children,
 * its child objects, its action and a defunct flag. create picks the type from the node's role.
 * update compares the old node with the new one and emits one signal for each state, text or caret
 * difference. setChildren emits child additions and removals, retire marks an object defunct, and
 * the AtkAccessibleState functions give the other files access to the state.
 */
#include "atspi/AtkAccessibleObject.h"

#include "atspi/AtkAccessibleState.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

using AtkAccessibleState::ObjectState;

// The AtkObject comes first, so a pointer to the instance can be cast to and from AtkObject; state
// is allocated in the instance init and deleted in finalize.
struct GlyphboardAccessible {
    AtkObject parent;
    ObjectState* state;
};

struct GlyphboardAccessibleClass {
    AtkObjectClass parentClass;
};

ObjectState& stateOf(gpointer object) {
    return AtkAccessibleState::of(object);
}

// One row a role: what ATK calls it.
struct RoleRow {
    AccessibleRole role;
    AtkRole atkRole;
};
// A role missing from this table maps to ATK_ROLE_UNKNOWN in atkRoleOf.
constexpr RoleRow kRoles[] = {
    {AccessibleRole::Application, ATK_ROLE_APPLICATION},
    {AccessibleRole::Frame, ATK_ROLE_FRAME},
    {AccessibleRole::Panel, ATK_ROLE_PANEL},
    {AccessibleRole::List, ATK_ROLE_LIST},
    {AccessibleRole::PushButton, ATK_ROLE_PUSH_BUTTON},
    {AccessibleRole::Label, ATK_ROLE_LABEL},
    {AccessibleRole::Entry, ATK_ROLE_ENTRY},
};

AtkRole atkRoleOf(AccessibleRole role) {
    for (const RoleRow& row : kRoles) {
        if (row.role == role) {
            return row.atkRole;
        }
    }
    return ATK_ROLE_UNKNOWN;
}

}  // namespace

// The macro defines glyphboard_accessible_get_type and glyphboard_accessible_parent_class, which
// the functions below chain up to.
G_DEFINE_TYPE_WITH_CODE(GlyphboardAccessible, glyphboard_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, AtkAccessibleState::initAction)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT,
                                                  AtkAccessibleState::initComponent))

namespace {

// The entry's object: the same object with its text readable and, when the node says so,
// editable.
struct GlyphboardAccessibleText {
    GlyphboardAccessible parent;
};
struct GlyphboardAccessibleTextClass {
    GlyphboardAccessibleClass parentClass;
};

}  // namespace

// The text type derives from the base type, so it inherits the state pointer and the base class's
// functions, and adds only the text interfaces.
G_DEFINE_TYPE_WITH_CODE(GlyphboardAccessibleText, glyphboard_accessible_text,
                        glyphboard_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, AtkAccessibleState::initText)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT,
                                                  AtkAccessibleState::initEditableText))

namespace {

// The frame's object: the same object as a window, whose creation, activation and end the
// bus hears of as a toolkit's window's (screen readers follow the active window).
struct GlyphboardAccessibleWindow {
    GlyphboardAccessible parent;
};
struct GlyphboardAccessibleWindowClass {
    GlyphboardAccessibleClass parentClass;
};

// The window interface has nothing to fill in; implementing it gives the type the window signals
// that announceWindow emits by name.
void initWindow(AtkWindowIface*) {}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(GlyphboardAccessibleWindow, glyphboard_accessible_window,
                        glyphboard_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, initWindow))

namespace {

gint nChildren(AtkObject* object) {
    return static_cast<gint>(stateOf(object).children.size());
}

// An out-of-range index answers null; a valid index answers a new reference, which the caller
// releases.
AtkObject* refChild(AtkObject* object, gint index) {
    const std::vector<AtkObject*>& children = stateOf(object).children;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

// Answers the object's position among its parent's children, for example 2 for the third child;
// the answer is -1 when there is no parent, the parent is not of this type, or the object is not
// in its list.
gint indexInParent(AtkObject* object) {
    AtkObject* parent = object->accessible_parent;
    if (parent == nullptr ||
        !G_TYPE_CHECK_INSTANCE_TYPE(parent, glyphboard_accessible_get_type())) {
        return -1;
    }
    const std::vector<AtkObject*>& siblings = stateOf(parent).children;
    const auto found = std::find(siblings.begin(), siblings.end(), object);
    return found == siblings.end() ? -1 : static_cast<gint>(found - siblings.begin());
}

AtkStateSet* refStateSet(AtkObject* object) {
    // Starts from the parent class's set, so the states ATK adds itself are kept.
    AtkStateSet* states =
        ATK_OBJECT_CLASS(glyphboard_accessible_parent_class)->ref_state_set(object);
    const ObjectState& state = stateOf(object);
    // A defunct object reports DEFUNCT and nothing the node says.
    if (state.defunct) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    if (state.node.enabled) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    if (state.node.showing) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    if (state.node.active) {
        atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    }
    // A checked mode key is reported both as checked and as selected.
    if (state.node.checked) {
        atk_state_set_add_state(states, ATK_STATE_CHECKED);
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
    }
    if (state.node.role == AccessibleRole::Entry) {
        atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
    }
    // One row a state that the node decides alone.
    const struct {
        bool set;
        AtkStateType type;
    } flags[] = {
        {state.node.editable, ATK_STATE_EDITABLE},
        {state.node.focusable, ATK_STATE_FOCUSABLE},
        {state.node.focused, ATK_STATE_FOCUSED},
    };
    for (const auto& flag : flags) {
        if (flag.set) {
            atk_state_set_add_state(states, flag.type);
        }
    }
    return states;
}

void finalize(GObject* object) {
    // The state is deleted before chaining up, while the instance is still intact.
    delete reinterpret_cast<GlyphboardAccessible*>(object)->state;
    G_OBJECT_CLASS(glyphboard_accessible_parent_class)->finalize(object);
}

gint nActions(AtkAction* action) {
    const ObjectState& state = stateOf(action);
    // A retired or unclickable object has zero actions.
    return state.node.clickable && !state.defunct ? 1 : 0;
}

// Answers the bus's call at once; the key is pressed on the run loop by whoever was given
// the action.
gboolean doAction(AtkAction* action, gint index) {
    const ObjectState& state = stateOf(action);
    // Only index 0 exists; after retire the action is empty, so the call fails instead of calling
    // it.
    if (index != 0 || !state.node.clickable || state.defunct || !state.action) {
        return FALSE;
    }
    // The request carries only the id, so its kind is the default, Click.
    state.action(AccessibleRequest{.id = state.node.id});
    return TRUE;
}

const gchar* actionName(AtkAction* action, gint index) {
    // For example, index 1, or any index of an object without its click action, gets null.
    return index == 0 && nActions(action) == 1 ? "click" : nullptr;
}

}  // namespace

static void glyphboard_accessible_class_init(GlyphboardAccessibleClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = finalize;
    AtkObjectClass* atkClass = ATK_OBJECT_CLASS(klass);
    atkClass->get_n_children = nChildren;
    atkClass->ref_child = refChild;
    atkClass->get_index_in_parent = indexInParent;
    atkClass->ref_state_set = refStateSet;
}

static void glyphboard_accessible_init(GlyphboardAccessible* object) {
    // Each instance gets its own state here; finalize deletes it.
    object->state = new ObjectState;
}

static void glyphboard_accessible_text_class_init(GlyphboardAccessibleTextClass*) {}

static void glyphboard_accessible_text_init(GlyphboardAccessibleText*) {}

static void glyphboard_accessible_window_class_init(GlyphboardAccessibleWindowClass*) {}

static void glyphboard_accessible_window_init(GlyphboardAccessibleWindow*) {}

namespace AtkAccessibleObject {

AtkObject* create(const AccessibleNode& node, Action action) {
    // The type is fixed when the object is created: update never recreates the object, so a node
    // whose role changes keeps its first type.
    const GType type = node.role == AccessibleRole::Entry ? glyphboard_accessible_text_get_type()
                       : node.role == AccessibleRole::Frame
                           ? glyphboard_accessible_window_get_type()
                           : glyphboard_accessible_get_type();
    AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
    ObjectState& state = stateOf(object);
    state.node = node;
    // Children are not kept in the copied node; the child objects live in state.children, set by
    // setChildren.
    state.node.children.clear();
    state.action = std::move(action);
    atk_object_set_role(object, atkRoleOf(node.role));
    atk_object_set_name(object, node.name.c_str());
    atk_object_set_description(object, node.description.c_str());
    return object;
}

void update(AtkObject* object, const AccessibleNode& node) {
    ObjectState& state = stateOf(object);
    // std::exchange returns the old node, which the comparisons below measure the new one against.
    const AccessibleNode before = std::exchange(state.node, node);
    state.node.children.clear();
    if (before.name != node.name) {
        atk_object_set_name(object, node.name.c_str());
    }
    if (before.description != node.description) {
        atk_object_set_description(object, node.description.c_str());
    }
    // One row a state the node decides: its value before and now.
    const struct {
        AtkStateType type;
        bool before, now;
    } states[] = {
        {ATK_STATE_SHOWING, before.showing, node.showing},
        {ATK_STATE_VISIBLE, before.showing, node.showing},
        {ATK_STATE_ENABLED, before.enabled, node.enabled},
        {ATK_STATE_SENSITIVE, before.enabled, node.enabled},
        {ATK_STATE_CHECKED, before.checked, node.checked},
        {ATK_STATE_SELECTED, before.checked, node.checked},
        {ATK_STATE_EDITABLE, before.editable, node.editable},
        {ATK_STATE_FOCUSABLE, before.focusable, node.focusable},
        {ATK_STATE_FOCUSED, before.focused, node.focused},
        {ATK_STATE_ACTIVE, before.active, node.active},
    };
    // A window that becomes active is told before the focus within it, which a screen
    // reader speaks only in the active window.
    if (before.active != node.active) {
        // Emitted before the state loop, so the activation reaches the bus ahead of any FOCUSED
        // change in the same update.
        announceWindow(object, node.active ? WindowEvent::Activated : WindowEvent::Deactivated);
    }
    for (const auto& row : states) {
        if (row.before != row.now) {
            atk_object_notify_state_change(object, row.type, row.now ? TRUE : FALSE);
        }
    }
    if (before.text != node.text) {
        AtkAccessibleState::announceTextChange(object, before.text, node.text);
    }
    if (before.caret != node.caret) {
        // The caret is sent as a gint, counted in characters.
        g_signal_emit_by_name(object, "text-caret-moved", static_cast<gint>(node.caret));
    }
}

void setChildren(AtkObject* object, const std::vector<AtkObject*>& children) {
    ObjectState& state = stateOf(object);
    // An unchanged list emits nothing and leaves parents as they are.
    if (state.children == children) {
        return;
    }
    const std::vector<AtkObject*> before = std::exchange(state.children, children);
    // Removed from the last, so that each index is still the child's own when told.
    for (std::size_t index = before.size(); index-- > 0;) {
        AtkObject* child = before[index];
        if (std::find(children.begin(), children.end(), child) == children.end()) {
            g_signal_emit_by_name(object, "children-changed::remove", static_cast<guint>(index),
                                  child);
        }
    }
    for (std::size_t index = 0; index < children.size(); ++index) {
        AtkObject* child = children[index];
        // The parent is set only when it differs, so an existing child does not get a redundant
        // parent change.
        if (child->accessible_parent != object) {
            atk_object_set_parent(child, object);
        }
        // A new child is announced at its index in the new list.
        if (std::find(before.begin(), before.end(), child) == before.end()) {
            g_signal_emit_by_name(object, "children-changed::add", static_cast<guint>(index),
                                  child);
        }
    }
}

void announceWindow(AtkObject* object, WindowEvent event) {
    // Objects that are not windows ignore every event.
    if (!G_TYPE_CHECK_INSTANCE_TYPE(object, glyphboard_accessible_window_get_type())) {
        return;
    }
    // One row an event: the window signal the bus hears it by.
    static constexpr struct {
        WindowEvent event;
        const char* signal;
    } kSignals[] = {
        {WindowEvent::Created, "create"},
        {WindowEvent::Activated, "activate"},
        {WindowEvent::Deactivated, "deactivate"},
        {WindowEvent::Destroyed, "destroy"},
    };
    for (const auto& row : kSignals) {
        if (row.event == event) {
            g_signal_emit_by_name(object, row.signal);
        }
    }
}

void retire(AtkObject* object) {
    ObjectState& state = stateOf(object);
    // Retiring twice does nothing, so the bridge's destructor may retire an object that is already
    // retired.
    if (state.defunct) {
        return;
    }
    state.defunct = true;
    state.children.clear();
    // Clearing the action makes doAction return FALSE from now on.
    state.action = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

}  // namespace AtkAccessibleObject

namespace AtkAccessibleState {

ObjectState& of(gpointer object) {
    // Nothing checks the type here; callers must pass one of these objects, and isOurs is the
    // check for anything else.
    return *reinterpret_cast<GlyphboardAccessible*>(object)->state;
}

bool isOurs(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_TYPE(object, glyphboard_accessible_get_type());
}

glong characterCount(const std::string& text) {
    // Counts characters (code points) over the string's byte length, the unit used for the caret
    // and for the request ranges.
    return g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
}

void initAction(AtkActionIface* iface) {
    iface->get_n_actions = nActions;
    iface->do_action = doAction;
    iface->get_name = actionName;
    // The localized name is the same "click" as the plain name.
    iface->get_localized_name = actionName;
}

}  // namespace AtkAccessibleState
