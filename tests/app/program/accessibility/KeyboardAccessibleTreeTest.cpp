/*
 * Checks KeyboardAccessibleTree, which builds a tree of AccessibleNode objects from a running host
 * session and performs requests named by node id. The tree goes from the application down through
 * its window to the field, the keyboard's mode keys and key grid, the composer and the details
 * plate. Tests find nodes by id with a depth-first search and act through perform. They advance
 * the main run loop so mode changes and deletes take effect, then compare the tree with what the
 * session's keyboard and field report. An optional placement callback says where and whether the
 * window lies on the desktop, and the node extents follow it.
 */
#include "program/accessibility/KeyboardAccessibleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program/session/HostSessionFixture.h"
#include "app/program/session/SessionKeyboard.h"
#include "keyboard/KeyboardFocusController.h"
#include "keyboard/KeyboardKeyQuery.h"

namespace {

// Names by the Unicode names alone, as where no search index is readable.
KeySpokenName unicodeNames() {
    return KeySpokenName([](const std::string&) { return std::nullopt; });
}

// Searches depth-first and returns the first match in child order; the node passed in is never
// compared itself, so asking the root for its own id gives null.
const AccessibleNode* childWithId(const AccessibleNode& node, const std::string& id) {
    for (const AccessibleNode& child : node.children) {
        if (child.id == id) {
            return &child;
        }
        if (const AccessibleNode* found = childWithId(child, id)) {
            return found;
        }
    }
    return nullptr;
}

// Looks only at the grid's direct children, matching a description such as "U+00A9", and returns
// the first key that has it, or null.
const AccessibleNode* keyWithDescription(const AccessibleNode& grid,
                                         const std::string& codePoints) {
    const auto found =
        std::find_if(grid.children.begin(), grid.children.end(),
                     [&](const AccessibleNode& key) { return key.description == codePoints; });
    // The pointer points into grid.children, so it is valid only while that node lives.
    return found == grid.children.end() ? nullptr : &*found;
}

}  // namespace

class KeyboardAccessibleTreeTest : public HostSessionFixture {
protected:
    // Moves the main run loop on by the given seconds, so work the keyboard scheduled, such as a
    // mode change, is done before the tree is read again.
    void advance(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }

    // Returns a copy, so the grid outlives the tree it was found in; with no grid it returns an
    // empty node, which has no children.
    AccessibleNode gridOf(const AccessibleNode& tree) {
        const AccessibleNode* grid = childWithId(tree, "grid");
        return grid != nullptr ? *grid : AccessibleNode{};
    }
};

TEST_F(KeyboardAccessibleTreeTest, ShowsTheApplicationItsWindowTheFieldAndTheKeyboard) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    const AccessibleNode tree = model.tree();
    EXPECT_EQ(tree.role, AccessibleRole::Application);
    EXPECT_EQ(tree.name, "Glyphboard");
    // The application must have exactly one child, the window, and the window's children must be
    // the field and then the keyboard panel, in that order.
    ASSERT_EQ(tree.children.size(), 1u);
    const AccessibleNode& frame = tree.children.front();
    EXPECT_EQ(frame.role, AccessibleRole::Frame);
    std::vector<AccessibleRole> roles;
    for (const AccessibleNode& child : frame.children) {
        roles.push_back(child.role);
    }
    EXPECT_EQ(roles, (std::vector<AccessibleRole>{AccessibleRole::Entry, AccessibleRole::Panel}));
    const AccessibleNode* label = childWithId(tree, "topLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->role, AccessibleRole::Label);
}

TEST_F(KeyboardAccessibleTreeTest, ShowsTheKeysOnScreenAsNamedPushButtons) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    const AccessibleNode grid = gridOf(model.tree());
    EXPECT_EQ(grid.role, AccessibleRole::List);
    const std::vector<KeyboardKey> keys = sessionKeyboard(*session)->keyQuery().visibleKeys();
    ASSERT_FALSE(keys.empty());
    // The grid must hold exactly one node for each visible key.
    ASSERT_EQ(grid.children.size(), keys.size());
    for (const AccessibleNode& key : grid.children) {
        SCOPED_TRACE(key.id);
        EXPECT_EQ(key.role, AccessibleRole::PushButton);
        EXPECT_TRUE(key.clickable);
        EXPECT_TRUE(key.showing);
        EXPECT_FALSE(key.name.empty());
    }
    // The key is found by its code-point description and named by the Unicode name, since
    // unicodeNames supplies no short names.
    const AccessibleNode* copyright = keyWithDescription(grid, "U+00A9");
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->name, "Copyright sign");
}

