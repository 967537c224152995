/*
 * Implements the index strip in three parts. buildIndexLabels turns the titles into labels; each
 * label's tag holds the entry it shows. layoutSubviews measures the strip, works out how many
 * titles fit, rebuilds the labels when that count changes and stacks them along the length.
 * Touches, taps and pans all end in selectEntryAtPoint. That method hit-tests the labels when
 * every title has its own label, and otherwise maps the position along the labels' span onto all
 * the entries. fitting_ and labelsSpan_ come from the last layout, so selection and grouping
 * depend on layout having run.
 */
#include "keyboard/indexstrip/KadoCollectionIndexView.h"

#include <algorithm>
#include <cmath>

#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UITouch.h"

namespace {

constexpr CGFloat kPanelInset = 2.0;
constexpr CGFloat kTitleFontSize = 12.0;
// Titles closer than their font's size would run into each other: more than fit are grouped.
constexpr CGFloat kLeastTitleExtent = kTitleFontSize;
constexpr CGFloat kTouchedPanelAlpha = 0.25;

// Rounds down after going through single precision, as the strip's sizes always have.
double floorInSinglePrecision(double value) {
    // For example, 4.9999999999 becomes 5.0 in single precision and so floors to 5, not 4.
    return std::floor(static_cast<double>(static_cast<float>(value)));
}

}  // namespace

// The default constructor sets only the colours; setupControl adds the recognisers and the panel.
KadoCollectionIndexView::KadoCollectionIndexView()
    : labelColor_(UIColor::blackColor()), labelBackgroundColor_(UIColor::clearColor()) {}

// A square frame counts as vertical.
KadoCollectionIndexView::KadoCollectionIndexView(CGRect frame, Titles indexTitles)
    : UIControl(frame),
      direction_(frame.size.width > frame.size.height ? kDirectionHorizontal : kDirectionVertical),
      labelColor_(UIColor::blackColor()),
      labelBackgroundColor_(UIColor::clearColor()) {
    // The panel is inserted before the titles are set, so the labels built next are added above
    // it.
    setUpRecognizersAndPanel();
    setIndexTitles(std::move(indexTitles));
}

std::shared_ptr<KadoCollectionIndexView> KadoCollectionIndexView::indexViewWithFrameIndexTitles(
    CGRect frame, Titles indexTitles) {
    return std::make_shared<KadoCollectionIndexView>(frame, std::move(indexTitles));
}

KadoCollectionIndexView::~KadoCollectionIndexView() = default;

void KadoCollectionIndexView::setupControl() {
    direction_ = kDirectionVertical;
    currentIndex_ = 0;
    endPadding_ = 4.0;
    labelBackgroundColor_ = UIColor::clearColor();
    setUpRecognizersAndPanel();
}

void KadoCollectionIndexView::setUpRecognizersAndPanel() {
    // The strip owns its recognisers, so they may call it directly.
    if (panner_) {
        // Removing the old recognisers first means a second call replaces them rather than
        // stacking a second pair.
        removeGestureRecognizer(panner_.get());
    }
    if (tapper_) {
        removeGestureRecognizer(tapper_.get());
    }
    panner_ =
        UIPanGestureRecognizer::initWithTargetAction(this, &KadoCollectionIndexView::handlePan);
    addGestureRecognizer(panner_);
    tapper_ =
        UITapGestureRecognizer::initWithTargetAction(this, &KadoCollectionIndexView::handleTap);
    addGestureRecognizer(tapper_);
    // Behind every label, also when the strip already has labels.
    insertSubviewAtIndex(touchStatusView(), 0);
}

const std::shared_ptr<UIView>& KadoCollectionIndexView::touchStatusView() {
    if (!touchStatusView_) {
        // Before the first layout, theDimension_ is 0, so this corner radius starts at 0 until
        // layoutSubviews sets the real one.
        touchStatusView_ =
            std::make_shared<UIView>(CGRectInset(bounds(), kPanelInset, kPanelInset));
        touchStatusView_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.0));
        touchStatusView_->layer().setCornerRadius(theDimension_ * 0.5);
        touchStatusView_->layer().setMasksToBounds(true);
    }
    return touchStatusView_;
}

