#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/KeyboardKey.h"
#include "keyboard/KeyboardMode.h"

class UICollectionView;
class UIView;

// What the keyboard tells about its keys to those outside it (the script runner, the key
// tooltip, tests): the mode, the text at a place in the grid, the key under a point and
// the keys in sight, all by the keyboard's one rule for a key's text, never by what a
// cell's views happen to show. Points and frames are in the keyboard's view.
class KeyboardKeyQuery {
public:
    // The text at an index path in the current mode, none where the mode shows no key.
    using TextRule = std::function<std::optional<std::string>(const NSIndexPath&)>;
    using ModeSource = std::function<KeyboardMode()>;

    KeyboardKeyQuery(std::weak_ptr<UIView> keyboardView, std::weak_ptr<UICollectionView> grid,
                     TextRule text, ModeSource mode);

    KeyboardMode mode() const;
    std::optional<std::string> textAt(const NSIndexPath& indexPath) const;
    // The key that a touch at the point would reach: a view that covers the grid there (the
    // composer, say) hides the key. None off the grid, over a covered key, or while the
    // keyboard is not in a window.
    std::optional<KeyboardKey> keyAt(CGPoint point) const;
    // The keys the grid shows, in index path order.
    std::vector<KeyboardKey> visibleKeys() const;
    // How far the grid is scrolled; none without a grid.
    std::optional<CGPoint> scrollOffset() const;

private:
    std::optional<KeyboardKey> keyOfCell(UICollectionView& grid, UIView& keyboardView,
                                         const NSIndexPath& indexPath) const;

    std::weak_ptr<UIView> keyboardView_;
    std::weak_ptr<UICollectionView> grid_;
    TextRule text_;
    ModeSource mode_;
};
