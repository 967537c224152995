/*
 * Themes, selects, enables and places the controls around the grid that the stored view hierarchy
 * hands over by name. connect looks each outlet name up in one static table. The keys and views
 * are held weakly, so an accessor gives null once the view tree has dropped its view, and every
 * step here skips a missing control. applyTheme runs two tables of function keys with the index
 * strip's callback between them. showKeys, selectModeKey and layoutFor read the mode's row of
 * KeyboardModeTable; layoutFor only works the numbers out, applyLayout writes them, and place does
 * both after setting the mode's text.
 */
#include "keyboard/KeyboardChrome.h"

#include <cmath>
#include <span>

#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTheme.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibOutletTable.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"

namespace {

using KeyAccessor = UIButton* (KeyboardChrome::*)() const;

// How a function key shows what it does.
enum class KeyFace {
    Title,   // its title from the stored hierarchy, in the foreground colour
    Symbol,  // template images, drawn in the foreground colour
    Delete,  // a template image, and the appearance's own image while pressed
};

// A function key's symbols: the normal image and the one for the highlighted and selected
// states (none: the normal image again).
struct FunctionKey {
    // The chrome's accessor, called on the chrome being themed; a null result skips the whole row,
    // background included.
    KeyAccessor key;
    KeyFace face;
    const char* normal;
    const char* pressed;
};

// The keys in the order they are themed; the index strip takes its colour between them.
constexpr FunctionKey kKeysBeforeIndexStrip[] = {
    {&KeyboardChrome::globeKey, KeyFace::Symbol, "Globe", nullptr},
    {&KeyboardChrome::allCharsKey, KeyFace::Title, nullptr, nullptr},
    {&KeyboardChrome::historyKey, KeyFace::Symbol, "History", nullptr},
    {&KeyboardChrome::favoritesKey, KeyFace::Symbol, "Star", "StarOn"},
    {&KeyboardChrome::backKey, KeyFace::Delete, "Back", nullptr},
};
// Themed after the index strip's callback: the two side keys whose alpha setSideKeysAlpha also
// sets.
constexpr FunctionKey kKeysAfterIndexStrip[] = {
    {&KeyboardChrome::favoriteEditKey, KeyFace::Symbol, "DeleteButton", nullptr},
    {&KeyboardChrome::customCharButton, KeyFace::Symbol, "Add", "AddSelected"},
};

// Both states get the pressed image and the pressed background, so a key set selected by showKeys
// looks as it does under a finger.
constexpr unsigned kPressedStates[] = {UIControlStateHighlighted, UIControlStateSelected};

// Each half of fadeTopLabelToText takes this long, so the fade out and back in lasts one second in
// all.
constexpr NSTimeInterval kTopLabelFadeDuration = 0.5;

// For the favourites row, the normal state takes "Star" and both pressed states take "StarOn"; for
// the globe row, with no pressed name, both pressed states take "Globe" again.
void applyKeyFace(UIButton& key, const FunctionKey& row, const KeyboardTheme& theme) {
    if (row.face == KeyFace::Title) {
        key.setTitleColorForState(std::make_shared<UIColor>(theme.foreground),
                                  UIControlStateNormal);
        return;
    }
    // Every Symbol and Delete row in the two tables names a normal image, and a Title row has
    // returned above, so its null names are never read.
    key.setImageForState(UIImage::templateImageNamed(row.normal), UIControlStateNormal);
    // The delete key's pressed image has colours of its own, so it is not a template.
    const auto pressed = row.face == KeyFace::Delete
                             ? UIImage::imageNamed(theme.deleteKeyPressedImage)
                             : UIImage::templateImageNamed(row.pressed ? row.pressed : row.normal);
    for (unsigned state : kPressedStates) {
        key.setImageForState(pressed, state);
    }
}

// Loads the two backgrounds once per call and gives them to every connected key of the rows, the
// pressed one for both pressed states.
void themeFunctionKeys(const KeyboardChrome& chrome, std::span<const FunctionKey> rows,
                       const KeyboardTheme& theme) {
    const auto background = UIImage::imageNamed(theme.functionKeyBackground);
    const auto pressedBackground = UIImage::imageNamed(theme.functionKeyPressedBackground);
    for (const FunctionKey& row : rows) {
        // Calls the row's member accessor on this chrome; it gives null when the outlet was never
        // connected or its view has gone.
        UIButton* key = (chrome.*row.key)();
        if (!key) {
            continue;
        }
        applyKeyFace(*key, row, theme);
        key->setBackgroundImageForState(background, UIControlStateNormal);
        for (unsigned state : kPressedStates) {
            key->setBackgroundImageForState(pressedBackground, state);
        }
    }
}

// These two helpers let showKeys and selectModeKey set each key without a null check of their own.
void setSelected(UIButton* key, bool selected) {
    if (key) {
        key->setSelected(selected);
    }
}

void setEnabled(UIButton* key, bool enabled) {
    if (key) {
        key->setEnabled(enabled);
    }
}

}  // namespace

