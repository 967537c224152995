/*
 * Checks AtkAccessibleObject, which builds ATK objects from AccessibleNode values and keeps them
 * in step through setChildren, update and retire, telling each change as an ATK signal. Told
 * connects to an object's signals and writes each one as a line, so a test can compare the exact
 * signals and their order. Objects holds the reference from each create call and drops it when the
 * test ends. The tests cover child lists, states, the click action, text counted in characters,
 * editing requests, extents in three coordinate systems, focus and window activation.
 */
#include "atspi/AtkAccessibleObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a node whose name is its id, so signal lines that print names show which child moved.
AccessibleNode node(const std::string& id, AccessibleRole role = AccessibleRole::PushButton) {
    return AccessibleNode{.id = id, .role = role, .name = id};
}

// What the bus would be told: one line a signal.
struct Told {
    std::vector<std::string> lines;

    // Each handler gets the Told instance as its last argument, the user data passed to
    // g_signal_connect in listen.
    static void childAdded(AtkObject*, guint index, gpointer child, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("add " + std::to_string(index) + " " +
                                                  atk_object_get_name(ATK_OBJECT(child)));
    }
    static void childRemoved(AtkObject*, guint index, gpointer child, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("remove " + std::to_string(index) + " " +
                                                  atk_object_get_name(ATK_OBJECT(child)));
    }
    static void textInserted(AtkText*, gint position, gint length, gchar* text, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("insert " + std::to_string(position) + " " +
                                                  std::to_string(length) + " " + text);
    }
    static void textRemoved(AtkText*, gint position, gint length, gchar* text, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("remove " + std::to_string(position) + " " +
                                                  std::to_string(length) + " " + text);
    }
    static void windowActivated(AtkWindow*, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("window activate");
    }
    static void windowDeactivated(AtkWindow*, gpointer self) {
        static_cast<Told*>(self)->lines.push_back("window deactivate");
    }
    static void stateChanged(AtkObject*, gchar* state, gboolean set, gpointer self) {
        static_cast<Told*>(self)->lines.push_back(std::string(state) + (set ? " on" : " off"));
    }

    // Window and text signals are connected only on objects that implement AtkWindow or AtkText,
    // the interfaces that define those signals.
    void listen(AtkObject* object) {
        g_signal_connect(object, "children-changed::add", G_CALLBACK(childAdded), this);
        g_signal_connect(object, "children-changed::remove", G_CALLBACK(childRemoved), this);
        g_signal_connect(object, "state-change", G_CALLBACK(stateChanged), this);
        if (ATK_IS_WINDOW(object)) {
            g_signal_connect(object, "activate", G_CALLBACK(windowActivated), this);
            g_signal_connect(object, "deactivate", G_CALLBACK(windowDeactivated), this);
        }
        if (ATK_IS_TEXT(object)) {
            g_signal_connect(object, "text-insert", G_CALLBACK(textInserted), this);
            g_signal_connect(object, "text-remove", G_CALLBACK(textRemoved), this);
        }
    }
};

// Objects made for a test, let go at its end.
class Objects {
public:
    // Each object from create is released here, after the test's last use of it.
    ~Objects() {
        for (AtkObject* object : made_) {
            g_object_unref(object);
        }
    }
    AtkObject* make(const AccessibleNode& made, AtkAccessibleObject::Action action = nullptr) {
        made_.push_back(AtkAccessibleObject::create(made, std::move(action)));
        return made_.back();
    }

private:
    std::vector<AtkObject*> made_;
};

// The state set comes back as a new reference, which is released before returning.
bool hasState(AtkObject* object, AtkStateType state) {
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(states, state) != FALSE;
    g_object_unref(states);
    return has;
}

}  // namespace