TEST_F(KeyboardAccessibleTreeTest, AKeysActionTypesItsTextAsATapDoes) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    const AccessibleNode grid = gridOf(model.tree());
    const AccessibleNode* copyright = keyWithDescription(grid, "U+00A9");
    ASSERT_NE(copyright, nullptr);
    // perform returns true when the id names an object on screen that takes the action.
    EXPECT_TRUE(model.perform({.id = copyright->id}));
    EXPECT_EQ(session->field().text(), "\u00a9");
    const AccessibleNode tree = model.tree();
    const AccessibleNode* field = childWithId(tree, "field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, "\u00a9");
    EXPECT_EQ(field->caret, 1);
}

TEST_F(KeyboardAccessibleTreeTest, AModeKeysActionChangesTheModeAndTheKeys) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    const AccessibleNode grid = gridOf(model.tree());
    const AccessibleNode* copyright = keyWithDescription(grid, "U+00A9");
    ASSERT_NE(copyright, nullptr);
    // A recently used key, so that the recently used list shows a key of its own.
    ASSERT_TRUE(model.perform({.id = copyright->id}));
    const AccessibleNode before = model.tree();
    ASSERT_NE(childWithId(before, "mode all"), nullptr);
    EXPECT_TRUE(childWithId(before, "mode all")->checked);
    EXPECT_FALSE(childWithId(before, "mode recent")->checked);
    // The catalogue has no line above its keys: the line's label lies above the keyboard.
    EXPECT_FALSE(childWithId(before, "topLabel")->showing);

    EXPECT_TRUE(model.perform({.id = "mode recent"}));
    // The tree is read again only after the run loop has run for a second, giving the mode change
    // time to take effect.
    advance(1);
    const AccessibleNode after = model.tree();
    EXPECT_TRUE(childWithId(after, "mode recent")->checked);
    EXPECT_FALSE(childWithId(after, "mode all")->checked);
    EXPECT_EQ(sessionKeyboard(*session)->keyQuery().mode(), KeyboardMode::HISTORY);
    // After the switch the label above the keys is shown and named for the recently used list.
    EXPECT_TRUE(childWithId(after, "topLabel")->showing);
    EXPECT_EQ(childWithId(after, "topLabel")->name, "Recently Used");
    const AccessibleNode recent = gridOf(after);
    // The grid copied before the switch still holds the catalogue's keys, so a different child
    // list shows the keys were replaced.
    EXPECT_NE(recent.children, grid.children);
    EXPECT_NE(keyWithDescription(recent, "U+00A9"), nullptr);
}

TEST_F(KeyboardAccessibleTreeTest, TheDeleteKeysActionDeletesOnce) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // The field holds "ab", and one delete through the delete mode key must leave "a", not an
    // empty field, even after two seconds of run loop.
    session->field().insertText("ab");
    EXPECT_TRUE(model.perform({.id = "mode delete"}));
    advance(2);
    EXPECT_EQ(session->field().text(), "a");
}

TEST_F(KeyboardAccessibleTreeTest, AnIdOfNothingOnScreenDoesNothing) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // Ids that exist but take no action, grid and field, are refused as well as unknown ones, and
    // nothing reaches the field.
    for (const char* id : {"", "key 0.0 nothing", "mode nothing", "grid", "field"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(model.perform({.id = id}));
    }
    EXPECT_EQ(session->field().text(), "");
}

