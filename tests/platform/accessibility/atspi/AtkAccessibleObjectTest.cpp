#include "atspi/AtkAccessibleObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AccessibleNode node(const std::string& id, AccessibleRole role = AccessibleRole::PushButton) {
    return AccessibleNode{.id = id, .role = role, .name = id};
}

// What the bus would be told: one line a signal.
struct Told {
    std::vector<std::string> lines;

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
    static void stateChanged(AtkObject*, gchar* state, gboolean set, gpointer self) {
        static_cast<Told*>(self)->lines.push_back(std::string(state) + (set ? " on" : " off"));
    }

    void listen(AtkObject* object) {
        g_signal_connect(object, "children-changed::add", G_CALLBACK(childAdded), this);
        g_signal_connect(object, "children-changed::remove", G_CALLBACK(childRemoved), this);
        g_signal_connect(object, "state-change", G_CALLBACK(stateChanged), this);
        if (ATK_IS_TEXT(object)) {
            g_signal_connect(object, "text-insert", G_CALLBACK(textInserted), this);
            g_signal_connect(object, "text-remove", G_CALLBACK(textRemoved), this);
        }
    }
};

// Objects made for a test, let go at its end.
class Objects {
public:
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
    told.listen(list);
    AtkAccessibleObject::setChildren(list, {a, c, e});
    EXPECT_EQ(told.lines, (std::vector<std::string>{"remove 3 d", "remove 1 b", "add 2 e"}));
    EXPECT_EQ(atk_object_get_n_accessible_children(list), 3);
    EXPECT_EQ(atk_object_get_parent(e), list);
    EXPECT_EQ(atk_object_get_index_in_parent(e), 2);
    EXPECT_EQ(atk_object_get_index_in_parent(c), 1);

    told.lines.clear();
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
    EXPECT_EQ(told.lines, (std::vector<std::string>{"checked on", "selected on"}));
    EXPECT_TRUE(hasState(object, ATK_STATE_CHECKED));
    EXPECT_STREQ(atk_object_get_name(object), "Favourites");

    told.lines.clear();
    AtkAccessibleObject::retire(object);
    EXPECT_EQ(told.lines, std::vector<std::string>{"defunct on"});
    EXPECT_TRUE(hasState(object, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(object)), 0);
}

TEST(AtkAccessibleObjectTest, ClickCallsTheActionWithTheId) {
    Objects objects;
    std::vector<std::string> done;
    const auto action = [&done](const std::string& id) { done.push_back(id); };
    AccessibleNode key = node("key 0.3 \u00a9");
    key.clickable = true;
    AtkObject* clickable = objects.make(key, action);
    AtkObject* label = objects.make(node("label", AccessibleRole::Label), action);
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(clickable)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(clickable), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(clickable), 0));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(clickable), 1));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(label)), 0);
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
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(object)), 3);
    EXPECT_EQ(atk_text_get_caret_offset(ATK_TEXT(object)), 2);
    EXPECT_EQ(atk_text_get_character_at_offset(ATK_TEXT(object), 1), 0xA9u);
    gchar* middle = atk_text_get_text(ATK_TEXT(object), 1, 2);
    EXPECT_STREQ(middle, "\u00a9");
    g_free(middle);
    gint start = -1;
    gint end = -1;
    gchar* character =
        atk_text_get_string_at_offset(ATK_TEXT(object), 2, ATK_TEXT_GRANULARITY_CHAR, &start, &end);
    EXPECT_STREQ(character, "\u2192");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    g_free(character);
    EXPECT_FALSE(ATK_IS_TEXT(objects.make(node("key"))));
}
