#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "keyboard/KeyboardMode.h"

struct KeyboardTheme;
class NSLayoutConstraint;
class UIButton;
class UILabel;
class UIView;

// The frame of controls around the grid: the function keys, the line of text above the
// grid, the backdrops and the three constraints that each mode sets. What each mode makes
// of them comes from its row of KeyboardModeTable; the appearance from KeyboardTheme.
// The stored view hierarchy connects these views to the keyboard, which hands them here.
class KeyboardChrome {
public:
    // Takes the outlet of that name: whether the value was an object of its class; none
    // for a name that is none of the chrome's.
    std::optional<bool> connect(const std::any& value, const std::string& key);

    UIButton* globeKey() const { return globeKey_.lock().get(); }
    UIButton* backKey() const { return backKey_.lock().get(); }
    UIButton* historyKey() const { return historyKey_.lock().get(); }
    UIButton* favoritesKey() const { return favoritesKey_.lock().get(); }
    UIButton* allCharsKey() const { return allCharsKey_.lock().get(); }
    UIButton* favoriteEditKey() const { return favoriteEditKey_.lock().get(); }
    UIButton* customCharButton() const { return customCharButton_.lock().get(); }
    UIView* rightButtonHolderView() const { return rightButtonHolderView_.lock().get(); }
    UIView* keyboardBackgroundView() const { return keyboardBackgroundView_.lock().get(); }
    UILabel* topLabel() const { return topLabel_.lock().get(); }
    // The magnifier atop the index strip.
    UIButton* searchKey() const { return searchKey_.lock().get(); }
    // The key below the index strip that opens Unicode's blocks.
    UIButton* browseKey() const { return browseKey_.lock().get(); }
    // For what animates them after the keyboard may have gone.
    const std::weak_ptr<UIButton>& globeKeyReference() const { return globeKey_; }
    const std::weak_ptr<UIButton>& favoritesKeyReference() const { return favoritesKey_; }

    // Themes the keys, the line above the grid and the backdrops; the index strip takes
    // its colour between the mode keys and the side keys.
    void applyTheme(const KeyboardTheme& theme, const std::function<void()>& themeIndexStrip);
    // Which keys are selected and enabled in the mode, with the composer open or not.
    void showKeys(KeyboardMode mode, bool composing);
    // Selects the mode's key at once, before the chrome has moved there.
    void selectModeKey(KeyboardMode mode);
    // The alpha of the favourite edit key, the custom character key and their backdrop.
    void setSideKeysAlpha(CGFloat alpha);
    // Puts the line above the grid to the mode's text (NORMAL keeps the text it has).
    void showTopLabelText(KeyboardMode mode);
    // Puts the search's query on the line above the grid, or the search's own text while
    // nothing is typed.
    void showSearchQuery(const std::string& query);
    // Puts the name of the block in sight on the line above the grid.
    void showBlockName(const std::string& name);
    // Fades the line above the grid out, gives it the text and fades it back in.
    void fadeTopLabelToText(std::string text);

    // Where a mode puts the chrome, with the top label's height read where the mode's row
    // leaves it to the label.
    struct Layout {
        double favoriteEditKeyTrailing;
        double topLabelTop;
        double indexTrailing;
        CGFloat sideKeysAlpha;
    };
    Layout layoutFor(KeyboardMode mode) const;
    // Sets the three constraints and the side keys' alpha.
    void applyLayout(const Layout& layout);
    // The mode's text, alpha and constraints at once, for the mode the keyboard starts in.
    void place(KeyboardMode mode);

private:
    std::weak_ptr<UIButton> globeKey_, backKey_, historyKey_, favoritesKey_, allCharsKey_,
        favoriteEditKey_, customCharButton_, searchKey_, browseKey_;
    std::weak_ptr<UIView> rightButtonHolderView_, keyboardBackgroundView_;
    std::weak_ptr<UILabel> topLabel_;
    std::shared_ptr<NSLayoutConstraint> favoriteEditKeyTrailingConstraint_, topLabelTopConstraint_,
        indexTrailingConstraint_;
};
