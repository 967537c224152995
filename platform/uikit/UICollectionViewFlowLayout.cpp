/*
 * Computes the whole flow layout in prepareLayout. For each section it takes the delegate's
 * optional insets and spacings, falling back to the layout's own properties, and layOutSection
 * breaks the items into justified lines. The results are stored as one Section table per section,
 * plus a cached content size. Each setter invalidates only on a real change. The queries only read
 * the tables: a rectangle is answered by binary search along the scrolling direction, and an index
 * path by direct indexing.
 */
#include "uikit/UICollectionViewFlowLayout.h"

#include <algorithm>

#include "foundation/PlistValue.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewDelegateFlowLayout.h"

namespace {

// Rounding in the sums of widths must not push an item that fits exactly onto a line
// of its own.
constexpr CGFloat kFitTolerance = 1e-6;

// The pointer form of any_cast yields null, rather than throwing, when the value does not hold a
// PlistValue.
const PlistValue* plistValue(const std::any& value) {
    return std::any_cast<PlistValue>(&value);
}

// Succeeds only for an array of exactly count elements that all read as reals: [50, 40] with count
// 2 gives {50, 40}, while a three-element array, or one holding a string, gives none.
std::optional<std::vector<double>> numbers(const PlistValue& value, std::size_t count) {
    const PlistValue::Array* array = value.asArray();
    if (!array || array->size() != count) {
        return std::nullopt;
    }
    std::vector<double> result;
    for (const PlistValue& element : *array) {
        const auto number = element.asReal();
        if (!number) {
            return std::nullopt;
        }
        result.push_back(*number);
    }
    return result;
}

}  // namespace