TEST(AtkAccessibleObjectTest, TellsChildrenRemovedFromTheLastAndAddedInOrder) {
    Objects objects;
    AtkObject* list = objects.make(node("list", AccessibleRole::List));
    AtkObject* a = objects.make(node("a"));
    AtkObject* b = objects.make(node("b"));
    AtkObject* c = objects.make(node("c"));
    AtkObject* d = objects.make(node("d"));
    AtkObject* e = objects.make(node("e"));
    AtkAccessibleObject::setChildren(list, {a, b, c, d});
    Told told;
    // Listening starts after the first child list is set, so only the change to the second list is
    // told.
    told.listen(list);
    AtkAccessibleObject::setChildren(list, {a, c, e});
    // Removals run from the highest index down, d at 3 and then b at 1, so each index is still
    // right when it is told. Additions follow at their new positions: e at 2 in a, c, e.
    EXPECT_EQ(told.lines, (std::vector<std::string>{"remove 3 d", "remove 1 b", "add 2 e"}));
    EXPECT_EQ(atk_object_get_n_accessible_children(list), 3);
    EXPECT_EQ(atk_object_get_parent(e), list);
    EXPECT_EQ(atk_object_get_index_in_parent(e), 2);
    EXPECT_EQ(atk_object_get_index_in_parent(c), 1);

    told.lines.clear();
    // Giving the same list again tells nothing.
    AtkAccessibleObject::setChildren(list, {a, c, e});
    EXPECT_TRUE(told.lines.empty());
}

TEST(AtkAccessibleObjectTest, TellsTheStatesThatChanged) {
    Objects objects;
    AccessibleNode key = node("favourites");
    key.clickable = true;
    AtkObject* object = objects.make(key);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_PUSH_BUTTON);
    EXPECT_TRUE(hasState(object, ATK_STATE_SHOWING));
    EXPECT_FALSE(hasState(object, ATK_STATE_CHECKED));
    Told told;
    told.listen(object);
    key.checked = true;
    key.name = "Favourites";
    AtkAccessibleObject::update(object, key);
    // Setting checked tells both checked and selected. The name change tells no state line, though
    // the name is updated.
    EXPECT_EQ(told.lines, (std::vector<std::string>{"checked on", "selected on"}));
    EXPECT_TRUE(hasState(object, ATK_STATE_CHECKED));
    EXPECT_STREQ(atk_object_get_name(object), "Favourites");

    told.lines.clear();
    // Retiring marks the object defunct and removes its click action.
    AtkAccessibleObject::retire(object);
    EXPECT_EQ(told.lines, std::vector<std::string>{"defunct on"});
    EXPECT_TRUE(hasState(object, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(object)), 0);
}

TEST(AtkAccessibleObjectTest, ClickCallsTheActionWithTheId) {
    Objects objects;
    std::vector<std::string> done;
    const auto action = [&done](const AccessibleRequest& request) {
        EXPECT_EQ(request.kind, AccessibleRequest::Kind::Click);
        done.push_back(request.id);
    };
    // The id holds a non-ASCII character, to show that it reaches the action unchanged.
    AccessibleNode key = node("key 0.3 \u00a9");
    key.clickable = true;
    AtkObject* clickable = objects.make(key, action);
    AtkObject* label = objects.make(node("label", AccessibleRole::Label), action);
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(clickable)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(clickable), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(clickable), 0));
    // Index 1 is past the single click action, so doing it fails and calls nothing.
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(clickable), 1));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(label)), 0);
    // A label has no action even when one is given, so doing one fails.
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(label), 0));
    EXPECT_EQ(done, std::vector<std::string>{"key 0.3 \u00a9"});
}

TEST(AtkAccessibleObjectTest, AnEntryTellsItsTextByCharacters) {
    const struct {
        const char* before;
        const char* after;
        std::vector<std::string> told;
    } cases[] = {
        {"", "\u00a9", {"insert 0 1 \u00a9"}},
        {"\u00a9a", "\u00a9b", {"remove 1 1 a", "insert 1 1 b"}},
        // The two signs share their first byte: the change starts at the character.
        {"x\u00a9", "x\u00ae", {"remove 1 1 \u00a9", "insert 1 1 \u00ae"}},
        {"\u2192\u00a9", "\u2192", {"remove 1 1 \u00a9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        Objects objects;
        AccessibleNode field = node("field", AccessibleRole::Entry);
        field.text = c.before;
        AtkObject* object = objects.make(field);
        ASSERT_TRUE(ATK_IS_TEXT(object));
        Told told;
        told.listen(object);
        field.text = c.after;
        AtkAccessibleObject::update(object, field);
        EXPECT_EQ(told.lines, c.told);
        // Reading from 0 to -1 gives the whole text, which must now be the new value.
        gchar* text = atk_text_get_text(ATK_TEXT(object), 0, -1);
        EXPECT_STREQ(text, c.after);
        g_free(text);
    }
}

TEST(AtkAccessibleObjectTest, AnEntryAnswersItsCaretAndCharacters) {
    Objects objects;
    AccessibleNode field = node("field", AccessibleRole::Entry);
    field.text = "a\u00a9\u2192";
    field.caret = 2;
    AtkObject* object = objects.make(field);
    // The three characters take 1, 2 and 3 bytes in UTF-8, six bytes in all, yet the count is 3.
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(object)), 3);
    EXPECT_EQ(atk_text_get_caret_offset(ATK_TEXT(object)), 2);
    // Offset 1 is the second character, and its code point 0xA9 is returned, not a byte.
    EXPECT_EQ(atk_text_get_character_at_offset(ATK_TEXT(object), 1), 0xA9u);
    gchar* middle = atk_text_get_text(ATK_TEXT(object), 1, 2);
    EXPECT_STREQ(middle, "\u00a9");
    g_free(middle);
    gint start = -1;
    gint end = -1;
    gchar* character =
        atk_text_get_string_at_offset(ATK_TEXT(object), 2, ATK_TEXT_GRANULARITY_CHAR, &start, &end);
    EXPECT_STREQ(character, "\u2192");
    // Character granularity gives the span of that one character, from 2 to 3.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    g_free(character);
    // A push button node does not implement AtkText.
    EXPECT_FALSE(ATK_IS_TEXT(objects.make(node("key"))));
}

