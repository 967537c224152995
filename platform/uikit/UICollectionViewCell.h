#pragma once

#include <memory>
#include <string>

#include "uikit/UICollectionViewLayoutAttributes.h"
#include "uikit/UIView.h"

// One item's view in a collection view. Content goes into contentView, which fills the
// cell; the background view and the selected background view fill the cell behind it,
// the selected one shown while the cell is selected or highlighted. Cells are reused:
// prepareForReuse runs before a cell shows another item.
//
// Subviews that a nib gives the cell are moved into contentView once the nib is
// connected (awakeFromNib), with the constraints that the cell held for them; a
// constraint to the cell itself then relates to contentView, which has the same frame.
class UICollectionViewCell : public UIView {
public:
    UICollectionViewCell();
    explicit UICollectionViewCell(CGRect frame);
    ~UICollectionViewCell() override;

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }

    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& selectedBackgroundView() const {
        return selectedBackgroundView_;
    }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    // Highlighted while a finger is down on the cell; image views in the content follow.
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // Set by the collection view when it makes the cell for an identifier.
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

    // Before the cell is handed out again: clears the selection and highlight. Subclasses
    // reset their content and call the base.
    virtual void prepareForReuse();
    // Takes the place and look the layout gives: centre, size, transform, alpha, hidden.
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

    void layoutSubviews() override;
    void awakeFromNib() override;

private:
    void updateBackgrounds();

    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
};