TEST_F(KeyboardAccessibleTreeTest, AKeysActionDeletesAFavouriteWhileTheyAreEdited) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // The favourites are set straight on the keyboard's lists; the favourites mode and then its
    // edit mode are entered through perform, each followed by a run of the loop.
    sessionKeyboard(*session)->lists().setFavorites({"\u00a9", "\u2192"});
    ASSERT_TRUE(model.perform({.id = "mode favorites"}));
    advance(1);
    ASSERT_TRUE(model.perform({.id = "mode favoriteEdit"}));
    advance(1);
    ASSERT_EQ(sessionKeyboard(*session)->keyQuery().mode(), KeyboardMode::FAVORITES_EDIT);
    const AccessibleNode grid = gridOf(model.tree());
    const AccessibleNode* copyright = keyWithDescription(grid, "U+00A9");
    ASSERT_NE(copyright, nullptr);
    EXPECT_TRUE(model.perform({.id = copyright->id}));
    advance(1);
    EXPECT_EQ(sessionKeyboard(*session)->lists().favorites(), std::vector<std::string>{"\u2192"});
    EXPECT_EQ(session->field().text(), "");
    EXPECT_EQ(keyWithDescription(gridOf(model.tree()), "U+00A9"), nullptr);
}

TEST_F(KeyboardAccessibleTreeTest, PlacesEachObjectOnTheDesktopAsTheWindowLies) {
    // The placement puts the window's origin at 100,40 on the desktop with a scale of 2, so each
    // extent is the window point times 2 plus the origin; a key at x 10 in the window gets x 100 +
    // 10 × 2 = 120.
    KeyboardAccessibleTree model(*session, unicodeNames(), [] {
        return KeyboardAccessibleTree::WindowPlacement{.origin = {100, 40}, .scale = 2};
    });
    const AccessibleNode tree = model.tree();
    const AccessibleNode& frame = tree.children.front();
    const CGSize window = session->window()->bounds().size;
    EXPECT_EQ(frame.extents,
              (AccessibleNode::Extents{.x = 100,
                                       .y = 40,
                                       .width = static_cast<long>(window.width * 2),
                                       .height = static_cast<long>(window.height * 2)}));
    const KeyboardKey first = sessionKeyboard(*session)->keyQuery().visibleKeys().front();
    // The key's frame is in the keyboard view's coordinates; converting it to a null view gives
    // window coordinates, to which the scale and origin are then applied.
    const CGRect inWindow = session->keyboardView()->convertRectToView(first.frame, nullptr);
    const AccessibleNode grid = gridOf(tree);
    const AccessibleNode& key = grid.children.front();
    EXPECT_EQ(key.extents.x, static_cast<long>(100 + CGRectGetMinX(inWindow) * 2));
    EXPECT_EQ(key.extents.y, static_cast<long>(40 + CGRectGetMinY(inWindow) * 2));
    // The width is compared within 1 because extents are whole numbers while a frame's width may
    // have a fraction.
    EXPECT_NEAR(key.extents.width, first.frame.size.width * 2, 1);
    // Every object lies inside the window.
    const auto inside = [&frame](const AccessibleNode::Extents& e) {
        return e.x >= frame.extents.x && e.y >= frame.extents.y &&
               e.x + e.width <= frame.extents.x + frame.extents.width &&
               e.y + e.height <= frame.extents.y + frame.extents.height;
    };
    for (const char* id : {"field", "keyboard", "grid", "topLabel", "mode all"}) {
        SCOPED_TRACE(id);
        const AccessibleNode* node = childWithId(tree, id);
        ASSERT_NE(node, nullptr);
        EXPECT_GT(node->extents.width, 0);
        EXPECT_TRUE(inside(node->extents));
    }
}

TEST_F(KeyboardAccessibleTreeTest, AWindowOffTheDesktopShowsNoKeysAndTakesNoEdits) {
    bool hidden = true;
    // The callback reads hidden through a reference, so the test can put the window back on the
    // desktop without building a new model.
    KeyboardAccessibleTree model(*session, unicodeNames(), [&hidden] {
        // The window manager may leave the keyboard focus on an iconified window.
        return KeyboardAccessibleTree::WindowPlacement{.hidden = hidden, .active = true};
    });
    AccessibleNode tree = model.tree();
    const AccessibleNode& frame = tree.children.front();
    EXPECT_FALSE(frame.showing);
    EXPECT_FALSE(frame.active);
    // A hidden window's tree has no grid at all and a field that can't be edited, and a
    // ReplaceText on the field is refused.
    EXPECT_EQ(childWithId(tree, "grid"), nullptr);
    EXPECT_FALSE(childWithId(tree, "field")->editable);
    EXPECT_FALSE(
        model.perform({.id = "field", .kind = AccessibleRequest::Kind::ReplaceText, .text = "x"}));
    // With hidden cleared, the next tree shows the window as showing and active, with the grid
    // back and an editable field.
    hidden = false;
    tree = model.tree();
    EXPECT_TRUE(tree.children.front().showing);
    EXPECT_TRUE(tree.children.front().active);
    EXPECT_NE(childWithId(tree, "grid"), nullptr);
    EXPECT_TRUE(childWithId(tree, "field")->editable);
}

