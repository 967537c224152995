#include "keyboard/grid/UICollectionViewCellVornSnapshot.h"

#include "uikit/UICollectionViewCell.h"

std::shared_ptr<UIView> Vorn_snapshotView(UICollectionViewCell& cell) {
    // Every view of this platform can picture itself after the screen updates, which is
    // the way preferred over drawing the layer into an image context by hand.
    return cell.snapshotViewAfterScreenUpdates(true);
}
