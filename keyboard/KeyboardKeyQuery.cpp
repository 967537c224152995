/*
 * Answers from weak links to the keyboard's view and grid, so it keeps neither alive and gives
 * none or an empty list once either has gone. A key's text comes only from the text rule: a cell
 * at a place where the rule gives no text is not a key. Each frame is the cell's bounds converted
 * into the keyboard's view.
 */
#include "keyboard/KeyboardKeyQuery.h"

#include <algorithm>

#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UIWindow.h"

KeyboardKeyQuery::KeyboardKeyQuery(std::weak_ptr<UIView> keyboardView,
                                   std::weak_ptr<UICollectionView> grid, TextRule text,
                                   ModeSource mode)
    : keyboardView_(std::move(keyboardView)),
      grid_(std::move(grid)),
      text_(std::move(text)),
      mode_(std::move(mode)) {}

KeyboardMode KeyboardKeyQuery::mode() const {
    // Without a mode source the mode is NORMAL.
    return mode_ ? mode_() : KeyboardMode::NORMAL;
}

std::optional<std::string> KeyboardKeyQuery::textAt(const NSIndexPath& indexPath) const {
    // Without a rule no place has a text.
    return text_ ? text_(indexPath) : std::nullopt;
}

std::optional<KeyboardKey> KeyboardKeyQuery::keyOfCell(UICollectionView& grid, UIView& keyboardView,
                                                       const NSIndexPath& indexPath) const {
    const auto cell = grid.cellForItemAtIndexPath(indexPath);
    const std::optional<std::string> text = textAt(indexPath);
    // A key needs both a cell on screen and a text, so a key scrolled out of sight gives none.
    if (!cell || !text) {
        return std::nullopt;
    }
    return KeyboardKey{indexPath, *text, cell->convertRectToView(cell->bounds(), &keyboardView)};
}

std::optional<KeyboardKey> KeyboardKeyQuery::keyAt(CGPoint point) const {
    const auto view = keyboardView_.lock();
    const auto grid = grid_.lock();
    UIWindow* window = view ? view->window() : nullptr;
    if (!grid || !window) {
        return std::nullopt;
    }
    // The hit test runs in the window's coordinates, so whatever view lies on top at the point
    // wins.
    const UIView* hit = window->hitTestWithEvent(view->convertPointToView(point, window), nullptr);
    // Climbs to the grid's direct subview; a hit on the grid itself or outside it climbs past the
    // grid to null.
    while (hit && hit->superview() != grid.get()) {
        hit = hit->superview();
    }
    // A direct subview of the grid that is not a cell gives no key.
    const auto* cell = dynamic_cast<const UICollectionViewCell*>(hit);
    const std::optional<NSIndexPath> indexPath = cell ? grid->indexPathForCell(cell) : std::nullopt;
    return indexPath ? keyOfCell(*grid, *view, *indexPath) : std::nullopt;
}

std::vector<KeyboardKey> KeyboardKeyQuery::visibleKeys() const {
    const auto view = keyboardView_.lock();
    const auto grid = grid_.lock();
    std::vector<KeyboardKey> keys;
    if (!grid || !view) {
        return keys;
    }
    std::vector<NSIndexPath> paths = grid->indexPathsForVisibleItems();
    // Sorted so that the keys come in index path order whatever order the grid reports its visible
    // items in.
    std::sort(paths.begin(), paths.end());
    for (const NSIndexPath& path : paths) {
        if (auto key = keyOfCell(*grid, *view, path)) {
            keys.push_back(std::move(*key));
        }
    }
    return keys;
}

std::optional<CGPoint> KeyboardKeyQuery::scrollOffset() const {
    const auto grid = grid_.lock();
    return grid ? std::optional<CGPoint>(grid->contentOffset()) : std::nullopt;
}
