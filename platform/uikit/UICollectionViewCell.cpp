/*
 * Builds the cell from three subviews stacked in a fixed order: the background view at index 0,
 * the selected background view just above it, and contentView on top. The selected and highlighted
 * flags change only through setters that return early on an unchanged value. Each change runs
 * updateBackgrounds, which shows the selected background while either flag is set, and a highlight
 * change also reaches the image views inside contentView. layoutSubviews keeps all three views
 * filling the bounds, and awakeFromNib moves subviews from a nib, with their constraints, into
 * contentView.
 */
#include "uikit/UICollectionViewCell.h"

#include <vector>

#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIImageView.h"

namespace {

// Walks the whole subtree depth first, recursing into every subview, image views included, so an
// image view nested at any depth follows the flag.
void highlightImageViews(UIView& view, bool highlighted) {
    for (const auto& subview : view.subviews()) {
        if (auto* imageView = dynamic_cast<UIImageView*>(subview.get())) {
            imageView->setHighlighted(highlighted);
        }
        highlightImageViews(*subview, highlighted);
    }
}

}  // namespace

UICollectionViewCell::UICollectionViewCell() : UICollectionViewCell(CGRectZero) {}

UICollectionViewCell::UICollectionViewCell(CGRect frame)
    : UIView(frame), contentView_(std::make_shared<UIView>(bounds())) {
    // contentView is transparent and sits above the background views, so they show through
    // wherever the content draws nothing.
    contentView_->setBackgroundColor(nullptr);
    contentView_->setOpaque(false);
    addSubview(contentView_);
}

UICollectionViewCell::~UICollectionViewCell() = default;

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (view == backgroundView_) {
        return;
    }
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 keeps it behind the selected background view and contentView even when those are
        // already present.
        insertSubviewAtIndex(backgroundView_, 0);
    }
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (view == selectedBackgroundView_) {
        return;
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(bounds());
        // Above the background view, below the content.
        insertSubviewAtIndex(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    }
    // A new selected background is hidden at once unless the cell is selected or highlighted.
    updateBackgrounds();
}

void UICollectionViewCell::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    // Only image views under contentView follow the highlight; any placed directly in the cell or
    // in a background view do not.
    highlightImageViews(*contentView_, highlighted);
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds() {
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    }
}

void UICollectionViewCell::prepareForReuse() {
    // Goes through the setters rather than the fields, so a cell that is still highlighted also
    // unhighlights its image views and hides its selected background.
    setSelected(false);
    setHighlighted(false);
}

void UICollectionViewCell::applyLayoutAttributes(
    const UICollectionViewLayoutAttributes& attributes) {
    // The size goes into bounds with the bounds origin kept, and the position is set through the
    // centre; the frame is never written directly.
    setBounds({bounds().origin, attributes.size()});
    setCenter(attributes.center());
    setTransform(attributes.transform());
    setAlpha(attributes.alpha());
    setHidden(attributes.isHidden());
}

void UICollectionViewCell::layoutSubviews() {
    const CGRect filling = bounds();
    contentView_->setFrame(filling);
    if (backgroundView_) {
        backgroundView_->setFrame(filling);
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(filling);
    }
    UIView::layoutSubviews();
}

void UICollectionViewCell::awakeFromNib() {
    UIView::awakeFromNib();
    contentView_->setFrame(bounds());
    // Iterates over a copy, since removeFromSuperview changes the list being walked; the cell's
    // own three views are skipped and stay in place.
    for (const auto& subview : std::vector(subviews())) {
        if (subview == contentView_ || subview == backgroundView_ ||
            subview == selectedBackgroundView_) {
            continue;
        }
        subview->removeFromSuperview();
        contentView_->addSubview(subview);
    }
    // Constraints between the moved views, or between them and the cell, now belong to
    // contentView; one that named the cell names contentView instead.
    for (const auto& constraint : std::vector(constraints())) {
        UIView* first = constraint->firstItem();
        UIView* second = constraint->secondItem();
        auto moved = [this](UIView* item) { return item == this ? contentView_.get() : item; };
        // A constraint that names the cell in neither of its items moves to contentView unchanged.
        if (first != this && second != this) {
            removeConstraint(constraint.get());
            contentView_->addConstraint(constraint);
            continue;
        }
        // A constraint that names the cell is rebuilt with contentView in the cell's place,
        // keeping the attributes, relation, multiplier, constant, identifier and active state.
        auto replacement = NSLayoutConstraint::
            constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                moved(first), constraint->firstAttribute(), constraint->relation(), moved(second),
                constraint->secondAttribute(), constraint->multiplier(), constraint->constant());
        replacement->setIdentifier(constraint->identifier());
        replacement->setActive(constraint->isActive());
        removeConstraint(constraint.get());
        contentView_->addConstraint(replacement);
    }
    setNeedsLayout();
}
