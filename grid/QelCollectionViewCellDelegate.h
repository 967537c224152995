#pragma once

class QelCollectionViewCell;

// What a key cell tells the keyboard: a long press on it has just been recognised. The
// report carries no text; the receiver reads the key's label (tag 100) itself.
class QelCollectionViewCellDelegate {
public:
    virtual ~QelCollectionViewCellDelegate() = default;
    virtual void QelCollectionViewCellDelegateLongPressButtonPressed(
        QelCollectionViewCell* cell) = 0;
};