std::string KadoCollectionIndexView::currentIndexTitle() const {
    // The index can lie past the end once a shorter list has replaced the titles, because setting
    // titles does not reset it.
    if (!indexTitles_ || currentIndex_ >= indexTitles_->size()) {
        return {};
    }
    return (*indexTitles_)[currentIndex_];
}

void KadoCollectionIndexView::setIndexTitles(Titles titles) {
    // This compares pointers, not contents.
    if (titles == indexTitles_) {
        return;
    }
    indexTitles_ = std::move(titles);
    rebuildLabels();
}

void KadoCollectionIndexView::setEndPadding(double padding) {
    if (padding == endPadding_) {
        return;
    }
    endPadding_ = padding;
    rebuildLabels();
}

void KadoCollectionIndexView::setGroupsEntries(bool groups) {
    if (groups == groupsEntries_) {
        return;
    }
    groupsEntries_ = groups;
    rebuildLabels();
}

void KadoCollectionIndexView::rebuildLabels() {
    // Old labels must leave the view before new ones are added, or both sets would be drawn.
    for (const auto& label : indexLabels_) {
        label->removeFromSuperview();
    }
    indexLabels_.clear();
    buildIndexLabels();
}

void KadoCollectionIndexView::buildIndexLabels() {
    std::vector<std::shared_ptr<UILabel>> labels;
    if (indexTitles_) {
        const std::size_t count = indexTitles_->size();
        const std::size_t shown =
            groupsEntries_ && fitting_ > 0 ? std::min(count, fitting_) : count;
        labels.reserve(shown);
        for (std::size_t i = 0; i < shown; ++i) {
            // Each label shows the entry at its centre, which a tap on it selects.
            const std::size_t entry = (2 * i + 1) * count / (2 * shown);
            auto label = std::make_shared<UILabel>(CGRectZero);
            label->setText((*indexTitles_)[entry]);
            label->setTag(static_cast<long>(entry));
            label->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
            label->setBackgroundColor(labelBackgroundColor_);
            label->setTextColor(labelColor_);
            label->setTextAlignment(NSTextAlignmentCenter);
            addSubview(label);
            labels.push_back(std::move(label));
        }
    }
    indexLabels_ = std::move(labels);
    setNeedsLayout();
}

void KadoCollectionIndexView::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect ownFrame = frame();
    double length = 0;
    if (direction_ == kDirectionVertical) {
        theDimension_ = ownFrame.size.width;
        length = ownFrame.size.height - 2 * endPadding_;
    } else if (direction_ == kDirectionHorizontal) {
        theDimension_ = ownFrame.size.height;
        length = ownFrame.size.width - 2 * endPadding_;
    }
    const auto& panel = touchStatusView();
    panel->setFrame(CGRectInset(bounds(), kPanelInset, kPanelInset));
    // A 22-point-wide strip gets a corner radius of 8.
    panel->layer().setCornerRadius(floorInSinglePrecision(theDimension_ / 2.75));
    // As many titles as the length has room for; a change of length may show more or fewer.
    fitting_ = static_cast<std::size_t>(std::max(1.0, std::floor(length / kLeastTitleExtent)));
    const std::size_t titles = indexTitles_ ? indexTitles_->size() : 0;
    const std::size_t wanted = groupsEntries_ ? std::min(titles, fitting_) : titles;
    if (indexLabels_.size() != wanted) {
        // A rebuild here also calls setNeedsLayout, but the labels are placed just below in this
        // same pass.
        rebuildLabels();
    }
    labelsSpan_ = 0;
    if (indexLabels_.empty()) {
        return;
    }
    // With 24 labels over 292 points, each gets 12 and the labels span 288. The 4 points left over
    // at the far end belong to no label.
    const double extent = floorInSinglePrecision(length / static_cast<double>(indexLabels_.size()));
    double offset = endPadding_;
    for (const auto& label : indexLabels_) {
        if (direction_ == kDirectionVertical) {
            label->setFrame(CGRectMake(0, offset, theDimension_, extent));
            offset += label->frame().size.height;
        } else {
            label->setFrame(CGRectMake(offset, 0, extent, theDimension_));
            offset += label->frame().size.width;
        }
    }
    labelsSpan_ = offset - endPadding_;
}