// The table is static, so it is built on the first call only and shared by every chrome.
std::optional<bool> KeyboardChrome::connect(const std::any& value, const std::string& key) {
    // The keys, the label and the backdrops are kept by the view tree; the constraints here.
    using C = KeyboardChrome;
    using Outlets = NibOutletTable<C>;
    static const Outlets::Row kOutlets[] = {
        Outlets::outlet("globeKey", &C::globeKey_),
        Outlets::outlet("backKey", &C::backKey_),
        Outlets::outlet("historyKey", &C::historyKey_),
        Outlets::outlet("favoritesKey", &C::favoritesKey_),
        Outlets::outlet("allCharsKey", &C::allCharsKey_),
        Outlets::outlet("favoriteEditKey", &C::favoriteEditKey_),
        Outlets::outlet("customCharButton", &C::customCharButton_),
        Outlets::outlet("searchKey", &C::searchKey_),
        Outlets::outlet("browseKey", &C::browseKey_),
        Outlets::outlet("rightButtonHolderView", &C::rightButtonHolderView_),
        Outlets::outlet("keyboardBackgroundView", &C::keyboardBackgroundView_),
        Outlets::outlet("topLabel", &C::topLabel_),
        Outlets::outlet("favoriteEditKeyTrailingConstraint",
                        &C::favoriteEditKeyTrailingConstraint_),
        Outlets::outlet("topLabelTopConstraint", &C::topLabelTopConstraint_),
        Outlets::outlet("indexTrailingConstraint", &C::indexTrailingConstraint_),
    };
    return Outlets::connect(*this, kOutlets, value, key);
}

void KeyboardChrome::applyTheme(const KeyboardTheme& theme,
                                const std::function<void()>& themeIndexStrip) {
    // With a null callback the index strip is left as it is and the two tables run back to back.
    themeFunctionKeys(*this, kKeysBeforeIndexStrip, theme);
    if (themeIndexStrip) {
        themeIndexStrip();
    }
    themeFunctionKeys(*this, kKeysAfterIndexStrip, theme);
    if (UILabel* label = topLabel()) {
        label->setTextColor(std::make_shared<UIColor>(theme.foreground));
    }
    if (UIView* backdrop = keyboardBackgroundView()) {
        backdrop->setBackgroundColor(std::make_shared<UIColor>(theme.keyboardBackground));
    }
    if (UIView* holder = rightButtonHolderView()) {
        holder->setBackgroundColor(std::make_shared<UIColor>(theme.sideKeysBackdrop));
    }
}

// Selection comes from the mode's row, except for the custom character key, which is selected
// exactly while composing; the favourites key is enabled in every mode, and the favourite edit key
// is disabled while composing, so that a tap cannot delete favourites.
void KeyboardChrome::showKeys(KeyboardMode mode, bool composing) {
    UIButton* history = historyKey();
    UIButton* favorites = favoritesKey();
    UIButton* all = allCharsKey();
    UIButton* edit = favoriteEditKey();
    UIButton* custom = customCharButton();
    const KeyboardModeRow& row = KeyboardModeTable::row(mode);
    setSelected(all, row.keys.allCharsSelected);
    setSelected(history, row.keys.historySelected);
    setSelected(favorites, row.keys.favoritesSelected);
    // Rows without setsSideKeysAlpha leave the side keys' alpha as the last call set it.
    if (row.keys.setsSideKeysAlpha) {
        setSideKeysAlpha(row.layout.sideKeysAlpha);
    }
    setSelected(custom, composing);
    setSelected(edit, row.keys.favoriteEditSelected);
    setSelected(browseKey(), row.keys.browseSelected);
    setEnabled(favorites, true);
    setEnabled(history, row.keys.modeKeysEnabled);
    setEnabled(all, row.keys.modeKeysEnabled);
    setEnabled(custom, row.keys.customCharEnabled);
    setEnabled(edit, !composing);
}