TEST_F(KeyboardAccessibleTreeTest, EditsTheFieldByCharacters) {
    using Kind = AccessibleRequest::Kind;
    KeyboardAccessibleTree model(*session, unicodeNames());
    // One ASCII and two multibyte characters, so the cases check that start, end and caret count
    // characters.
    session->field().insertText("a\u00a9\u2192");
    const struct {
        AccessibleRequest request;
        const char* text;
        long caret;
    } cases[] = {
        {{.id = "field", .kind = Kind::ReplaceText, .start = 1, .end = 1, .text = "\u2605"},
         "a\u2605\u00a9\u2192",
         2},
        {{.id = "field", .kind = Kind::ReplaceText, .start = 2, .end = 3}, "a\u2605\u2192", 2},
        {{.id = "field", .kind = Kind::MoveCaret, .start = 0, .end = 0}, "a\u2605\u2192", 0},
        {{.id = "field", .kind = Kind::ReplaceText, .start = 3, .end = 3, .text = "!"},
         "a\u2605\u2192!",
         4},
        {{.id = "field", .kind = Kind::ReplaceText, .start = 0, .end = 4, .text = "\u00ae"},
         "\u00ae",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(model.perform(c.request));
        const AccessibleNode tree = model.tree();
        const AccessibleNode* field = childWithId(tree, "field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->caret, c.caret);
    }
    // Another object, or a range backwards, is no edit.
    EXPECT_FALSE(model.perform({.id = "grid", .kind = Kind::ReplaceText, .text = "x"}));
    // A start past the end is refused, and the field keeps the ® left by the last case.
    EXPECT_FALSE(model.perform({.id = "field", .kind = Kind::ReplaceText, .start = 1, .end = 0}));
    EXPECT_EQ(session->field().text(), "\u00ae");
}

TEST_F(KeyboardAccessibleTreeTest, TheComposerShowsItsTextAndPressesItsButtons) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // There is no composer node until the composer is opened.
    EXPECT_EQ(childWithId(model.tree(), "composer"), nullptr);
    // The composer is opened from the favourites, whose keys it takes.
    sessionKeyboard(*session)->lists().setFavorites({"\u00a9"});
    ASSERT_TRUE(model.perform({.id = "mode favorites"}));
    advance(1);
    ASSERT_TRUE(model.perform({.id = "mode custom"}));
    advance(1);
    const AccessibleNode favorites = gridOf(model.tree());
    const AccessibleNode* copyright = keyWithDescription(favorites, "U+00A9");
    ASSERT_NE(copyright, nullptr);
    const std::string copyrightId = copyright->id;
    ASSERT_TRUE(model.perform({.id = copyrightId}));
    ASSERT_TRUE(model.perform({.id = copyrightId}));
    ASSERT_TRUE(model.perform({.id = "composer left"}));
    advance(1);
    AccessibleNode tree = model.tree();
    const AccessibleNode* composer = childWithId(tree, "composer");
    ASSERT_NE(composer, nullptr);
    std::vector<std::string> ids;
    for (const AccessibleNode& child : composer->children) {
        ids.push_back(child.id);
    }
    // The composer's children come in this order: its text first, then its buttons.
    EXPECT_EQ(ids, (std::vector<std::string>{"composer text", "composer cancel", "composer left",
                                             "composer right", "composer paste", "composer space",
                                             "composer ok"}));
    const AccessibleNode* text = childWithId(tree, "composer text");
    EXPECT_EQ(text->role, AccessibleRole::Entry);
    EXPECT_EQ(text->text, "\u00a9\u00a9");
    EXPECT_EQ(text->caret, 1);
    // The keys went to the composer, not the field.
    EXPECT_EQ(session->field().text(), "");

    // The ok button keeps the composed text as a new favourite after the existing one and closes
    // the composer, so a second ok finds no node and is refused.
    ASSERT_TRUE(model.perform({.id = "composer ok"}));
    advance(1);
    EXPECT_EQ(childWithId(model.tree(), "composer"), nullptr);
    EXPECT_EQ(sessionKeyboard(*session)->lists().favorites(),
              (std::vector<std::string>{"\u00a9", "\u00a9\u00a9"}));
    EXPECT_FALSE(model.perform({.id = "composer ok"}));
}

TEST_F(KeyboardAccessibleTreeTest, TellsWhereTheComputersKeyboardIs) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // Walks the whole tree with a stack and gathers the id of every node marked focused; each
    // check expects exactly one.
    const auto focusedIds = [&model] {
        std::vector<std::string> ids;
        std::vector<const AccessibleNode*> pending{};
        const AccessibleNode tree = model.tree();
        pending.push_back(&tree);
        while (!pending.empty()) {
            const AccessibleNode* node = pending.back();
            pending.pop_back();
            if (node->focused) {
                ids.push_back(node->id);
            }
            for (const AccessibleNode& child : node->children) {
                pending.push_back(&child);
            }
        }
        return ids;
    };
    EXPECT_EQ(focusedIds(), std::vector<std::string>{"field"});
    KeyboardFocusController& focus = sessionKeyboard(*session)->keyFocus();
    // The first tab moves focus from the field to a key, whose node id must begin with "key
    // section.item " taken from the focused index path.
    focus.tab(false);
    const std::optional<NSIndexPath> first = focus.focusedKey();
    ASSERT_TRUE(first.has_value());
    const std::vector<std::string> onKey = focusedIds();
    ASSERT_EQ(onKey.size(), 1u);
    EXPECT_TRUE(onKey.front().starts_with("key " + std::to_string(first->section) + "." +
                                          std::to_string(first->item) + " "));
    // Tab again: the first function key.
    focus.tab(false);
    const std::vector<std::string> onFunctionKey = focusedIds();
    ASSERT_EQ(onFunctionKey.size(), 1u);
    EXPECT_TRUE(onFunctionKey.front().starts_with("mode ")) << onFunctionKey.front();
    // returnToField must bring the focus mark back to the field node alone.
    focus.returnToField();
    EXPECT_EQ(focusedIds(), std::vector<std::string>{"field"});
}

