#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "uikit/UIView.h"

class SymbolDescription;
class UILabel;

// The tooltip that tells what a key is: the key's text large, its code points on one line
// ("U+2600 U+FE0E") and the name of each code point on a line of its own, or the symbol's
// own name in the person's language where there is one, and last a hint that the secondary
// button shows the key's details, on a dark rounded plate. It takes no touches, so the
// pointer and the fingers go through it to the keys below.
class KeyTooltipView : public UIView {
public:
    // Code points beyond this many are left out (an ellipsis says so) and their names
    // summed up in one last line, so that a long favourite does not make a tooltip taller
    // than the window.
    static constexpr std::size_t kMostNames = 8;

    KeyTooltipView();

    // Shows the description, with the name in place of the code points' names where one is
    // given, and takes the size it needs, no wider than the given width.
    void showDescription(const SymbolDescription& description, CGFloat widest,
                         const std::optional<std::string>& name = std::nullopt);
    // Puts the tooltip beside the key's frame: on its right when it fits there, else on its
    // left, else over it; kept inside the area (both in the superview's coordinates).
    void placeBesideKey(CGRect keyFrame, CGRect area);

    const UILabel& symbolLabel() const { return *symbol_; }
    const UILabel& codePointsLabel() const { return *codePoints_; }
    const UILabel& namesLabel() const { return *names_; }

private:
    std::shared_ptr<UILabel> symbol_;
    std::shared_ptr<UILabel> codePoints_;
    std::shared_ptr<UILabel> names_;
    std::shared_ptr<UILabel> hint_;
};
