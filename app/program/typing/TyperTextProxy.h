#pragma once

#include <string>

#include "uikit/UITextDocumentProxy.h"

class PanelSearchFocus;
class Typer;
class TypingTiming;

// The text-document proxy of a keyboard that types into another application: each key goes
// straight to the typer the program chose. While the panel's search has borrowed the focus,
// a key first gives it back (or, where it cannot, goes to the clipboard). The appearance is
// the one that a source (the host's field) asks for. What the other application holds is not
// known here, so it always may have text to delete.
class TyperTextProxy : public UITextDocumentProxy {
public:
    // The typer, the timing and the source outlive the proxy.
    TyperTextProxy(const UITextDocumentProxy& appearanceSource, Typer& typer, TypingTiming& timing);

    // The panel's search, which outlives the proxy or is set back to none first.
    void setSearchFocus(PanelSearchFocus* focus) { searchFocus_ = focus; }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return true; }
    UIKeyboardAppearance keyboardAppearance() const override;

private:
    const UITextDocumentProxy& appearanceSource_;
    Typer& typer_;
    TypingTiming& timing_;
    PanelSearchFocus* searchFocus_ = nullptr;
};
