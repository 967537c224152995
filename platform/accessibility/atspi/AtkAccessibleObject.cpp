#include "atspi/AtkAccessibleObject.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// What an object knows beyond what AtkObject keeps: the node it answers from, its
// children, and where its action goes.
struct ObjectState {
    AccessibleNode node;
    std::vector<AtkObject*> children;
    AtkAccessibleObject::Action action;
    bool defunct = false;
};

struct GlyphboardAccessible {
    AtkObject parent;
    ObjectState* state;
};

struct GlyphboardAccessibleClass {
    AtkObjectClass parentClass;
};

ObjectState& stateOf(gpointer object) {
    return *reinterpret_cast<GlyphboardAccessible*>(object)->state;
}

// One row a role: what ATK calls it.
struct RoleRow {
    AccessibleRole role;
    AtkRole atkRole;
};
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

void glyphboardAccessibleActionInit(AtkActionIface* iface);
void glyphboardAccessibleTextInit(AtkTextIface* iface);

}  // namespace

extern "C" {
GType glyphboard_accessible_get_type();
GType glyphboard_accessible_text_get_type();
}

G_DEFINE_TYPE_WITH_CODE(GlyphboardAccessible, glyphboard_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, glyphboardAccessibleActionInit))

namespace {

// The entry's object: the same object with its text readable.
struct GlyphboardAccessibleText {
    GlyphboardAccessible parent;
};
struct GlyphboardAccessibleTextClass {
    GlyphboardAccessibleClass parentClass;
};

}  // namespace

G_DEFINE_TYPE_WITH_CODE(GlyphboardAccessibleText, glyphboard_accessible_text,
                        glyphboard_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, glyphboardAccessibleTextInit))

namespace {

gint nChildren(AtkObject* object) {
    return static_cast<gint>(stateOf(object).children.size());
}

AtkObject* refChild(AtkObject* object, gint index) {
    const std::vector<AtkObject*>& children = stateOf(object).children;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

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
    AtkStateSet* states =
        ATK_OBJECT_CLASS(glyphboard_accessible_parent_class)->ref_state_set(object);
    const ObjectState& state = stateOf(object);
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
    if (state.node.checked) {
        atk_state_set_add_state(states, ATK_STATE_CHECKED);
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
    }
    if (state.node.role == AccessibleRole::Entry) {
        atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
    }
    return states;
}

void finalize(GObject* object) {
    delete reinterpret_cast<GlyphboardAccessible*>(object)->state;
    G_OBJECT_CLASS(glyphboard_accessible_parent_class)->finalize(object);
}

gint nActions(AtkAction* action) {
    const ObjectState& state = stateOf(action);
    return state.node.clickable && !state.defunct ? 1 : 0;
}

// Answers the bus's call at once; the key is pressed on the run loop by whoever was given
// the action.
gboolean doAction(AtkAction* action, gint index) {
    const ObjectState& state = stateOf(action);
    if (index != 0 || !state.node.clickable || state.defunct || !state.action) {
        return FALSE;
    }
    state.action(state.node.id);
    return TRUE;
}

const gchar* actionName(AtkAction* action, gint index) {
    return index == 0 && nActions(action) == 1 ? "click" : nullptr;
}

void glyphboardAccessibleActionInit(AtkActionIface* iface) {
    iface->get_n_actions = nActions;
    iface->do_action = doAction;
    iface->get_name = actionName;
    iface->get_localized_name = actionName;
}

const std::string& textOf(AtkText* text) {
    return stateOf(text).node.text;
}

glong characterCount(const std::string& text) {
    return g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
}

gchar* getText(AtkText* text, gint start, gint end) {
    const std::string& whole = textOf(text);
    const glong count = characterCount(whole);
    const glong from = std::clamp<glong>(start, 0, count);
    const glong to = end < 0 ? count : std::clamp<glong>(end, from, count);
    return g_utf8_substring(whole.c_str(), from, to);
}

gint getCharacterCount(AtkText* text) {
    return static_cast<gint>(characterCount(textOf(text)));
}

gint getCaretOffset(AtkText* text) {
    return static_cast<gint>(stateOf(text).node.caret);
}

gunichar getCharacterAtOffset(AtkText* text, gint offset) {
    const std::string& whole = textOf(text);
    if (offset < 0 || offset >= characterCount(whole)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(whole.c_str(), offset));
}

// The character at the offset, the only granularity a field of symbols needs; the others
// answer with the whole text.
gchar* getStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
    const gint count = getCharacterCount(text);
    if (granularity == ATK_TEXT_GRANULARITY_CHAR && offset >= 0 && offset < count) {
        *start = offset;
        *end = offset + 1;
    } else {
        *start = 0;
        *end = count;
    }
    return getText(text, *start, *end);
}