// Only the four mode keys' selection; enabling, the side keys and the custom character key wait
// for showKeys.
void KeyboardChrome::selectModeKey(KeyboardMode mode) {
    const KeyboardModeKeys& keys = KeyboardModeTable::row(mode).keys;
    setSelected(historyKey(), keys.historySelected);
    setSelected(favoritesKey(), keys.favoritesSelected);
    setSelected(allCharsKey(), keys.allCharsSelected);
    setSelected(browseKey(), keys.browseSelected);
}

// The casts give the initializer list one element type; a null entry, for a view gone or never
// connected, is skipped.
void KeyboardChrome::setSideKeysAlpha(CGFloat alpha) {
    for (UIView* view : {static_cast<UIView*>(favoriteEditKey()),
                         static_cast<UIView*>(customCharButton()), rightButtonHolderView()}) {
        if (view) {
            view->setAlpha(alpha);
        }
    }
}

// Nothing changes without a label, or when the table has no text for the mode.
void KeyboardChrome::showTopLabelText(KeyboardMode mode) {
    UILabel* label = topLabel();
    if (const auto text = KeyboardModeTable::topLabelText(mode); label && text) {
        label->setText(*text);
    }
}

// An empty query puts back the SEARCH mode's own text rather than leaving the line blank.
void KeyboardChrome::showSearchQuery(const std::string& query) {
    if (query.empty()) {
        showTopLabelText(KeyboardMode::SEARCH);
    } else if (UILabel* label = topLabel()) {
        label->setText(query);
    }
}

void KeyboardChrome::showBlockName(const std::string& name) {
    if (UILabel* label = topLabel()) {
        label->setText(name);
    }
}

// The label is held weakly through both animations, so a keyboard torn down mid-fade is not kept
// alive by them; the text is moved into the completion, which sets it while the label is invisible
// and then fades it back in.
void KeyboardChrome::fadeTopLabelToText(std::string text) {
    std::weak_ptr<UILabel> weakLabel = topLabel_;
    // Without a label no animation is started at all.
    if (weakLabel.expired()) {
        return;
    }
    UIView::animateWithDurationAnimationsCompletion(
        kTopLabelFadeDuration,
        [weakLabel] {
            if (auto label = weakLabel.lock()) {
                label->setAlpha(0.0);
            }
        },
        [weakLabel, text = std::move(text)](bool) {
            if (auto label = weakLabel.lock()) {
                label->setText(text);
            }
            // The fade in is started even if the label has gone meanwhile, and then does nothing.
            UIView::animateWithDurationAnimations(kTopLabelFadeDuration, [weakLabel] {
                if (auto label = weakLabel.lock()) {
                    label->setAlpha(1.0);
                }
            });
        });
}

// A row without a fixed topLabelTop gets minus the label's height, cut to whole points: a frame
// 21.7 high gives -21.0; with neither a fixed value nor a label the offset is 0.
KeyboardChrome::Layout KeyboardChrome::layoutFor(KeyboardMode mode) const {
    const KeyboardModeLayout& row = KeyboardModeTable::row(mode).layout;
    double topLabelTop = 0;
    if (row.topLabelTop) {
        topLabelTop = *row.topLabelTop;
    } else if (const UILabel* label = topLabel()) {
        topLabelTop = -std::trunc(label->frame().size.height);
    }
    return {row.favoriteEditKeyTrailing, topLabelTop, row.indexTrailing, row.sideKeysAlpha};
}

// The constraints are held strongly, unlike the views, but may still be null where the hierarchy
// did not connect them; each is skipped on its own.
void KeyboardChrome::applyLayout(const Layout& layout) {
    if (favoriteEditKeyTrailingConstraint_) {
        favoriteEditKeyTrailingConstraint_->setConstant(layout.favoriteEditKeyTrailing);
    }
    if (topLabelTopConstraint_) {
        topLabelTopConstraint_->setConstant(layout.topLabelTop);
    }
    if (indexTrailingConstraint_) {
        indexTrailingConstraint_->setConstant(layout.indexTrailing);
    }
    setSideKeysAlpha(layout.sideKeysAlpha);
}

void KeyboardChrome::place(KeyboardMode mode) {
    // The line above the grid shows the restored mode's text; the stored view hierarchy's
    // own text would name the recently used list above the favourites.
    showTopLabelText(mode);
    // layoutFor reads the label's current frame height when the mode's row leaves topLabelTop
    // open.
    applyLayout(layoutFor(mode));
}
