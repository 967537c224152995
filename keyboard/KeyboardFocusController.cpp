/*
 * Joins KeyboardFocus to the keyboard's views. Each action gathers the grid's key paths and frames
 * and the function keys that can be pressed. sync then turns the remembered key (gridKey_ or
 * functionKey_) back into an index among them, KeyboardFocus decides, and apply stores the key
 * reached and puts the one focus ring on it. The key itself, not its index, carries the focus from
 * call to call, because indices shift as keys come and go. Every action keeps the order gather,
 * sync, decide, apply.
 */
#include "keyboard/KeyboardFocusController.h"

#include <algorithm>

#include "keyboard/KeyboardFocusRing.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/grid/QelCollectionViewCellDelegate.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewFlowLayout.h"

namespace {

// The room left beside a key scrolled into sight, so that its ring is not cut by the edge.
constexpr CGFloat kScrollMargin = 4;
// Below this a view counts as faded out.
constexpr CGFloat kShownAlpha = 0.01;

// Whether the view and all around it up to the root are in sight.
bool shownIn(const UIView* view, const UIView* root) {
    // A view outside any window is not in sight.
    if (!view || !view->window()) {
        return false;
    }
    // The root itself is not checked. The result is true only when the walk reaches root, so a
    // view outside root's tree counts as not shown.
    for (; view && view != root; view = view->superview()) {
        if (view->isHidden() || view->alpha() < kShownAlpha) {
            return false;
        }
    }
    return view == root;
}

}  // namespace

KeyboardFocusController::KeyboardFocusController(MyKeyboardViewController& keyboard)
    : keyboard_(keyboard), ring_(std::make_shared<KeyboardFocusRing>()) {}

std::optional<NSIndexPath> KeyboardFocusController::focusedKey() const {
    // Outside the grid this is empty even though gridKey_ is kept for a later return.
    return area() == KeyboardFocusArea::Grid ? gridKey_ : std::nullopt;
}

UIButton* KeyboardFocusController::focusedFunctionKey() const {
    if (area() != KeyboardFocusArea::FunctionKey) {
        return nullptr;
    }
    // Only pointer comparison: a key that has left the current function keys is not returned.
    for (UIButton* key : functionKeys()) {
        if (key == functionKey_) {
            return key;
        }
    }
    return nullptr;
}

std::vector<UIButton*> KeyboardFocusController::functionKeys() const {
    const KeyboardChrome& chrome = keyboard_.chrome();
    const UIView* root = keyboard_.view().get();
    std::vector<UIButton*> keys;
    for (UIButton* key : {chrome.globeKey(), chrome.allCharsKey(), chrome.historyKey(),
                          chrome.favoritesKey(), chrome.backKey(), chrome.favoriteEditKey(),
                          chrome.customCharButton(), chrome.searchKey(), chrome.browseKey()}) {
        // Null, disabled, non-interactive or hidden keys are no stops.
        if (key && key->isEnabled() && key->isUserInteractionEnabled() && shownIn(key, root)) {
            keys.push_back(key);
        }
    }
    // Screen order: left to right, and down where keys stand one above the other.
    const auto place = [root](const UIButton* key) {
        // Frames in root's space, so keys under different superviews can be compared.
        return key->convertRectToView(key->bounds(), root);
    };
    // Sorted by centre x, then by centre y. The sort is stable, so keys with the same centre keep
    // the order listed above.
    std::stable_sort(keys.begin(), keys.end(), [&](const UIButton* a, const UIButton* b) {
        const CGRect first = place(a);
        const CGRect second = place(b);
        if (CGRectGetMidX(first) != CGRectGetMidX(second)) {
            return CGRectGetMidX(first) < CGRectGetMidX(second);
        }
        return CGRectGetMidY(first) < CGRectGetMidY(second);
    });
    return keys;
}

