#pragma once

#include <functional>
#include <memory>

#include "uikit/UICollectionViewCell.h"

class QelCollectionViewCellDelegate;
class UIGestureRecognizer;
class UILabel;
class UILongPressGestureRecognizer;

// A key of the character grid. Its subviews come from the nib "QelCollectionViewCell" and
// are found by tag: 100 the character label, 200 the delete badge, 300 the trash image.
// In normal mode it reports a long press to its delegate; in edit mode it rocks to and fro,
// shows the delete badge and gives up its long press so that the grid's layout can drag it.
class QelCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr long kCharacterLabelTag = 100;
    static constexpr long kDeleteBadgeTag = 200;
    static constexpr long kTrashImageTag = 300;

    QelCollectionViewCell();
    explicit QelCollectionViewCell(CGRect frame);
    ~QelCollectionViewCell() override;

    // Not owned: the keyboard controller outlives its grid's cells.
    QelCollectionViewCellDelegate* QelDelegate() const { return QelDelegate_; }
    void setQelDelegate(QelCollectionViewCellDelegate* delegate) { QelDelegate_ = delegate; }
    bool editEnable() const { return editEnable_; }
    void setEditEnable(bool enable) { editEnable_ = enable; }
    // None until the first setupCell.
    const std::shared_ptr<UILongPressGestureRecognizer>& longPressGestureRecognizer() const {
        return longPressGestureRecognizer_;
    }

    // The label that shows the key's character, or none in a nib without one.
    UILabel* characterLabel() const;
    // The character label of a grid cell that is a key, or none for any other cell.
    static UILabel* characterLabelOfCell(const UICollectionViewCell* cell);

    // Puts the cell into normal or edit mode according to editEnable.
    void setupCell();
    // Edit mode: detaches the long press, shows the badge and starts the wiggle.
    void wiggleCell();
    void handleLongPressGesture(UIGestureRecognizer* recognizer);

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;

    // The wiggle's jitter source: given n, a uniform whole number from 0 to n - 1. Tests
    // replace it to get a known jitter; none puts the default back.
    using RandomSource = std::function<unsigned(unsigned upperBound)>;
    static void setRandomSource(RandomSource source);
    static unsigned arc4randomUniform(unsigned upperBound);

    // The jitter r of a draw u and the wiggle it gives: the cell rocks between minus and
    // plus wiggleDegrees(r), one swing lasting wiggleSwingDuration(r) seconds.
    static double jitterForDraw(unsigned u) { return (static_cast<double>(u) - 5.0) / 1000.0; }
    static double wiggleDegrees(double jitter) { return 3.0 + jitter; }
    static double wiggleSwingDuration(double jitter) { return 0.125 + jitter; }

private:
    void fadeDeleteBadgeTo(CGFloat alpha);

    QelCollectionViewCellDelegate* QelDelegate_ = nullptr;
    bool editEnable_ = false;
    std::shared_ptr<UILongPressGestureRecognizer> longPressGestureRecognizer_;
};
