/*
 * Checks that the keyboard's nibs load, connect and lay out as the keyboard code expects. The cell
 * nib and the character editor are loaded directly. The keyboard controller's nib is loaded into
 * RecordingKeyboardOwner, which accepts only the names in kKeyboardOutlets and answers only the
 * selectors in kKeyActions, with a closure that records the selector and its sender. Every load
 * and layout runs under LogCapture, so any logged message fails the test. Layout checks set the
 * root view's frame, lay it out, advance the main run loop, then compare frames converted into the
 * root's coordinates.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/editor/CharacterEditorDelegate.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewDataSource.h"
#include "uikit/UICollectionViewDelegate.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"
#include "uikit/UIPasteboard.h"

namespace {

// The only outlet names the owner accepts. setValueForKey refuses any other key, and loadKeyboard
// asserts that every one is set, so a name listed here but absent from the nib fails the load.
const std::vector<std::string> kKeyboardOutlets = {
    "view",
    "globeKey",
    "backKey",
    "historyKey",
    "favoritesKey",
    "allCharsKey",
    "favoriteEditKey",
    "customCharButton",
    "searchKey",
    "browseKey",
    "rightButtonHolderView",
    "keyboardBackgroundView",
    "topLabel",
    "characterCollectionView",
    "indexView",
    "characterEditor",
    "favoriteEditKeyTrailingConstraint",
    "topLabelTopConstraint",
    "indexTrailingConstraint",
    "characterEditorBottomConstraint",
};

// The key, the event and the action that the keyboard's nib connects.
struct KeyAction {
    const char* key;
    UIControlEvents event;
    const char* selector;
};
// One entry per connection. backKey appears four times, once per touch event, so the action test
// fires each event on its own and expects exactly one recorded call each time.
const KeyAction kKeyActions[] = {
    {"globeKey", UIControlEventTouchUpInside, "globeKeyPressed:"},
    {"backKey", UIControlEventTouchDown, "backKeyTouchDown:"},
    {"backKey", UIControlEventTouchUpInside, "backKeyTouchUpInside:"},
    {"backKey", UIControlEventTouchUpOutside, "backKeyTouchUpOutside:"},
    {"backKey", UIControlEventTouchCancel, "backKeyTouchCancel:"},
    {"historyKey", UIControlEventTouchUpInside, "historyKeyPressed:"},
    {"favoritesKey", UIControlEventTouchUpInside, "favoritesKeyPressed:"},
    {"allCharsKey", UIControlEventTouchUpInside, "allCharsKeyPressed:"},
    {"favoriteEditKey", UIControlEventTouchUpInside, "favoriteEditKeyPressed:"},
    {"customCharButton", UIControlEventTouchUpInside, "customCharButtonPressed:"},
    {"searchKey", UIControlEventTouchUpInside, "searchKeyPressed:"},
    {"browseKey", UIControlEventTouchUpInside, "browseKeyPressed:"},
};

// Stands in for the keyboard controller: takes the outlets and actions the nib names and
// records them.
class RecordingKeyboardOwner : public NSObject {
public:
    // Stores the value, converted by UINib::outletObject, only when the key is listed in
    // kKeyboardOutlets. Returning false for any other key reports it as not accepted. A repeated
    // key overwrites the earlier object.
    bool setValueForKey(const std::any& value, const std::string& key) override {
        if (std::find(kKeyboardOutlets.begin(), kKeyboardOutlets.end(), key) ==
            kKeyboardOutlets.end()) {
            return false;
        }
        outlets[key] = UINib::outletObject<NSObject>(value);
        return true;
    }
    // For a selector listed in kKeyActions, returns a closure that appends the selector and sender
    // to actions; any other name gets nullptr. The closure captures this, so it must not be called
    // after the owner is gone.
    Selector methodForSelector(const std::string& name) override {
        for (const auto& action : kKeyActions) {
            if (name == action.selector) {
                return [this, name](NSObject* sender) { actions.emplace_back(name, sender); };
            }
        }
        return nullptr;
    }
    // Returns nullptr both when the name was never set and when the object is not a T, so one null
    // check covers presence and type together.
    template <class T>
    T* outlet(const std::string& name) const {
        const auto found = outlets.find(name);
        return found == outlets.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    // outlets shares ownership of the connected objects and keeps them alive for the test; actions
    // keeps raw sender pointers, which stay valid only while those objects live.
    std::map<std::string, std::shared_ptr<NSObject>> outlets;
    std::vector<std::pair<std::string, NSObject*>> actions;
};

// True when inner lies within outer, edges included, with 1e-9 of slack per side so rounding in
// converted frames passes. For example, an inner max X of 90.0000000001 still fits an outer max X
// of 90.
bool containsRect(CGRect outer, CGRect inner) {
    constexpr CGFloat kSlack = 1e-9;
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) - kSlack &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) - kSlack &&
           CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) + kSlack &&
           CGRectGetMaxY(inner) <= CGRectGetMaxY(outer) + kSlack;
}

// Sends NSLog lines into lines while it lives and restores the sink it replaced when destroyed, so
// captures can nest.
class LogCapture {
public:
    LogCapture() {
        previous_ = NSLogSetSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { NSLogSetSink(std::move(previous_)); }
    std::vector<std::string> lines;

private:
    NSLogSink previous_;
};

class KeyboardNibsTest : public ::testing::Test {
protected:
    // The run loop is reset, the bundle is pointed at the source resources and the classes are
    // registered before any test loads a nib.
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
    }

    // Loads the keyboard's nib into the recording owner, with no message logged.
    void loadKeyboard() {
        LogCapture log;
        objects = UINib::loadNibNamedOwnerOptions("MyKeyboardViewController", owner, {});
        // The streamed message is evaluated only when the assertion fails, so front() is read only
        // when there is at least one line.
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
        // These ASSERTs return only from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(objects.empty());
        for (const auto& name : kKeyboardOutlets) {
            ASSERT_NE(owner->outlets[name], nullptr) << name;
        }
        root = owner->outlet<UIView>("view");
        ASSERT_NE(root, nullptr);
    }

    // Sets the root's frame and forces layout, then advances the main run loop half a second so
    // work that layout schedules also runs. A message logged meanwhile fails the test, but the
    // test goes on.
    void layOutAt(CGFloat width, CGFloat height) {
        LogCapture log;
        root->setFrame(CGRectMake(0, 0, width, height));
        root->layoutIfNeeded();
        NSRunLoop::mainRunLoop().advance(0.5);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }

    // A frame in the root view's coordinates.
    CGRect frameOf(const std::string& outlet) const {
        // The outlet must exist and be a UIView, since view is used without a check.
        const auto* view = owner->outlet<UIView>(outlet);
        return view->convertRectToView(view->bounds(), root);
    }

    // A fresh owner for each test. objects keeps the nib's top-level objects alive, and root
    // points into the owner's outlets.
    std::shared_ptr<RecordingKeyboardOwner> owner = std::make_shared<RecordingKeyboardOwner>();
    std::vector<std::shared_ptr<NSObject>> objects;
    UIView* root = nullptr;
};

TEST_F(KeyboardNibsTest, TheCellNibGivesAKeyCellWithItsThreeConnectedSubviews) {
    LogCapture log;
    const auto nib = UINib::nibWithNibNameBundle("QelCollectionViewCell", nullptr);
    ASSERT_NE(nib, nullptr);
    // With no owner, the nib must give exactly one top-level object, and that object must be the
    // cell.
    const auto objects = nib->instantiateWithOwnerOptions(nullptr, {});
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(objects.size(), 1u);
    const auto cell = std::dynamic_pointer_cast<QelCollectionViewCell>(objects.front());
    ASSERT_NE(cell, nullptr);
    auto* label = cell->characterLabel();
    auto* badge = cell->deleteBadge();
    auto* trash = cell->trashImage();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(badge->alpha(), 0.0);
    EXPECT_EQ(trash->image(), nullptr);

    // The label follows the cell's size, a little inside it.
    cell->setFrame(CGRectMake(0, 0, 90, 50));
    cell->layoutIfNeeded();
    const CGRect labelFrame = label->convertRectToView(label->bounds(), cell.get());
    EXPECT_TRUE(containsRect(cell->bounds(), labelFrame));
    // With a 90-wide cell, a label wider than 80 means it is inset by less than 10 points in
    // total.
    EXPECT_GT(labelFrame.size.width, 80.0);
}

TEST_F(KeyboardNibsTest, TheEditorNibConnectsEveryMemberAndAction) {
    LogCapture log;
    // initWithFrame loads the editor's own nib, and the view it loads is expected to be added as
    // the editor's subview.
    const auto editor = CharacterEditor::initWithFrame(CGRectMake(0, 0, 375, 44));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_NE(editor->view(), nullptr);
    EXPECT_EQ(editor->view()->superview(), editor.get());
    // Every outlet is connected, and the views fit together: the cursor is compared with the
    // strip directly, measures with the text's font and takes the tint.
    EXPECT_EQ(editor->nibProblems(), std::vector<std::string>{});
    const CharacterEditorQuery shown = editor->query();
    for (const CharacterEditorQuery::Key& key : shown.keys) {
        EXPECT_NE(key.button, nullptr) << key.name;
    }
    // Each button runs its action.
    shown.key("spaceButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(editor->workingString(), " ");
    shown.key("leftArrowButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(editor->cursorPosition(), 0);
    shown.key("rightArrowButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(editor->cursorPosition(), 1);
    shown.key("rightArrowButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(editor->workingString(), "  ");
    UIPasteboard::generalPasteboard().setString("p");
    shown.key("pasteButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // The pasteboard is cleared again so that its text does not carry into later tests.
    UIPasteboard::generalPasteboard().setString(std::nullopt);
    EXPECT_EQ(editor->workingString(), "  p");
    struct Delegate : CharacterEditorDelegate {
        void CharacterEditorDelegateDelegateCancelButtonPressed(CharacterEditor*) override {
            events.push_back("cancel");
        }
        void CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
            CharacterEditor*, const std::string& string) override {
            events.push_back("ok " + string);
        }
        std::vector<std::string> events;
    } delegate;
    editor->setDelegate(&delegate);
    shown.key("okButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    shown.key("cancelButton")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // OK passes the working string, so its event is "ok " followed by "  p", giving three spaces
    // before the p.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"ok   p", "cancel"}));
}

TEST_F(KeyboardNibsTest, TheKeyboardNibConnectsEveryOutletAndAction) {
    ASSERT_NO_FATAL_FAILURE(loadKeyboard());
    for (const auto& name : kKeyboardOutlets) {
        SCOPED_TRACE(name);
        EXPECT_NE(owner->outlets[name], nullptr);
    }
    for (const char* key : {"globeKey", "backKey", "historyKey", "favoritesKey", "allCharsKey",
                            "favoriteEditKey", "customCharButton"}) {
        EXPECT_NE(owner->outlet<UIButton>(key), nullptr) << key;
    }
    EXPECT_NE(owner->outlet<UILabel>("topLabel"), nullptr);
    EXPECT_NE(owner->outlet<KadoCollectionIndexView>("indexView"), nullptr);
    EXPECT_NE(owner->outlet<CharacterEditor>("characterEditor"), nullptr);
    for (const char* constraint : {"favoriteEditKeyTrailingConstraint", "topLabelTopConstraint",
                                   "indexTrailingConstraint", "characterEditorBottomConstraint"}) {
        EXPECT_NE(owner->outlet<NSLayoutConstraint>(constraint), nullptr) << constraint;
    }
    // The nib sets the label's top constraint to 3; the mode test below moves the label by
    // overwriting this constant.
    EXPECT_EQ(owner->outlet<NSLayoutConstraint>("topLabelTopConstraint")->constant(), 3.0);

    auto* grid = owner->outlet<UICollectionView>("characterCollectionView");
    ASSERT_NE(grid, nullptr);
    // The keyboard's grid source becomes the grid's data source and delegate in code.
    EXPECT_EQ(grid->dataSource(), nullptr);
    EXPECT_EQ(grid->delegate(), nullptr);
    const auto* layout =
        dynamic_cast<VornReorderableCollectionViewFlowLayout*>(grid->collectionViewLayout().get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->scrollDirection(), UICollectionViewScrollDirectionVertical);
    EXPECT_EQ(layout->scrollingSpeed(), 300.0);
    EXPECT_EQ(layout->scrollingTriggerEdgeInsets(), UIEdgeInsetsMake(50, 50, 50, 50));

    auto* allChars = owner->outlet<UIButton>("allCharsKey");
    EXPECT_EQ(allChars->titleForState(UIControlStateNormal), "All");
    EXPECT_TRUE(allChars->titleFont()->isBold());
    EXPECT_EQ(owner->outlet<CharacterEditor>("characterEditor")->alpha(), 0.0);
    EXPECT_EQ(owner->outlet<UIView>("rightButtonHolderView")->alpha(), 0.0);

    // Clearing before each event makes the check count only this event. Each must record exactly
    // one call, carrying the listed selector and the key itself as sender.
    for (const auto& action : kKeyActions) {
        SCOPED_TRACE(action.selector);
        owner->actions.clear();
        auto* key = owner->outlet<UIButton>(action.key);
        key->sendActionsForControlEvents(action.event);
        ASSERT_EQ(owner->actions.size(), 1u);
        EXPECT_EQ(owner->actions.front().first, action.selector);
        EXPECT_EQ(owner->actions.front().second, key);
    }
}

TEST_F(KeyboardNibsTest, TheKeyboardLaysOutOnAPhoneAndAPad) {
    ASSERT_NO_FATAL_FAILURE(loadKeyboard());
    // Two phone sizes and one pad size. Every check below holds at each of them.
    const CGSize sizes[] = {{375, 260}, {768, 330}, {320, 216}};
    const std::vector<std::string> row = {"globeKey", "allCharsKey", "historyKey", "favoritesKey",
                                          "backKey"};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        layOutAt(size.width, size.height);
        const CGRect bounds = CGRectMake(0, 0, size.width, size.height);
        const CGRect grid = frameOf("characterCollectionView");
        const CGRect strip = frameOf("indexView");
        const CGRect label = frameOf("topLabel");
        for (const auto& name : {"characterCollectionView", "indexView", "topLabel", "globeKey",
                                 "backKey", "characterEditor", "keyboardBackgroundView"}) {
            EXPECT_TRUE(containsRect(bounds, frameOf(name))) << name;
        }
        // The background fills the keyboard exactly, not merely within it.
        EXPECT_EQ(frameOf("keyboardBackgroundView"), bounds);
        // The label above the grid, the strip to its right, the keys below both.
        EXPECT_LE(CGRectGetMaxY(label), CGRectGetMinY(grid));
        EXPECT_NEAR(label.size.height, 22.0, 1e-9);
        // The strip is a fixed 27 points wide, flush with the right edge; the grid ends at or
        // before the strip's left edge.
        EXPECT_EQ(strip.size.width, 27.0);
        EXPECT_EQ(CGRectGetMaxX(strip), size.width);
        EXPECT_LE(CGRectGetMaxX(grid), CGRectGetMinX(strip));
        // The magnifier stands atop the strip, level with the grid's top.
        const CGRect search = frameOf("searchKey");
        EXPECT_EQ(CGRectGetMinY(search), CGRectGetMinY(grid));
        EXPECT_EQ(search.size.width, strip.size.width);
        EXPECT_EQ(CGRectGetMinX(search), CGRectGetMinX(strip));
        EXPECT_EQ(CGRectGetMinY(strip), CGRectGetMaxY(search));
        // The key to Unicode's blocks stands below it, level with the grid's bottom.
        const CGRect browse = frameOf("browseKey");
        EXPECT_EQ(CGRectGetMinY(browse), CGRectGetMaxY(strip));
        EXPECT_EQ(browse.size.width, strip.size.width);
        EXPECT_EQ(CGRectGetMinX(browse), CGRectGetMinX(strip));
        EXPECT_EQ(CGRectGetMaxY(browse), CGRectGetMaxY(grid));
        EXPECT_GT(grid.size.width, size.width * 0.8);
        EXPECT_GT(grid.size.height, size.height * 0.5);
        // The bottom row must run left to right with no overlap: each key starts at or after the
        // previous key's right edge, beginning from 0, and the last key ends within the width.
        CGFloat previousMaxX = 0;
        for (const auto& key : row) {
            SCOPED_TRACE(key);
            const CGRect frame = frameOf(key);
            EXPECT_EQ(frame.size.height, 44.0);
            EXPECT_EQ(CGRectGetMaxY(frame), size.height);
            EXPECT_GE(CGRectGetMinY(frame), CGRectGetMaxY(grid));
            EXPECT_GE(CGRectGetMinX(frame), previousMaxX);
            EXPECT_GT(frame.size.width, 40.0);
            previousMaxX = CGRectGetMaxX(frame);
        }
        EXPECT_LE(previousMaxX, size.width);
        // The editor spans the grid at the bottom, ready to be lifted above the keys.
        const CGRect editor = frameOf("characterEditor");
        EXPECT_EQ(editor.size.width, grid.size.width);
        EXPECT_EQ(editor.size.height, 44.0);
        EXPECT_EQ(CGRectGetMaxY(editor), size.height);
        // The side keys stand in their holder at the right edge, above the bottom row.
        const CGRect holder = frameOf("rightButtonHolderView");
        EXPECT_EQ(CGRectGetMaxX(holder), size.width);
        EXPECT_LE(CGRectGetMaxY(holder), CGRectGetMinY(frameOf("globeKey")));
        EXPECT_TRUE(containsRect(holder, frameOf("favoriteEditKey")));
        EXPECT_TRUE(containsRect(holder, frameOf("customCharButton")));
        // Within the holder, the favourite edit key sits above the custom character button.
        EXPECT_LE(CGRectGetMaxY(frameOf("favoriteEditKey")),
                  CGRectGetMinY(frameOf("customCharButton")));
    }
}

TEST_F(KeyboardNibsTest, TheModeConstraintsMoveTheirViewsTheWayTheKeyboardSetsThem) {
    ASSERT_NO_FATAL_FAILURE(loadKeyboard());
    layOutAt(375, 260);
    // The holder's frame is taken before any constant changes, so later frames are compared with
    // the unmoved holder.
    const CGRect holder = frameOf("rightButtonHolderView");
    const CGFloat labelHeight = frameOf("topLabel").size.height;

    // 27 equals the strip's width, which pushes the strip wholly past the right edge (min X 375).
    // Minus the label's height lifts the label until its bottom is at 0, and the grid follows it
    // to 0. Minus a key's height lifts the editor onto the bottom row. At 50, the edit key ends up
    // outside the holder.
    owner->outlet<NSLayoutConstraint>("indexTrailingConstraint")->setConstant(27);
    owner->outlet<NSLayoutConstraint>("topLabelTopConstraint")->setConstant(-labelHeight);
    owner->outlet<NSLayoutConstraint>("characterEditorBottomConstraint")
        ->setConstant(-frameOf("globeKey").size.height);
    owner->outlet<NSLayoutConstraint>("favoriteEditKeyTrailingConstraint")->setConstant(50);
    layOutAt(375, 260);
    EXPECT_EQ(CGRectGetMinX(frameOf("indexView")), 375.0);
    EXPECT_EQ(CGRectGetMaxY(frameOf("topLabel")), 0.0);
    EXPECT_EQ(CGRectGetMinY(frameOf("characterCollectionView")), 0.0);
    EXPECT_EQ(CGRectGetMaxY(frameOf("characterEditor")), CGRectGetMinY(frameOf("globeKey")));
    EXPECT_GE(CGRectGetMinX(frameOf("favoriteEditKey")), CGRectGetMaxX(holder));

    // At 25, the edit key straddles the holder's right edge, half in and half out.
    owner->outlet<NSLayoutConstraint>("favoriteEditKeyTrailingConstraint")->setConstant(25);
    layOutAt(375, 260);
    const CGRect halfOut = frameOf("favoriteEditKey");
    EXPECT_GT(CGRectGetMaxX(halfOut), CGRectGetMaxX(holder));
    EXPECT_LT(CGRectGetMinX(halfOut), CGRectGetMaxX(holder));
}

}  // namespace