UICollectionViewFlowLayout::~UICollectionViewFlowLayout() = default;

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction) {
    if (direction == scrollDirection_) {
        return;
    }
    scrollDirection_ = direction;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing) {
    if (spacing == minimumInteritemSpacing_) {
        return;
    }
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing) {
    if (spacing == minimumLineSpacing_) {
        return;
    }
    minimumLineSpacing_ = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(UIEdgeInsets insets) {
    if (insets == sectionInset_) {
        return;
    }
    sectionInset_ = insets;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setItemSize(CGSize size) {
    if (size == itemSize_) {
        return;
    }
    itemSize_ = size;
    invalidateLayout();
}

void UICollectionViewFlowLayout::prepareLayout() {
    UICollectionViewLayout::prepareLayout();
    // Cleared first, so that with no collection view the layout is empty, with a zero content
    // size.
    sections_.clear();
    contentSize_ = CGSizeZero;
    UICollectionView* view = collectionView();
    if (!view) {
        return;
    }
    // Null when there is no delegate or when it is not a flow delegate; itemSize and the layout's
    // own insets and spacings then apply to every section.
    auto* flowDelegate = dynamic_cast<UICollectionViewDelegateFlowLayout*>(view->delegate());
    const long sectionCount = view->numberOfSections();
    sections_.reserve(static_cast<std::size_t>(std::max(0L, sectionCount)));
    // cursor is the running position across the scrolling direction; widest is the largest extent
    // along the lines, trailing inset included.
    CGFloat cursor = 0;
    CGFloat widest = 0;
    for (long section = 0; section < sectionCount; ++section) {
        UIEdgeInsets insets = sectionInset_;
        CGFloat interitem = minimumInteritemSpacing_;
        CGFloat lineSpacing = minimumLineSpacing_;
        if (flowDelegate) {
            insets = flowDelegate->collectionViewLayoutInsetForSectionAtIndex(view, this, section)
                         .value_or(insets);
            interitem = flowDelegate
                            ->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
                                view, this, section)
                            .value_or(interitem);
            lineSpacing =
                flowDelegate
                    ->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(view, this, section)
                    .value_or(lineSpacing);
        }
        // An empty section still gets an entry of zero extent at the cursor and adds none of its
        // insets, so sections_ keeps one entry per section index, which both queries rely on.
        if (view->numberOfItemsInSection(section) <= 0) {
            Section empty;
            empty.start = cursor;
            empty.end = cursor;
            sections_.push_back(std::move(empty));
            continue;
        }
        const CGFloat acrossBefore = isVertical() ? insets.top : insets.left;
        const CGFloat acrossAfter = isVertical() ? insets.bottom : insets.right;
        const CGFloat alongAfter = isVertical() ? insets.right : insets.bottom;
        Section table =
            layOutSection(section, cursor + acrossBefore, insets, interitem, lineSpacing);
        for (const CGRect& frame : table.frames) {
            widest = std::max(
                widest, (isVertical() ? CGRectGetMaxX(frame) : CGRectGetMaxY(frame)) + alongAfter);
        }
        // Example, vertical: with the cursor at 0, a top inset of 10, a bottom inset of 20 and
        // lines ending at 110, the next cursor is 130.
        cursor = table.end + acrossAfter;
        sections_.push_back(std::move(table));
    }
    const CGSize bounds = view->bounds().size;
    // Across the lines, the content is never smaller than the view's bounds.
    contentSize_ = isVertical() ? CGSize{std::max(bounds.width, widest), cursor}
                                : CGSize{cursor, std::max(bounds.height, widest)};
}

UICollectionViewFlowLayout::Section UICollectionViewFlowLayout::layOutSection(
    long section, CGFloat start, UIEdgeInsets insets, CGFloat interitem, CGFloat lineSpacing) {
    // There is no null check here; prepareLayout calls this only after checking the view and only
    // for sections with items.
    UICollectionView* view = collectionView();
    auto* flowDelegate = dynamic_cast<UICollectionViewDelegateFlowLayout*>(view->delegate());
    const bool vertical = isVertical();
    const CGFloat alongBefore = vertical ? insets.left : insets.top;
    // The room along a line between the two insets: a 320-wide view with left and right insets of
    // 10 leaves 300.
    const CGFloat available = (vertical ? view->bounds().size.width - insets.left - insets.right
                                        : view->bounds().size.height - insets.top - insets.bottom);
    const long count = view->numberOfItemsInSection(section);

    Section table;
    table.start = start;
    table.frames.resize(static_cast<std::size_t>(count));
    // Sizes along and across the line of the items of the open line.
    std::vector<CGSize> sizes(static_cast<std::size_t>(count));
    Line line{start, 0, 0, 0};
    // Where the open line's last item ends, its items set apart by the minimum spacing.
    CGFloat along = 0;
    auto closeLine = [&](bool last) {
        const long itemCount = line.endItem - line.firstItem;
        // The last line keeps the minimum spacing from the start. Any other line is
        // justified: the room left over is shared out evenly between its gaps, so that
        // its ends touch both insets; a line of one item has no gap and is centred.
        CGFloat offset = 0;
        CGFloat extra = 0;
        // Only a line that is not the last and holds a single item is centred. An item wider than
        // available gets a negative offset and overhangs both insets equally: 340 in 300 gives
        // -20.
        if (!last && itemCount == 1) {
            offset = (available - along) / 2;
        } else if (!last) {
            // Example: available 300 and three items 80 wide with interitem 10 give along 260 and
            // extra 40 / 2 = 20, so the items start at 0, 110 and 220 and the last ends at 300.
            // Items that already exceed available get no extra.
            extra = std::max<CGFloat>(0, available - along) / static_cast<CGFloat>(itemCount - 1);
        }
        for (long item = line.firstItem; item < line.endItem; ++item) {
            CGRect& frame = table.frames[static_cast<std::size_t>(item)];
            const CGSize& size = sizes[static_cast<std::size_t>(item)];
            // frame.origin.x still holds the position at minimum spacing, stored by the loop
            // below; the leading inset and the justification are added here.
            const CGFloat position = alongBefore + offset + frame.origin.x +
                                     extra * static_cast<CGFloat>(item - line.firstItem);
            // Centres the item across its line: a 30-deep item in a 50-deep line starts 10 past
            // the line start.
            const CGFloat across = line.start + (line.depth - size.height) / 2;
            // For horizontal scrolling the oriented size is swapped back, so the frame keeps the
            // item's real width and height.
            frame = vertical ? CGRect{{position, across}, {size.width, size.height}}
                             : CGRect{{across, position}, {size.height, size.width}};
        }
        table.lines.push_back(line);
    };
    for (long item = 0; item < count; ++item) {
        const CGSize size = flowDelegate ? flowDelegate->collectionViewLayoutSizeForItemAtIndexPath(
                                               view, this, {section, item})
                                         : itemSize_;
        // Orienting once lets the fitting and justifying code treat width as the extent along the
        // line in both directions.
        const CGSize oriented = vertical ? size : CGSize{size.height, size.width};
        // An empty line always takes the next item, so an item wider than available is still
        // placed, alone on its line.
        if (line.endItem > line.firstItem &&
            along + interitem + oriented.width > available + kFitTolerance) {
            closeLine(false);
            // The next line starts after the deepest item of the closed line plus the line
            // spacing.
            line = {line.start + line.depth + lineSpacing, 0, item, item};
            along = 0;
        }
        const CGFloat position = line.endItem > line.firstItem ? along + interitem : 0;
        // The position along the line, at the minimum spacing, waits in the frame's x
        // until the line is closed.
        table.frames[static_cast<std::size_t>(item)].origin.x = position;
        sizes[static_cast<std::size_t>(item)] = oriented;
        along = position + oriented.width;
        line.depth = std::max(line.depth, oriented.height);
        line.endItem = item + 1;
    }
    closeLine(true);
    // Ends at the far edge of the last line, excluding the trailing inset, which prepareLayout
    // adds.
    table.end = line.start + line.depth;
    return table;
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() const {
    return contentSize_;
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(CGRect rect) const {
    std::vector<UICollectionViewLayoutAttributes> result;
    // Standardizing makes a rectangle with a negative width or height give the same result as its
    // positive form.
    rect = CGRectStandardize(rect);
    const CGFloat from = isVertical() ? CGRectGetMinY(rect) : CGRectGetMinX(rect);
    const CGFloat to = isVertical() ? CGRectGetMaxY(rect) : CGRectGetMaxX(rect);
    // Sections and lines are ordered and do not overlap across the scrolling direction,
    // so the first that reaches the rectangle is found by binary search.
    auto section = std::partition_point(sections_.begin(), sections_.end(),
                                        [from](const Section& s) { return s.end < from; });
    // Reads sections until one starts past the far edge; empty sections have no lines and add
    // nothing.
    for (; section != sections_.end() && section->start <= to; ++section) {
        const long sectionIndex = section - sections_.begin();
        // Finds the first line whose far edge reaches from; a line ending exactly at from is still
        // read, and the intersection test decides.
        auto line =
            std::partition_point(section->lines.begin(), section->lines.end(),
                                 [from](const Line& l) { return l.start + l.depth < from; });
        for (; line != section->lines.end() && line->start <= to; ++line) {
            for (long item = line->firstItem; item < line->endItem; ++item) {
                const CGRect& frame = section->frames[static_cast<std::size_t>(item)];
                // A line can reach beyond the rectangle along its length, so each item's frame is
                // still tested.
                if (!CGRectIntersectsRect(frame, rect)) {
                    continue;
                }
                auto attributes =
                    UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
                        {sectionIndex, item});
                attributes.setFrame(frame);
                result.push_back(attributes);
            }
        }
    }
    return result;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) const {
    // Before the first prepareLayout the tables are empty, so every index path gives none, as does
    // a section or item beyond the counts.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(sections_.size())) {
        return std::nullopt;
    }
    const Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.item < 0 || indexPath.item >= static_cast<long>(section.frames.size())) {
        return std::nullopt;
    }
    auto attributes =
        UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
    attributes.setFrame(section.frames[static_cast<std::size_t>(indexPath.item)]);
    return attributes;
}