KeyboardFocusController::GridKeys KeyboardFocusController::gridKeys() const {
    GridKeys keys;
    const auto& grid = keyboard_.characterCollectionView();
    // With no grid shown, the lists stay empty, and sync sends a grid focus back to the field.
    if (!grid || !shownIn(grid.get(), keyboard_.view().get())) {
        return keys;
    }
    // The counts and the layout as the next frame shows them.
    keyboard_.view()->layoutIfNeeded();
    const KeyboardGridContent& content = keyboard_.gridSource().content();
    // Every move reaches a key near where it starts, a page at most, and Tab the keys in
    // sight: the keys within a screen and a half of those and of the focused key are enough,
    // where Unicode's blocks hold a hundred thousand.
    const CGRect visible = grid->bounds();
    // For a grid 200 high the reach is 300, so the query covers a rectangle 800 high around the
    // visible one.
    const CGFloat reach = visible.size.height * 1.5;
    std::vector<NSIndexPath> paths =
        grid->indexPathsForItemsInRect(CGRectInset(visible, -reach, -reach));
    // The keys around the focused key are added even when it has scrolled away, so a move can
    // still start from it.
    if (gridKey_) {
        if (const auto focused = grid->layoutAttributesForItemAtIndexPath(*gridKey_)) {
            const auto near =
                grid->indexPathsForItemsInRect(CGRectInset(focused->frame(), -reach, -reach));
            paths.insert(paths.end(), near.begin(), near.end());
        }
    }
    // The two queries overlap. Sorting puts the keys in path order, and KeyboardFocus breaks ties
    // towards the earlier path.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const NSIndexPath& path : paths) {
        const auto attributes = grid->layoutAttributesForItemAtIndexPath(path);
        // Paths outside the content, or without visible layout attributes, are not keys.
        if (!content.contains(path) || !attributes || attributes->isHidden()) {
            continue;
        }
        keys.paths.push_back(path);
        keys.frames.push_back(attributes->frame());
    }
    return keys;
}

void KeyboardFocusController::sync(const GridKeys& keys,
                                   const std::vector<UIButton*>& functionKeys) {
    switch (area()) {
        case KeyboardFocusArea::Field:
            return;
        case KeyboardFocusArea::Grid: {
            // gridKey_ is optional, and an empty one matches no path; gridReloaded relies on this
            // to land on the first key in sight.
            const auto at = std::find(keys.paths.begin(), keys.paths.end(), gridKey_);
            if (at != keys.paths.end()) {
                focus_.setPlace(
                    {KeyboardFocusArea::Grid, static_cast<std::size_t>(at - keys.paths.begin())});
                return;
            }
            const auto grid = keyboard_.characterCollectionView();
            const auto first =
                grid ? KeyboardFocus::firstShown(keys.frames, grid->bounds()) : std::nullopt;
            if (first) {
                focus_.setPlace({KeyboardFocusArea::Grid, *first});
            } else {
                // With no key in sight the focus falls back to the field.
                focus_.returnToField();
            }
            return;
        }
        case KeyboardFocusArea::FunctionKey: {
            const auto at = std::find(functionKeys.begin(), functionKeys.end(), functionKey_);
            if (at != functionKeys.end()) {
                focus_.setPlace({KeyboardFocusArea::FunctionKey,
                                 static_cast<std::size_t>(at - functionKeys.begin())});
            } else {
                focus_.returnToField();
            }
            return;
        }
    }
}