TEST_F(KeyboardAccessibleTreeTest, ASymbolsDetailsShowTheirLinesAndPressTheirKeys) {
    KeyboardAccessibleTree model(*session, unicodeNames());
    // Opens the details plate for the not-almost-equal sign directly on the keyboard; the call
    // must succeed.
    ASSERT_TRUE(sessionKeyboard(*session)->showDetails("\u2249"));
    AccessibleNode tree = model.tree();
    const AccessibleNode* details = childWithId(tree, "details");
    ASSERT_NE(details, nullptr);
    std::vector<std::string> lines;
    for (const AccessibleNode& child : details->children) {
        // Only the plate's Label children count as lines; its other children are skipped.
        if (child.role == AccessibleRole::Label) {
            lines.push_back(child.name);
        }
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Not almost equal to");
    EXPECT_EQ(lines[1], "U+2249");
    EXPECT_EQ(lines[2], "Category: Math Symbol");
    // The keys under the plate are hidden from the reader as from the pointer.
    for (const AccessibleNode& key : gridOf(tree).children) {
        EXPECT_FALSE(key.showing) << key.id;
    }
    // The related almost equal sign types as a key of the grid does.
    const AccessibleNode* related = childWithId(tree, "details related 0 \u2248");
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->description, "U+2248");
    ASSERT_TRUE(model.perform({.id = related->id}));
    EXPECT_EQ(session->field().text(), "\u2248");

    // Closing removes the plate, so a second close finds nothing to act on and is refused.
    ASSERT_TRUE(model.perform({.id = "details close"}));
    EXPECT_EQ(childWithId(model.tree(), "details"), nullptr);
    EXPECT_FALSE(model.perform({.id = "details close"}));
}