void glyphboardAccessibleTextInit(AtkTextIface* iface) {
    iface->get_text = getText;
    iface->get_character_count = getCharacterCount;
    iface->get_caret_offset = getCaretOffset;
    iface->get_character_at_offset = getCharacterAtOffset;
    iface->get_string_at_offset = getStringAtOffset;
}

// Tells the bus of what changed between two texts: the characters removed after their
// common beginning, then those inserted.
void announceTextChange(AtkObject* object, const std::string& before, const std::string& after) {
    std::size_t common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common]) {
        ++common;
    }
    // Back to the start of a character, so that offsets count whole characters.
    while (common > 0 && (static_cast<unsigned char>(before[common]) & 0xC0) == 0x80) {
        --common;
    }
    const gint position = static_cast<gint>(characterCount(before.substr(0, common)));
    const std::string removed = before.substr(common);
    const std::string inserted = after.substr(common);
    if (!removed.empty()) {
        g_signal_emit_by_name(object, "text-remove::system", position,
                              static_cast<gint>(characterCount(removed)), removed.c_str());
    }
    if (!inserted.empty()) {
        g_signal_emit_by_name(object, "text-insert::system", position,
                              static_cast<gint>(characterCount(inserted)), inserted.c_str());
    }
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
    object->state = new ObjectState;
}

static void glyphboard_accessible_text_class_init(GlyphboardAccessibleTextClass*) {}

static void glyphboard_accessible_text_init(GlyphboardAccessibleText*) {}

namespace AtkAccessibleObject {

AtkObject* create(const AccessibleNode& node, Action action) {
    const GType type = node.role == AccessibleRole::Entry ? glyphboard_accessible_text_get_type()
                                                          : glyphboard_accessible_get_type();
    AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
    ObjectState& state = stateOf(object);
    state.node = node;
    state.node.children.clear();
    state.action = std::move(action);
    atk_object_set_role(object, atkRoleOf(node.role));
    atk_object_set_name(object, node.name.c_str());
    atk_object_set_description(object, node.description.c_str());
    return object;
}

void update(AtkObject* object, const AccessibleNode& node) {
    ObjectState& state = stateOf(object);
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
    };
    for (const auto& row : states) {
        if (row.before != row.now) {
            atk_object_notify_state_change(object, row.type, row.now ? TRUE : FALSE);
        }
    }
    if (before.text != node.text) {
        announceTextChange(object, before.text, node.text);
    }
    if (before.caret != node.caret) {
        g_signal_emit_by_name(object, "text-caret-moved", static_cast<gint>(node.caret));
    }
}

void setChildren(AtkObject* object, const std::vector<AtkObject*>& children) {
    ObjectState& state = stateOf(object);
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
        if (child->accessible_parent != object) {
            atk_object_set_parent(child, object);
        }
        if (std::find(before.begin(), before.end(), child) == before.end()) {
            g_signal_emit_by_name(object, "children-changed::add", static_cast<guint>(index),
                                  child);
        }
    }
}

void retire(AtkObject* object) {
    ObjectState& state = stateOf(object);
    if (state.defunct) {
        return;
    }
    state.defunct = true;
    state.children.clear();
    state.action = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

}  // namespace AtkAccessibleObject