void KeyboardFocusController::apply(const GridKeys& keys,
                                    const std::vector<UIButton*>& functionKeys) {
    const KeyboardFocus::Place& place = focus_.place();
    // The colour is set on every apply, so the ring follows the current appearance.
    ring_->setColor(KeyboardTheme::forAppearance(keyboard_.darkModeEnable()).focusRing);
    switch (place.area) {
        case KeyboardFocusArea::Field:
            ring_->removeFromSuperview();
            return;
        case KeyboardFocusArea::Grid: {
            const auto& grid = keyboard_.characterCollectionView();
            // Stored before scrolling, so that the next sync finds this key by its path.
            gridKey_ = keys.paths[place.index];
            const CGRect frame = keys.frames[place.index];
            // Scrolls before the ring is framed. The frame is in content coordinates, which do not
            // change with scrolling.
            scrollToShow(frame);
            // In the grid's content, above its cells, so that it scrolls with the key.
            if (ring_->superview() != grid.get()) {
                ring_->removeFromSuperview();
                grid->addSubview(ring_);
            }
            ring_->setFrame(frame);
            return;
        }
        case KeyboardFocusArea::FunctionKey: {
            UIButton* key = functionKeys[place.index];
            functionKey_ = key;
            // On the key itself, so that it moves and fades with it.
            if (ring_->superview() != key) {
                ring_->removeFromSuperview();
                key->addSubview(ring_);
            }
            // Fills the key's bounds, in the key's own coordinates.
            ring_->setFrame(key->bounds());
            return;
        }
    }
}

void KeyboardFocusController::scrollToShow(CGRect frame) const {
    const auto& grid = keyboard_.characterCollectionView();
    // The bounds origin is the current content offset.
    const CGRect visible = grid->bounds();
    CGPoint offset = visible.origin;
    if (CGRectGetMinX(frame) < CGRectGetMinX(visible)) {
        offset.x = CGRectGetMinX(frame) - kScrollMargin;
    } else if (CGRectGetMaxX(frame) > CGRectGetMaxX(visible)) {
        offset.x = CGRectGetMaxX(frame) + kScrollMargin - visible.size.width;
    }
    if (CGRectGetMinY(frame) < CGRectGetMinY(visible)) {
        offset.y = CGRectGetMinY(frame) - kScrollMargin;
    } else if (CGRectGetMaxY(frame) > CGRectGetMaxY(visible)) {
        // With the visible y range 0 to 200 and a key at 210 to 250, the offset becomes 250 + 4 -
        // 200 = 54.
        offset.y = CGRectGetMaxY(frame) + kScrollMargin - visible.size.height;
    }
    const UIEdgeInsets inset = grid->contentInset();
    const CGSize content = grid->contentSize();
    // When the content is shorter than the view, max keeps the offset at -inset.
    const CGFloat maxX = std::max(-inset.left, content.width + inset.right - visible.size.width);
    const CGFloat maxY = std::max(-inset.top, content.height + inset.bottom - visible.size.height);
    offset.x = std::clamp(offset.x, -inset.left, maxX);
    offset.y = std::clamp(offset.y, -inset.top, maxY);
    if (offset.x != visible.origin.x || offset.y != visible.origin.y) {
        grid->setContentOffset(offset);
        // Lays out the cells for the new offset before the caller looks up a cell.
        grid->layoutIfNeeded();
    }
}

void KeyboardFocusController::tab(bool backward) {
    const GridKeys keys = gridKeys();
    const std::vector<UIButton*> functions = functionKeys();
    // Taken before sync, which may send the focus back to the field.
    const bool fromField = inField();
    sync(keys, functions);
    KeyboardFocus::Stops stops;
    stops.functionKeys = functions.size();
    const auto& grid = keyboard_.characterCollectionView();
    if (grid) {
        // From the field the first key on screen; back from the function keys the key left
        // there, while it is still in sight.
        stops.gridEntry = KeyboardFocus::firstShown(keys.frames, grid->bounds());
        const auto left = std::find(keys.paths.begin(), keys.paths.end(), gridKey_);
        // When focus is already in the grid this makes the entry the current key, so Tab goes on
        // from the Grid stop.
        if (!fromField && stops.gridEntry && left != keys.paths.end() &&
            CGRectIntersectsRect(keys.frames[left - keys.paths.begin()], grid->bounds())) {
            stops.gridEntry = static_cast<std::size_t>(left - keys.paths.begin());
        }
    }
    focus_.tab(stops, backward);
    apply(keys, functions);
}

