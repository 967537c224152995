/*
 * Owns the details plate, made at the first opening and kept afterwards, and lays it over the grid
 * inside the keyboard view. open fills and themes the plate, adds it to the keyboard view if it is
 * not there yet, then place sets its frame to the grid's rectangle; close only takes it out of the
 * view tree.
 */
#include "keyboard/KeyboardDetails.h"

#include "unicodedata/SymbolDetails.h"

void KeyboardDetails::connect(std::weak_ptr<UIView> keyboardView, std::weak_ptr<UIView> grid,
                              KeyboardDetailsView::Actions actions) {
    keyboardView_ = std::move(keyboardView);
    grid_ = std::move(grid);
    actions_ = std::move(actions);
    if (view_) {
        view_->setActions(actions_);
    }
}

bool KeyboardDetails::open(const std::string& text, const KeyboardTheme& theme) {
    const auto keyboardView = keyboardView_.lock();
    if (text.empty() || !keyboardView || grid_.expired()) {
        return false;
    }
    if (!view_) {
        view_ = std::make_shared<KeyboardDetailsView>();
        view_->setActions(actions_);
    }
    view_->setTheme(theme);
    view_->showDetails(describer_ ? describer_(text) : SymbolDetails(text, nullptr, {}));
    text_ = text;
    open_ = true;
    // Opening over an open plate refills it without adding it twice.
    if (view_->superview() != keyboardView.get()) {
        keyboardView->addSubview(view_);
    }
    place();
    return true;
}

void KeyboardDetails::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    text_.clear();
    // view_ is never null here, since open_ is set only after the view is made.
    view_->removeFromSuperview();
}

void KeyboardDetails::setTheme(const KeyboardTheme& theme) {
    if (view_) {
        view_->setTheme(theme);
    }
}

void KeyboardDetails::place() {
    const auto keyboardView = keyboardView_.lock();
    const auto grid = grid_.lock();
    if (!open_ || !keyboardView || !grid || !grid->superview()) {
        return;
    }
    // The grid's frame is in its superview's coordinates, so it is converted into the keyboard
    // view's before use.
    view_->setFrame(grid->superview()->convertRectToView(grid->frame(), keyboardView.get()));
    view_->layoutIfNeeded();
}
