#pragma once

#include <memory>
#include <optional>
#include <string>

#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIControlStateValues.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"

// A control that shows, for each state, a background image, an image and a title. A state
// without a value of its own shows the normal state's (see UIControlStateValues). The
// background fills the bounds; the image at its natural size and the title beside it sit
// centred as one group. Template images take the button's tint colour, and so does a title
// without a title colour.
class UIButton : public UIControl {
public:
    static constexpr CGFloat kDefaultTitleFontSize = 15;
    // How opaque a disabled button is drawn when it has no images of its own for the state.
    static constexpr CGFloat kDisabledAlpha = 0.4;
    // Room around the image and title in the intrinsic size.
    static constexpr UIEdgeInsets kContentPadding{6, 8, 6, 8};

    UIButton();
    explicit UIButton(CGRect frame);  // initWithFrame:

    // Setting none removes the state's own value, so that it shows the normal state's.
    void setImageForState(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    void setBackgroundImageForState(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    void setTitleForState(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColorForState(UIColorPtr color, unsigned state);
    // None when neither the state nor the normal state has one: the title is then drawn in
    // the tint colour.
    UIColorPtr titleColorForState(unsigned state) const;

    // The values for the current state.
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const {
        return backgroundImageForState(state());
    }
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    // Never none: the state's title colour, else the tint colour.
    UIColorPtr currentTitleColor() const;

    // The font of the title (the platform's titleLabel.font); none restores the default.
    const std::shared_ptr<UIFont>& titleFont() const { return titleFont_; }
    void setTitleFont(std::shared_ptr<UIFont> font);

    // Whether a disabled button without images of its own for the state is drawn faded.
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    // The image and title side by side with padding, at least the background image's size.
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;

    void drawInContext(CGContext& context) const override;
    bool keepsDrawnContent() const override;
    CGRect contentDrawingRect() const override;

private:
    CGSize titleSize(const std::string& title) const;
    void contentDidChange();
    void drawContent(CGContext& context) const;

    UIControlStateValues<std::shared_ptr<UIImage>> images_;
    UIControlStateValues<std::shared_ptr<UIImage>> backgroundImages_;
    UIControlStateValues<std::string> titles_;
    UIControlStateValues<UIColorPtr> titleColors_;
    std::shared_ptr<UIFont> titleFont_;
    bool adjustsImageWhenDisabled_ = true;
};