TEST(AtkAccessibleObjectTest, AnEditableEntryAsksForItsEditsInCharacters) {
    using Kind = AccessibleRequest::Kind;
    Objects objects;
    std::vector<AccessibleRequest> asked;
    AccessibleNode field = node("field", AccessibleRole::Entry);
    field.text = "a\u00a9\u2192";
    field.editable = true;
    AtkObject* object = objects.make(
        field, [&asked](const AccessibleRequest& request) { asked.push_back(request); });
    ASSERT_TRUE(ATK_IS_EDITABLE_TEXT(object));
    EXPECT_TRUE(hasState(object, ATK_STATE_EDITABLE));
    AtkEditableText* editable = ATK_EDITABLE_TEXT(object);
    gint position = 1;
    // Requests only ask the application, so the object's text stays three characters throughout.
    // Length -1 inserts the whole string at character 1, and position moves past its two
    // characters to 3.
    atk_editable_text_insert_text(editable, "\u2605x", -1, &position);
    EXPECT_EQ(position, 3);
    // Only the first bytes: the star alone.
    position = 9;
    // Three bytes cover the star alone. Position 9 lies past the three characters of text, so the
    // request uses 3 and position then becomes 4.
    atk_editable_text_insert_text(editable, "\u2605x", 3, &position);
    EXPECT_EQ(position, 4);
    // An end of -1 deletes to the end, so characters 1 to 3.
    atk_editable_text_delete_text(editable, 1, -1);
    // Replacing the whole contents asks to replace characters 0 to 3.
    atk_editable_text_set_text_contents(editable, "\u00ae");
    // Not UTF-8: nothing is asked.
    atk_editable_text_set_text_contents(editable, "\xff");
    // Moving the caret asks for an empty span at 2 and reports success.
    EXPECT_TRUE(atk_text_set_caret_offset(ATK_TEXT(object), 2));
    const std::vector<AccessibleRequest> expected{
        {.id = "field", .kind = Kind::ReplaceText, .start = 1, .end = 1, .text = "\u2605x"},
        {.id = "field", .kind = Kind::ReplaceText, .start = 3, .end = 3, .text = "\u2605"},
        {.id = "field", .kind = Kind::ReplaceText, .start = 1, .end = 3, .text = ""},
        {.id = "field", .kind = Kind::ReplaceText, .start = 0, .end = 3, .text = "\u00ae"},
        {.id = "field", .kind = Kind::MoveCaret, .start = 2, .end = 2},
    };
    EXPECT_EQ(asked, expected);

    // An entry that takes no edits asks for none.
    asked.clear();
    field.editable = false;
    AtkAccessibleObject::update(object, field);
    EXPECT_FALSE(hasState(object, ATK_STATE_EDITABLE));
    // The object still implements the editable interface, but with editable off it ignores edits
    // and refuses to move the caret.
    atk_editable_text_set_text_contents(editable, "b");
    EXPECT_FALSE(atk_text_set_caret_offset(ATK_TEXT(object), 0));
    EXPECT_TRUE(asked.empty());
}