bool KeyboardFocusController::move(KeyboardFocusMove move) {
    const GridKeys keys = gridKeys();
    const std::vector<UIButton*> functions = functionKeys();
    sync(keys, functions);
    const auto& grid = keyboard_.characterCollectionView();
    bool moved = false;
    if (area() == KeyboardFocusArea::FunctionKey) {
        // Function keys use their row's own moves. In the field, focus_.move returns false because
        // the area is not Grid.
        moved = focus_.moveAmongFunctionKeys(move, functions.size());
    } else if (grid) {
        // A screen of keys the way the grid scrolls.
        const auto* flow =
            dynamic_cast<const UICollectionViewFlowLayout*>(grid->collectionViewLayout().get());
        const CGSize screen = grid->bounds().size;
        // Layouts other than a flow layout are paged as if they scroll down.
        const CGPoint page =
            flow && flow->scrollDirection() == UICollectionViewScrollDirectionHorizontal
                ? CGPoint{screen.width, 0}
                : CGPoint{0, screen.height};
        moved = focus_.move(move, keys.frames, page);
    }
    // Applied even without a move, so the ring follows a key that sync moved it to.
    apply(keys, functions);
    return moved;
}

bool KeyboardFocusController::activate() {
    GridKeys keys = gridKeys();
    std::vector<UIButton*> functions = functionKeys();
    sync(keys, functions);
    // Brings the key into sight before it is pressed.
    apply(keys, functions);
    switch (area()) {
        case KeyboardFocusArea::Field:
            return false;
        case KeyboardFocusArea::Grid: {
            // The key is in sight after apply; the grid lays out its cell.
            const auto grid = keyboard_.characterCollectionView();
            const NSIndexPath path = *gridKey_;
            grid->layoutIfNeeded();
            // Makes the grid act on the key as it would for a tapped item.
            grid->selectItemAsTapped(path);
            // As at the end of a finger's tap, the key keeps no selected look.
            if (const auto cell = grid->cellForItemAtIndexPath(path)) {
                cell->setSelected(false);
            }
            break;
        }
        case KeyboardFocusArea::FunctionKey: {
            UIButton* key = functions[focus_.place().index];
            // Touch down then touch up inside, as a finger's press sends them, so actions bound to
            // either event run.
            key->sendActionsForControlEvents(UIControlEventTouchDown);
            key->sendActionsForControlEvents(UIControlEventTouchUpInside);
            break;
        }
    }
    // What the key did may have changed the keys (a favourite deleted, another mode).
    keys = gridKeys();
    functions = functionKeys();
    sync(keys, functions);
    apply(keys, functions);
    // True for any key pressed, whatever the key did.
    return true;
}

bool KeyboardFocusController::hold() {
    const GridKeys keys = gridKeys();
    const std::vector<UIButton*> functions = functionKeys();
    sync(keys, functions);
    apply(keys, functions);
    if (area() != KeyboardFocusArea::Grid) {
        return false;
    }
    const auto grid = keyboard_.characterCollectionView();
    grid->layoutIfNeeded();
    auto* cell =
        dynamic_cast<QelCollectionViewCell*>(grid->cellForItemAtIndexPath(*gridKey_).get());
    if (cell && cell->QelDelegate()) {
        cell->QelDelegate()->QelCollectionViewCellDelegateLongPressButtonPressed(cell);
    }
    // True in the grid even when no cell or delegate took the hold.
    return true;
}

void KeyboardFocusController::returnToField() {
    focus_.returnToField();
    ring_->removeFromSuperview();
}

void KeyboardFocusController::appearanceChanged() {
    // Recolours the ring at once, without waiting for the next apply.
    ring_->setColor(KeyboardTheme::forAppearance(keyboard_.darkModeEnable()).focusRing);
}

void KeyboardFocusController::gridReloaded() {
    if (area() != KeyboardFocusArea::Grid) {
        return;
    }
    // The area stays Grid. With no key remembered, the next sync lands on the first key in sight.
    gridKey_.reset();
    ring_->removeFromSuperview();
}
