#pragma once

#include <any>
#include <string>
#include <vector>

#include "drawing/UIEdgeInsets.h"
#include "uikit/UICollectionViewLayout.h"

enum UICollectionViewScrollDirection : long {
    UICollectionViewScrollDirectionVertical = 0,
    UICollectionViewScrollDirectionHorizontal = 1,
};

// Places items in lines: scrolling vertically, left to right in rows, a row breaking when
// the next item does not fit the width inside the section's insets (an item wider than
// that sits alone on its row); scrolling horizontally, top to bottom in columns, between
// the top and bottom insets. Every line but a section's last is justified: its first item
// at the leading inset, its last against the trailing one, and the room left over shared
// evenly between its gaps, so that the spacing is never less than the minimum inter-item
// spacing; such a line with a single item centres it. A section's last line keeps the
// minimum spacing from the leading inset, so that its items do not drift apart. Items are
// centred across their line. Lines follow each other with the minimum line spacing, and
// sections follow each other, each inside its insets; a section without items takes no
// room.
//
// Sizes come from the collection view's delegate when it is a
// UICollectionViewDelegateFlowLayout, else itemSize. Everything is computed once per
// invalidation into per-section and per-line tables; a rectangle query finds the lines
// it meets by binary search and reads only their items.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    UICollectionViewFlowLayout() = default;
    ~UICollectionViewFlowLayout() override;

    UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(UICollectionViewScrollDirection direction);
    CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(CGFloat spacing);
    UIEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(UIEdgeInsets insets);
    CGSize itemSize() const { return itemSize_; }
    void setItemSize(CGSize size);

    void prepareLayout() override;
    CGSize collectionViewContentSize() const override;
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        CGRect rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const NSIndexPath& indexPath) const override;

    // Nib keys: scrollDirection (0, 1, "vertical" or "horizontal"), minimumInteritemSpacing,
    // minimumLineSpacing, itemSize ([width, height]) and sectionInset ([top, left, bottom,
    // right]).
    bool setValueForKey(const std::any& value, const std::string& key) override;

private:
    // A line of items: where it starts and how deep it is across the scrolling
    // direction, and its items [firstItem, endItem).
    struct Line {
        CGFloat start = 0;
        CGFloat depth = 0;
        long firstItem = 0;
        long endItem = 0;
    };
    struct Section {
        // Where the section's lines start and end across the scrolling direction, insets
        // not included.
        CGFloat start = 0;
        CGFloat end = 0;
        std::vector<Line> lines;
        std::vector<CGRect> frames;
    };

    // Lays the section's items out in lines from the given start across the scrolling
    // direction; the insets and spacings are the section's own.
    Section layOutSection(long section, CGFloat start, UIEdgeInsets insets, CGFloat interitem,
                          CGFloat lineSpacing);
    bool isVertical() const { return scrollDirection_ == UICollectionViewScrollDirectionVertical; }

    UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirectionVertical;
    CGFloat minimumInteritemSpacing_ = 10;
    CGFloat minimumLineSpacing_ = 10;
    UIEdgeInsets sectionInset_{};
    CGSize itemSize_{50, 50};

    std::vector<Section> sections_;
    CGSize contentSize_{};
};
