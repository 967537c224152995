/*
 * Checks PanelSearchFocus, which borrows the focus through its host when the search opens and must
 * give it back before any typing goes out. When the focus cannot be given back, the text goes to
 * the clipboard instead. RecordingHost stands in for the window system: it logs each call and
 * answers with its borrows and returns flags.
 */
#include "program/search/PanelSearchFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window host that records the calls and answers as told.
struct RecordingHost {
    // What the borrow call answers; false means the focus was never taken, so nothing is owed.
    bool borrows = true;
    bool returns = true;
    std::vector<std::string> calls;

    // The three callbacks are borrow, return and clipboard, in that order. They capture this, so
    // the RecordingHost must outlive the PanelSearchFocus that holds them.
    PanelSearchFocus::Host host() {
        return {[this] {
                    calls.push_back("borrow");
                    return borrows;
                },
                [this] {
                    calls.push_back("return");
                    return returns;
                },
                [this](const std::string& text) {
                    calls.push_back("clipboard " + text);
                    return true;
                }};
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(PanelSearchFocus, GivesTheFocusBackOnceBeforeTypingOrOnClosing) {
    RecordingHost host;
    PanelSearchFocus focus(host.host());
    EXPECT_TRUE(focus.beforeTyping("a"));  // nothing borrowed: types at once
    // A second open while the focus is already borrowed must not borrow again.
    focus.searchOpened(true);
    focus.searchOpened(true);
    // The first typing gives the focus back; the second finds nothing borrowed and asks nothing.
    EXPECT_TRUE(focus.beforeTyping("b"));
    EXPECT_TRUE(focus.beforeTyping("c"));
    // Closing after the focus came back asks nothing, while the next open borrows afresh.
    focus.searchOpened(false);
    focus.searchOpened(true);
    focus.searchOpened(false);
    EXPECT_EQ(host.calls, (Calls{"borrow", "return", "borrow", "return"}));
}

TEST(PanelSearchFocus, SendsTheTextToTheClipboardWhenTheFocusCannotGoBack) {
    RecordingHost host;
    host.returns = false;
    PanelSearchFocus focus(host.host());
    focus.searchOpened(true);
    testing::internal::CaptureStderr();
    // A failed return sends the text to the clipboard, writes one line to stderr and answers false
    // so that the caller does not type it.
    EXPECT_FALSE(focus.beforeTyping("\u2248"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glyphboard: the window that had the focus cannot have it back; the text is on "
              "the clipboard\n");
    // The loan ended with the failure: closing the search asks nothing more.
    focus.searchOpened(false);
    EXPECT_EQ(host.calls, (Calls{"borrow", "return", "clipboard \u2248"}));

    RecordingHost refusing;
    refusing.borrows = false;
    PanelSearchFocus unborrowed(refusing.host());
    // The borrow was refused, so typing and closing never call return.
    unborrowed.searchOpened(true);
    EXPECT_TRUE(unborrowed.beforeTyping("x"));
    unborrowed.searchOpened(false);
    EXPECT_EQ(refusing.calls, Calls{"borrow"});
}
