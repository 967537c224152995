#pragma once

#include <functional>
#include <memory>
#include <string>

#include "keyboard/KeyboardDetailsView.h"

class SymbolDetails;
class UIView;
struct KeyboardTheme;

// The plate that tells what a symbol is (KeyboardDetailsView), laid over the grid when a
// key's details are asked for and taken away by its close key or when the keyboard moves on
// (a mode key, the index strip, the composer). What the symbol is comes from outside (the
// program's index of names, in the person's language); without a describer the plate tells
// what the character database alone knows.
class KeyboardDetails {
public:
    using Describer = std::function<SymbolDetails(const std::string& text)>;

    // The views it lies over, held weakly, and what its keys do.
    void connect(std::weak_ptr<UIView> keyboardView, std::weak_ptr<UIView> grid,
                 KeyboardDetailsView::Actions actions);
    void setDescriber(Describer describer) { describer_ = std::move(describer); }

    bool isOpen() const { return open_; }
    // The symbol shown while open.
    const std::string& text() const { return text_; }
    // Shows the symbol's details over the grid, in place of any shown; false for no text or
    // without a grid.
    bool open(const std::string& text, const KeyboardTheme& theme);
    void close();
    void setTheme(const KeyboardTheme& theme);
    // Lays the plate over the grid again, after the keyboard's layout.
    void place();

    // Made at the first opening.
    const std::shared_ptr<KeyboardDetailsView>& view() const { return view_; }

private:
    std::weak_ptr<UIView> keyboardView_;
    std::weak_ptr<UIView> grid_;
    KeyboardDetailsView::Actions actions_;
    Describer describer_;
    std::shared_ptr<KeyboardDetailsView> view_;
    bool open_ = false;
    std::string text_;
};
