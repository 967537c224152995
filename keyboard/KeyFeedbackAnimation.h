#pragma once

#include <memory>

#include "foundation/CGGeometry.h"

class UIButton;
class UICollectionView;
class UICollectionViewCell;
class UIImageView;
class UIView;

// The keys' feedback on screen: a picture of the key laid over the keyboard's view that
// grows and settles back when the key is tapped, or flies into the favourites key, lit
// while it flies, when the key is held to become a favourite (KeyFeedback says where the
// pictures go). Each picture goes when its animation ends.
class KeyFeedbackAnimation {
public:
    // The key's rectangle in the keyboard's view (the grid's superview), in whole points.
    static CGRect keyRectangleInKeyboard(const UICollectionView& grid,
                                         const UICollectionViewCell& cell);
    // A picture of the cell as it is drawn now.
    static std::shared_ptr<UIImageView> snapshotOfCell(UICollectionViewCell& cell);

    // The tapped key grows and settles back; its selected background goes at the end.
    static void tap(UIView& keyboardView, const UICollectionView& grid, UICollectionViewCell& cell);
    // The held key flies into the favourites key.
    static void star(UIView& keyboardView, const UICollectionView& grid, UICollectionViewCell& cell,
                     const std::weak_ptr<UIButton>& favoritesKey);
};
