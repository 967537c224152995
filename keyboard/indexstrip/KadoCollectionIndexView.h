#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uikit/UIControl.h"

class UIGestureRecognizer;
class UILabel;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;

// A thin strip beside the grid with one short title per entry, evenly spaced along its
// length. A strip that groups its entries shows, when they are more than have room, an evenly
// spaced few of their titles, and shares its length among all the entries, so that a slide
// still passes each. A touch, a tap or a sliding finger selects the entry under it; a new
// touch and each change of the selected entry during a slide send the value-changed event,
// and the receiver reads currentIndex. While a finger is on it a translucent panel behind the
// titles shows that it is touched.
class KadoCollectionIndexView : public UIControl {
public:
    // The titles as one shared, unchanging list: giving the strip the list object that it
    // already has does nothing, while another list (even an equal one) rebuilds its labels.
    using Titles = std::shared_ptr<const std::vector<std::string>>;

    static constexpr long kDirectionVertical = 0;
    static constexpr long kDirectionHorizontal = 1;

    // A strip for a nib: no recognisers and no titles until setupControl.
    KadoCollectionIndexView();
    // initWithFrame:indexTitles:: horizontal when the frame is wider than high.
    KadoCollectionIndexView(CGRect frame, Titles indexTitles);
    static std::shared_ptr<KadoCollectionIndexView> indexViewWithFrameIndexTitles(
        CGRect frame, Titles indexTitles);
    ~KadoCollectionIndexView() override;

    // For a strip made from a nib: vertical, end padding 4, the recognisers and the panel.
    void setupControl();

    const Titles& indexTitles() const { return indexTitles_; }
    void setIndexTitles(Titles titles);
    unsigned long currentIndex() const { return currentIndex_; }
    // The selected title; empty when the selection lies beyond the titles.
    std::string currentIndexTitle() const;
    long direction() const { return direction_; }
    double theDimension() const { return theDimension_; }
    double endPadding() const { return endPadding_; }
    void setEndPadding(double padding);
    // Whether entries that do not fit are grouped; else each has its label, however small.
    bool groupsEntries() const { return groupsEntries_; }
    void setGroupsEntries(bool groups);
    const UIColorPtr& labelColor() const { return labelColor_; }
    void setLabelColor(UIColorPtr color) { labelColor_ = std::move(color); }
    // The labels' background: the strip itself draws none.
    const UIColorPtr& backgroundColor() const { return labelBackgroundColor_; }
    void setBackgroundColor(UIColorPtr color) override { labelBackgroundColor_ = std::move(color); }

    const std::vector<std::shared_ptr<UILabel>>& indexLabels() const { return indexLabels_; }
    // The highlight panel behind the labels, made on first use.
    const std::shared_ptr<UIView>& touchStatusView();
    const std::shared_ptr<UIPanGestureRecognizer>& panner() const { return panner_; }
    const std::shared_ptr<UITapGestureRecognizer>& tapper() const { return tapper_; }

    void buildIndexLabels();
    // Selects the entry whose label holds the point (in the strip's coordinates), and
    // reports it when it is another entry than the selected one.
    void setNewIndexForPoint(CGPoint point);
    void setBackgroundVisibility(bool visible);

    void layoutSubviews() override;
    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void handleTap(UIGestureRecognizer* recognizer);
    void handlePan(UIGestureRecognizer* recognizer);

private:
    enum class Report { OnlyAChange, Always };

    void selectEntryAtPoint(CGPoint point, Report report);
    void selectGroupedEntryAtPoint(CGPoint point, Report report);
    void setUpRecognizersAndPanel();
    void rebuildLabels();
    void followRecognizer(UIGestureRecognizer* recognizer);

    Titles indexTitles_;
    std::vector<std::shared_ptr<UILabel>> indexLabels_;
    unsigned long currentIndex_ = 0;
    long direction_ = kDirectionVertical;
    double theDimension_ = 0;
    double endPadding_ = 2.0;
    bool groupsEntries_ = false;
    // How many titles the length has room for, and the length its labels take, as last laid
    // out.
    std::size_t fitting_ = 0;
    double labelsSpan_ = 0;
    UIColorPtr labelColor_;
    UIColorPtr labelBackgroundColor_;
    std::shared_ptr<UIView> touchStatusView_;
    std::shared_ptr<UIPanGestureRecognizer> panner_;
    std::shared_ptr<UITapGestureRecognizer> tapper_;
};
