#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/UIView.h"

class SymbolDetails;
class UIButton;
class UIControl;
class UIGestureRecognizer;
class UILabel;
struct KeyboardTheme;

// What a symbol is, on a plate over the grid: the symbol large beside its name and its code
// points, then its category, block, script, decomposition and keywords one a line, and the
// symbols related to it as keys along the bottom, which type when tapped and become
// favourites when held, as the grid's keys do. The close key sits at the top right. Lines
// that do not fit the plate's height are left out from the bottom, and so are the related
// keys that do not fit its width.
class KeyboardDetailsView : public UIView {
public:
    struct Actions {
        std::function<void(const std::string& text)> typed;
        std::function<void(const std::string& text)> held;
        std::function<void()> closed;
    };

    KeyboardDetailsView();

    void setActions(Actions actions) { actions_ = std::move(actions); }
    void showDetails(const SymbolDetails& details);
    void setTheme(const KeyboardTheme& theme);

    void layoutSubviews() override;

    const UILabel& symbolLabel() const { return *symbol_; }
    const UILabel& nameLabel() const { return *name_; }
    const UILabel& codePointsLabel() const { return *codePoints_; }
    const UILabel& factsLabel() const { return *facts_; }
    // The lines of the facts label, each a fact ("Category: Math Symbol").
    const std::vector<std::string>& factLines() const { return factLines_; }
    // Every related symbol's key, in order; those that do not fit are hidden.
    const std::vector<std::shared_ptr<UIButton>>& relatedKeys() const { return related_; }
    const std::shared_ptr<UIButton>& closeKey() const { return close_; }

private:
    void relatedKeyPressed(UIControl* sender);
    void relatedKeyHeld(UIGestureRecognizer* recognizer);
    void closeKeyPressed(UIControl* sender);
    void styleRelatedKey(UIButton& key) const;
    // The text of a related key, empty for any other view.
    std::string textOf(const UIView* key) const;

    Actions actions_;
    const KeyboardTheme* theme_ = nullptr;
    std::shared_ptr<UILabel> symbol_;
    std::shared_ptr<UILabel> name_;
    std::shared_ptr<UILabel> codePoints_;
    std::shared_ptr<UILabel> facts_;
    std::shared_ptr<UIButton> close_;
    std::vector<std::shared_ptr<UIButton>> related_;
    std::vector<std::string> relatedTexts_;
    std::vector<std::string> factLines_;
};
