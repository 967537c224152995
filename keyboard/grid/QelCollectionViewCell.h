#pragma once

#include <functional>
#include <memory>
#include <string>

#include "uikit/UICollectionViewCell.h"

class QelCollectionViewCellDelegate;
class UIGestureRecognizer;
class UIImageView;
class UILabel;
class UILongPressGestureRecognizer;

// A key of the character grid. Its subviews come from the nib "QelCollectionViewCell",
// connected to the cell's outlets: the character label, the delete badge and the trash image.
// In normal mode it reports a long press to its delegate; in edit mode it rocks to and fro,
// shows the delete badge and gives up its long press so that the grid's layout can drag it.
class QelCollectionViewCell : public UICollectionViewCell {
public:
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

    // The label that shows the key's character, the badge shown while the favourites are
    // edited and the recently used list's trash image; none in a nib without them.
    UILabel* characterLabel() const { return characterLabel_.lock().get(); }
    UIView* deleteBadge() const { return deleteBadge_.lock().get(); }
    UIImageView* trashImage() const { return trashImage_.lock().get(); }
    // Shows the key's text, or the trash image in place of a text.
    void showKey(const std::string& text, bool trash);

    // Connections made by the stored view hierarchy.
    bool setValueForKey(const std::any& value, const std::string& key) override;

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
    // Kept by the view tree.
    std::weak_ptr<UILabel> characterLabel_;
    std::weak_ptr<UIView> deleteBadge_;
    std::weak_ptr<UIImageView> trashImage_;
};
