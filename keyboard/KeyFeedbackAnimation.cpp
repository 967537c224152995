/*
 * Lays a snapshot of a key over the keyboard's view and animates it. On a tap, two chained
 * animations grow the snapshot and settle it back. On a hold, it shrinks onto the favourites key,
 * which shows its lit star image during the flight. Both paths place the snapshot through
 * pictureOverKey and take their target rectangles from KeyFeedback. The closures hold only weak
 * pointers, so any step whose snapshot, cell or favourites key is gone does nothing, and the last
 * step removes the snapshot from its superview.
 */
#include "keyboard/KeyFeedbackAnimation.h"

#include <cmath>

#include "keyboard/KeyFeedback.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

namespace {

// The picture of the key, laid over the keyboard's view where the key is.
std::shared_ptr<UIImageView> pictureOverKey(UIView& keyboardView, const UICollectionView& grid,
                                            UICollectionViewCell& cell, CGRect& rest) {
    // Fills the caller's rest, which the tap returns to at the end and the star sizes its target
    // from.
    rest = KeyFeedbackAnimation::keyRectangleInKeyboard(grid, cell);
    auto imageView = KeyFeedbackAnimation::snapshotOfCell(cell);
    imageView->setFrame(rest);
    // Callers keep only a weak pointer to what this returns, so afterwards the picture depends on
    // the keyboard's view holding it.
    keyboardView.addSubview(imageView);
    return imageView;
}

// Does nothing when the favourites key is gone or the named template image cannot be loaded.
void setFavoritesKeyImage(const std::weak_ptr<UIButton>& weakKey, const char* name) {
    if (auto key = weakKey.lock()) {
        if (auto image = UIImage::templateImageNamed(name)) {
            key->setImageForState(image, UIControlStateNormal);
        }
    }
}

}  // namespace

CGRect KeyFeedbackAnimation::keyRectangleInKeyboard(const UICollectionView& grid,
                                                    const UICollectionViewCell& cell) {
    // Cell frames are in the grid's content coordinates: a cell at y 400 in a grid at y 60
    // scrolled by 300 lands at y 160 in the keyboard's view.
    const CGRect cellFrame = cell.frame();
    const CGRect gridFrame = grid.frame();
    // The grid scrolls vertically, so only its vertical offset moves the key.
    return CGRectMake(std::trunc(cellFrame.origin.x + gridFrame.origin.x),
                      std::trunc(cellFrame.origin.y - grid.contentOffset().y + gridFrame.origin.y),
                      std::trunc(cellFrame.size.width), std::trunc(cellFrame.size.height));
}

std::shared_ptr<UIImageView> KeyFeedbackAnimation::snapshotOfCell(UICollectionViewCell& cell) {
    // Opaque false with scale 0.0 gives a transparent-backed image at the screen's scale.
    UIGraphicsBeginImageContextWithOptions(cell.bounds().size, false, 0.0);
    // Without a current context the layer is not rendered, but the image is still taken and the
    // context still ended.
    if (CGContext* context = UIGraphicsGetCurrentContext()) {
        cell.layer().renderInContext(*context);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    // Matches the begin above on every path.
    UIGraphicsEndImageContext();
    return std::make_shared<UIImageView>(image);
}

void KeyFeedbackAnimation::tap(UIView& keyboardView, const UICollectionView& grid,
                               UICollectionViewCell& cell) {
    CGRect rest;
    // Held weakly so that no closure keeps the picture alive once it has left the view.
    std::weak_ptr<UIImageView> weakImage = pictureOverKey(keyboardView, grid, cell, rest);
    const CGRect grown = KeyFeedback::grownKeyRect(rest);
    // shared_from_this needs the cell to be owned by a shared_ptr already; the weak pointer lets
    // the last step skip a cell that has since been released.
    std::weak_ptr<UICollectionViewCell> weakCell =
        std::static_pointer_cast<UICollectionViewCell>(cell.shared_from_this());
    UIView::animateWithDurationAnimationsCompletion(
        KeyFeedback::kGrowDuration,
        [weakImage, grown] {
            if (auto image = weakImage.lock()) {
                image->setFrame(grown);
            }
        },
        [weakImage, weakCell, rest](bool) {
            // The settle starts only from the grow's completion, so the two run strictly one after
            // the other; the finished flag is ignored.
            UIView::animateWithDurationAnimationsCompletion(
                KeyFeedback::kSettleDuration,
                [weakImage, rest] {
                    if (auto image = weakImage.lock()) {
                        image->setFrame(rest);
                    }
                },
                [weakImage, weakCell](bool) {
                    if (auto cell = weakCell.lock()) {
                        // The cell's selected background is dropped only after the picture is back
                        // at rest.
                        cell->setSelectedBackgroundView(nullptr);
                    }
                    if (auto image = weakImage.lock()) {
                        image->removeFromSuperview();
                    }
                });
        });
}

void KeyFeedbackAnimation::star(UIView& keyboardView, const UICollectionView& grid,
                                UICollectionViewCell& cell,
                                const std::weak_ptr<UIButton>& favoritesKey) {
    CGRect rest;
    std::weak_ptr<UIImageView> weakImage = pictureOverKey(keyboardView, grid, cell, rest);
    // The key is locked only to read its frame; with no favourites key the target is centred on
    // the point 0,0.
    const auto key = favoritesKey.lock();
    const CGRect target = KeyFeedback::starTargetRect(rest, key ? key->frame() : CGRectZero);
    // The lit image goes on before the flight and goes back to Star in the completion, whether or
    // not the animation finished.
    setFavoritesKeyImage(favoritesKey, "StarOn");
    UIView::animateWithDurationAnimationsCompletion(
        KeyFeedback::kStarDuration,
        [weakImage, target] {
            if (auto image = weakImage.lock()) {
                image->setFrame(target);
            }
        },
        [weakImage, favoritesKey](bool) {
            if (auto image = weakImage.lock()) {
                image->removeFromSuperview();
            }
            setFavoritesKeyImage(favoritesKey, "Star");
        });
}