TEST(AtkAccessibleObjectTest, AnswersExtentsOnTheDesktopInTheWindowAndInTheParent) {
    Objects objects;
    AccessibleNode frameNode = node("frame", AccessibleRole::Frame);
    // Extents are given on the desktop. Window coordinates are relative to the frame, the top
    // window, and parent coordinates are relative to the panel.
    frameNode.extents = {.x = 100, .y = 50, .width = 400, .height = 300};
    AccessibleNode panelNode = node("panel", AccessibleRole::Panel);
    panelNode.extents = {.x = 100, .y = 150, .width = 400, .height = 200};
    AccessibleNode keyNode = node("key");
    keyNode.extents = {.x = 120, .y = 170, .width = 40, .height = 30};
    AtkObject* frame = objects.make(frameNode);
    AtkObject* panel = objects.make(panelNode);
    AtkObject* key = objects.make(keyNode);
    AtkAccessibleObject::setChildren(frame, {panel});
    AtkAccessibleObject::setChildren(panel, {key});
    const struct {
        AtkCoordType coordinates;
        gint x, y;
    } cases[] = {{ATK_XY_SCREEN, 120, 170}, {ATK_XY_WINDOW, 20, 120}, {ATK_XY_PARENT, 20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coordinates);
        gint x = -1, y = -1, width = -1, height = -1;
        atk_component_get_extents(ATK_COMPONENT(key), &x, &y, &width, &height, c.coordinates);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 30);
        // Hit testing on the panel includes x + 39 but not x + 40, so the key's right edge at x +
        // 40 is exclusive. A found object is a new reference and is released.
        AtkObject* found = atk_component_ref_accessible_at_point(ATK_COMPONENT(panel), c.x + 39,
                                                                 c.y, c.coordinates);
        EXPECT_EQ(found, key);
        if (found != nullptr) {
            g_object_unref(found);
        }
        EXPECT_EQ(atk_component_ref_accessible_at_point(ATK_COMPONENT(panel), c.x + 40, c.y,
                                                        c.coordinates),
                  nullptr);
    }
    // A frame sits on the window layer and a key on the widget layer.
    EXPECT_EQ(atk_component_get_layer(ATK_COMPONENT(frame)), ATK_LAYER_WINDOW);
    EXPECT_EQ(atk_component_get_layer(ATK_COMPONENT(key)), ATK_LAYER_WIDGET);
}

TEST(AtkAccessibleObjectTest, TellsTheFocusComingAndGoing) {
    Objects objects;
    AccessibleNode key = node("key");
    key.focusable = true;
    AtkObject* object = objects.make(key);
    // focusable alone does not set focused.
    EXPECT_TRUE(hasState(object, ATK_STATE_FOCUSABLE));
    EXPECT_FALSE(hasState(object, ATK_STATE_FOCUSED));
    Told told;
    told.listen(object);
    key.focused = true;
    AtkAccessibleObject::update(object, key);
    key.focused = false;
    AtkAccessibleObject::update(object, key);
    // Each change of focused is told as a state change, in the order it happened.
    EXPECT_EQ(told.lines, (std::vector<std::string>{"focused on", "focused off"}));
}

// Screen readers follow the active window and speak the focus only within it: the frame is a
// window that tells its activation before the state, as a toolkit's window does.
TEST(AtkAccessibleObjectTest, TheFrameIsAWindowThatTellsItsActivation) {
    Objects objects;
    AccessibleNode frame = node("frame", AccessibleRole::Frame);
    AtkObject* object = objects.make(frame);
    ASSERT_TRUE(ATK_IS_WINDOW(object));
    EXPECT_FALSE(ATK_IS_WINDOW(objects.make(node("key"))));
    EXPECT_FALSE(hasState(object, ATK_STATE_ACTIVE));
    Told told;
    told.listen(object);
    frame.active = true;
    AtkAccessibleObject::update(object, frame);
    EXPECT_TRUE(hasState(object, ATK_STATE_ACTIVE));
    // Updating again with the same active value tells nothing.
    AtkAccessibleObject::update(object, frame);
    frame.active = false;
    AtkAccessibleObject::update(object, frame);
    // Activation is told before the active state turns on, and deactivation before it turns off.
    EXPECT_EQ(told.lines, (std::vector<std::string>{"window activate", "active on",
                                                    "window deactivate", "active off"}));
}