bool UICollectionViewFlowLayout::setValueForKey(const std::any& value, const std::string& key) {
    const PlistValue* plist = plistValue(value);
    if (!plist) {
        return UICollectionViewLayout::setValueForKey(value, key);
    }
    if (key == "scrollDirection") {
        const std::string* name = plist->asString();
        const auto number = plist->asInteger();
        // Accepts either the name or the integer form; any other value returns false and leaves
        // the direction unchanged.
        if ((name && *name == "vertical") || (number && *number == 0)) {
            setScrollDirection(UICollectionViewScrollDirectionVertical);
        } else if ((name && *name == "horizontal") || (number && *number == 1)) {
            setScrollDirection(UICollectionViewScrollDirectionHorizontal);
        } else {
            return false;
        }
        return true;
    }
    // A known key whose value has the wrong type returns false and never reaches the base class.
    if (key == "minimumInteritemSpacing" || key == "minimumLineSpacing") {
        const auto number = plist->asReal();
        if (!number) {
            return false;
        }
        key == "minimumLineSpacing" ? setMinimumLineSpacing(*number)
                                    : setMinimumInteritemSpacing(*number);
        return true;
    }
    if (key == "itemSize") {
        const auto size = numbers(*plist, 2);
        if (!size) {
            return false;
        }
        setItemSize({(*size)[0], (*size)[1]});
        return true;
    }
    if (key == "sectionInset") {
        const auto insets = numbers(*plist, 4);
        if (!insets) {
            return false;
        }
        // The four numbers go to UIEdgeInsets in array order.
        setSectionInset({(*insets)[0], (*insets)[1], (*insets)[2], (*insets)[3]});
        return true;
    }
    return UICollectionViewLayout::setValueForKey(value, key);
}
