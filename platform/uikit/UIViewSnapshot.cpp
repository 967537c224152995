#include "uikit/UIView.h"

#include "drawing/OffscreenCanvas.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"
#include "uikit/UISnapshotView.h"

std::shared_ptr<UIView> UIView::snapshotViewAfterScreenUpdates(bool afterUpdates) {
    if (afterUpdates) {
        layoutIfNeeded();
    }
    const CGSize size = presentationBounds().size;
    // Not opaque: the parts of the view that draw nothing stay see-through in the copy.
    const std::unique_ptr<OffscreenCanvas> canvas =
        OffscreenCanvas::make(size, UIScreen::mainScreen().scale(), false);
    layer().renderInContext(canvas->context());
    auto snapshot =
        std::make_shared<UISnapshotView>(std::make_shared<UIImage>(canvas->makeImage()));
    // The copy is placed by its user; it starts at the origin with the view's size, so
    // that it can be dropped into a container that stands where the view stands.
    snapshot->setFrame(CGRectMake(0, 0, size.width, size.height));
    return snapshot;
}