void KadoCollectionIndexView::setNewIndexForPoint(CGPoint point) {
    selectEntryAtPoint(point, Report::OnlyAChange);
}

void KadoCollectionIndexView::selectEntryAtPoint(CGPoint point, Report report) {
    // Fewer labels than titles means grouping is on, so positions map onto all the entries rather
    // than onto labels. This also guarantees at least one title below.
    if (indexTitles_ && indexLabels_.size() < indexTitles_->size()) {
        selectGroupedEntryAtPoint(point, report);
        return;
    }
    for (const auto& label : indexLabels_) {
        const CGRect box = label->frame();
        // Minimum edges inclusive, maximum edges exclusive, so neighbours never share a point.
        const bool inside = point.x >= CGRectGetMinX(box) && point.x < CGRectGetMaxX(box) &&
                            point.y >= CGRectGetMinY(box) && point.y < CGRectGetMaxY(box);
        if (!inside) {
            continue;
        }
        const auto index = static_cast<unsigned long>(label->tag());
        // Report::Always sends the event even when the entry is unchanged. A point that hits no
        // label sends nothing.
        if (index != currentIndex_ || report == Report::Always) {
            currentIndex_ = index;
            sendActionsForControlEvents(UIControlEventValueChanged);
        }
        return;
    }
}

void KadoCollectionIndexView::selectGroupedEntryAtPoint(CGPoint point, Report report) {
    const bool vertical = direction_ == kDirectionVertical;
    const double along = (vertical ? point.y : point.x) - endPadding_;
    const double across = vertical ? point.x : point.y;
    // Points in the end padding, past the labels' span or outside the strip's thickness select
    // nothing.
    if (labelsSpan_ <= 0 || along < 0 || along >= labelsSpan_ || across < 0 ||
        across >= theDimension_) {
        return;
    }
    // The entries share the labels' length evenly, so that a slide passes every one of them,
    // those whose titles are not shown too, and a label's centre is the entry it shows.
    const std::size_t count = indexTitles_->size();
    // With a span of 288 and 26 entries, a point 150 along maps to 150 / 288 · 26 ≈ 13.5, which is
    // entry 13. The min guards against rounding up to the count.
    const auto index = std::min(count - 1, static_cast<std::size_t>(along / labelsSpan_ * count));
    if (index != currentIndex_ || report == Report::Always) {
        currentIndex_ = index;
        sendActionsForControlEvents(UIControlEventValueChanged);
    }
}

void KadoCollectionIndexView::setBackgroundVisibility(bool visible) {
    touchStatusView()->setBackgroundColor(
        UIColor::blackColor()->colorWithAlphaComponent(visible ? kTouchedPanelAlpha : 0.0));
}

// Touches with an empty set are ignored; otherwise one touch from the set is used.
void KadoCollectionIndexView::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* /*event*/) {
    if (touches.empty()) {
        return;
    }
    // The grid may have scrolled away from the selected entry since it was chosen, so a new
    // touch on that entry asks for it again; only a slide reports just the changes.
    selectEntryAtPoint((*touches.begin())->locationInView(this), Report::Always);
    setBackgroundVisibility(true);
}

void KadoCollectionIndexView::touchesEndedWithEvent(const UITouchSet& /*touches*/,
                                                    UIEvent* /*event*/) {
    // The panel is hidden here, and also when a tap or pan recogniser reaches its ended state.
    setBackgroundVisibility(false);
}

void KadoCollectionIndexView::handleTap(UIGestureRecognizer* recognizer) {
    followRecognizer(recognizer);
}

void KadoCollectionIndexView::handlePan(UIGestureRecognizer* recognizer) {
    followRecognizer(recognizer);
}

void KadoCollectionIndexView::followRecognizer(UIGestureRecognizer* recognizer) {
    if (!recognizer) {
        return;
    }
    // The panel stays shown in every recogniser state except ended.
    setBackgroundVisibility(recognizer->state() != UIGestureRecognizerStateEnded);
    // Unlike a new touch, recogniser updates report only a change of entry.
    setNewIndexForPoint(recognizer->locationInView(this));
}
