/*
 * Forwards typed text and deletion to the typer, each first offered to the panel's search while it
 * is set, and reports timing lines after typing.
 */
#include "program/typing/TyperTextProxy.h"

#include <iostream>

#include "foundation/NSRunLoop.h"
#include "program/search/PanelSearchFocus.h"
#include "program/typing/TypingTiming.h"
#include "typing/Typer.h"

TyperTextProxy::TyperTextProxy(const UITextDocumentProxy& appearanceSource, Typer& typer,
                               TypingTiming& timing)
    : appearanceSource_(appearanceSource), typer_(typer), timing_(timing) {}

void TyperTextProxy::insertText(const std::string& text) {
    // A search that refuses the text keeps it from the typer, and no timing is taken.
    if (searchFocus_ && !searchFocus_->beforeTyping(text)) {
        return;
    }
    typer_.typeText(text);
    // The timing takes the main run loop's clock after each typed text and may return a line,
    // which goes to stderr.
    if (const auto line = timing_.typed(NSRunLoop::mainRunLoop().nowNanoseconds())) {
        std::cerr << "glyphboard: " << *line << "\n";
    }
}

void TyperTextProxy::deleteBackward() {
    if (searchFocus_ && !searchFocus_->returnFocus()) {
        return;
    }
    typer_.deleteBackward();
}

UIKeyboardAppearance TyperTextProxy::keyboardAppearance() const {
    return appearanceSource_.keyboardAppearance();
}
