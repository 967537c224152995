/*
 * Returns one process-wide pasteboard, made on first use.
 */
#include "uikit/UIPasteboard.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
    static UIPasteboard pasteboard;
    return pasteboard;
}
