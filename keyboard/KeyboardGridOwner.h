#pragma once

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "keyboard/KeyboardGridContent.h"

class QelCollectionViewCell;
class UICollectionViewCell;

// What the grid source asks of the keyboard, and what it tells it of the keys: the source
// answers the grid's questions itself and leaves what a key does to its owner.
class KeyboardGridOwner {
public:
    virtual ~KeyboardGridOwner() = default;

    // What the grid shows now; asked again after the source is told the content changed.
    virtual KeyboardGridContent keyboardGridContent() = 0;
    // The width the side keys take from the grid's right edge now.
    virtual CGFloat keyboardGridSideKeysInset() const = 0;

    // A key was tapped; the cell shows it pressed.
    virtual void keyboardGridDidTapKey(UICollectionViewCell& cell,
                                       const NSIndexPath& indexPath) = 0;
    // A key was held long enough to count as a long press.
    virtual void keyboardGridDidHoldKey(QelCollectionViewCell& cell,
                                        const NSIndexPath& indexPath) = 0;
    // A dragged key takes another's place, before the grid moves it.
    virtual void keyboardGridWillMoveKey(long from, long to) = 0;
    // A drag ended and the dropped key shows in its slot again.
    virtual void keyboardGridDidEndDragging() = 0;
    // The grid's content offset changed.
    virtual void keyboardGridDidScroll() {}
};
