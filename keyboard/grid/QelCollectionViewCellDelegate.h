#pragma once

class QelCollectionViewCell;

// What a key cell tells the keyboard: a long press on it has just been recognised. The
// report carries no text; the receiver finds the key by the cell's place in the grid.
class QelCollectionViewCellDelegate {
public:
    virtual ~QelCollectionViewCellDelegate() = default;
    virtual void QelCollectionViewCellDelegateLongPressButtonPressed(
        QelCollectionViewCell* cell) = 0;
};
