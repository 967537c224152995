/*
 * Runs the host's next-keyboard handler when one is set; otherwise does nothing.
 */
#include "uikit/UIInputViewController.h"

void UIInputViewController::advanceToNextInputMode() {
    if (nextInputModeHandler_) {
        nextInputModeHandler_();
    }
}
