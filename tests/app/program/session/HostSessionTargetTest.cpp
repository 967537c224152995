/*
 * Checks a HostSession built without the field, whose keys type through a TyperTextProxy into a
 * RecordingTyper that logs every call. startFresh is overridden to build that session in the dark
 * appearance, and stop drops the proxy after the session is released. The tests check that the
 * keyboard fills the window, that keys reach the typer and not the field, and what the field's
 * observer hears once the proxy is removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/session/HostSessionFixture.h"
#include "app/program/session/SessionKeyboard.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/script/ScriptRunner.h"
#include "program/session/HostFieldView.h"
#include "program/session/HostSession.h"
#include "program/typing/TyperTextProxy.h"
#include "program/typing/TypingTiming.h"
#include "typing/Typer.h"
#include "uikit/UIWindow.h"

namespace {

// A typer that records what it is sent.
class RecordingTyper : public Typer {
public:
    // Keeps a reference to the vector, so the vector must outlive the typer.
    explicit RecordingTyper(std::vector<std::string>& sent) : sent_(sent) {}
    void typeText(const std::string& text) override { sent_.push_back(text); }
    // A backspace is logged as the marker "<BackSpace>".
    void deleteBackward() override { sent_.push_back("<BackSpace>"); }

private:
    std::vector<std::string>& sent_;
};

// The session as the focused target makes it: the keyboard alone, typing into a proxy
// that hands each key to a typer that records it, in the dark appearance.
class HostSessionTargetTest : public HostSessionFixture {
protected:
    void startFresh() override {
        stop();
        NSRunLoop::resetMainRunLoop();
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist",
                                                    UnflushedFileOperations::shared());
        session =
            std::make_shared<HostSession>(CGSizeMake(375, 260), UIKeyboardAppearanceDark, false);
        // The proxy is built in place over the session's field, the recording typer and the
        // timing.
        proxy_.emplace(session->field(), typer_, timing_);
        // The session is handed a raw pointer to the proxy, so the proxy must live until the
        // session is gone.
        session->setTextDocumentProxy(&*proxy_);
        session->window()->makeKeyAndVisible();
        session->start();
        ASSERT_NE(sessionKeyboard(*session), nullptr);
    }

    void stop() override {
        HostSessionFixture::stop();
        // The base stop has already released the session, so the proxy is no longer reachable
        // through it.
        proxy_.reset();
    }

    int run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        ScriptRunner runner(*session, out, err);
        const int status = runner.run(in);
        // Every script here must run without writing anything to err.
        EXPECT_EQ(err.str(), "");
        return status;
    }

    std::vector<std::string> sent_;
    // Declared after sent_, so sent_ already exists when the typer binds to it.
    RecordingTyper typer_{sent_};
    TypingTiming timing_{false};
    // Held in an optional so that it can be built again in each startFresh and dropped in stop.
    std::optional<TyperTextProxy> proxy_;
};

TEST_F(HostSessionTargetTest, WithoutTheFieldTheKeyboardFillsTheWindow) {
    EXPECT_FALSE(session->showsField());
    // Without the field, the whole 260-point window is keyboard, starting at y 0.
    EXPECT_EQ(session->window()->bounds().size.height, 260);
    EXPECT_EQ(session->keyboardOrigin().y, 0);
    // Once the window is resized to 400 by 300, the keyboard takes the full 300 points of height.
    session->window()->setFrame(CGRectMake(0, 0, 400, 300));
    session->windowDidResize(CGSizeMake(400, 300));
    EXPECT_EQ(session->keyboardSize().height, 300);
    EXPECT_EQ(session->keyboardView()->frame().size.height, 300);
}

TEST_F(HostSessionTargetTest, KeysTypeIntoTheProxyAndNotIntoTheField) {
    // The typer receives the character and then the backspace, in order, and the field stays
    // empty.
    ASSERT_EQ(run("tapchar \u00AE\ntapkey backKey\nwait 0.5\n"), 0);
    EXPECT_EQ(sent_, (std::vector<std::string>{"\u00AE", "<BackSpace>"}));
    EXPECT_EQ(session->field().text(), "");
    // The proxy asks for the appearance that the session was given.
    EXPECT_TRUE(sessionKeyboard(*session)->darkModeEnable());
}

TEST_F(HostSessionTargetTest, TheFieldTellsItsObserverItsWholeTextAfterEveryChange) {
    // With no proxy, keys go to the field instead, and the typer receives nothing.
    session->setTextDocumentProxy(nullptr);
    std::vector<std::string> told;
    session->setFieldTextObserver([&told](const std::string& text) { told.push_back(text); });
    ASSERT_EQ(run("tapchar \u00AE\ntapchar \u00AE\ntapkey backKey\nwait 0.1\n"), 0);
    // Moving to the start changes no text, yet the observer hears the text once more; clearText
    // then reports an empty string.
    session->field().moveInsertionPoint(HostTextField::Motion::Start);
    session->field().clearText();
    EXPECT_EQ(told, (std::vector<std::string>{"\u00AE", "\u00AE\u00AE", "\u00AE", "\u00AE", ""}));
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
