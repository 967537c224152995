/*
 * Drives KeyboardComposer against a CharacterEditor of its own, with no keyboard controller, and
 * records each listener callback as a string in events. SetUp points the bundle at the source
 * resources and registers the keyboard classes before building the editor, then connects the
 * composer to the root view and editor, which makes the composer the editor's delegate. pressOK
 * and the cancel test call the delegate's methods directly, as the editor's buttons would. The
 * confirmed and closed strings record isOpen at the moment of each call, which pins down their
 * order against the close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/KeyboardComposer.h"
#include "keyboard/editor/CharacterEditor.h"
#include "uikit/UIView.h"

namespace {

// A composer over an editor of its own, recording what it reports.
class KeyboardComposerFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        editor = CharacterEditor::initWithFrame(CGRectMake(0, 0, 375, 44));
        root->addSubview(editor);
        KeyboardComposer::Listener listener;
        listener.openedOrCancelled = [this] { events.push_back("changed"); };
        listener.confirmed = [this](const std::string& replaced, const std::string& composed) {
            events.push_back("confirmed '" + replaced + "' '" + composed + "' open " +
                             (composer.isOpen() ? "yes" : "no"));
        };
        listener.closedAfterConfirming = [this] {
            events.push_back(std::string("closed open ") + (composer.isOpen() ? "yes" : "no"));
        };
        // The listener is moved into the composer; its callbacks capture this, so the fixture must
        // outlive every call the composer makes.
        composer.connect({root, editor, {}, {}}, std::move(listener));
    }
    void wait(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }
    void pressOK() {
        editor->delegate()->CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
            editor.get(), editor->workingString());
    }

    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 260));
    std::shared_ptr<CharacterEditor> editor;
    KeyboardComposer composer;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(KeyboardComposerFlowTest, ComposesANewStringAndReportsItBeforeClosing) {
    EXPECT_EQ(editor->delegate(), &composer);
    composer.openEmpty();
    EXPECT_TRUE(composer.isOpen());
    // After 0.3 seconds the editor's fade-in has ended at full alpha.
    wait(0.3);
    EXPECT_EQ(editor->alpha(), 1.0);
    composer.openEmpty();  // once open, the key does nothing more
    for (const char* text : {"a", "b", "c"}) {
        composer.type(text);
    }
    composer.deleteBackward();
    EXPECT_EQ(editor->workingString(), "ab");
    pressOK();
    EXPECT_FALSE(composer.isOpen());
    EXPECT_EQ(editor->workingString(), "");
    wait(0.3);
    EXPECT_EQ(editor->alpha(), 0.0);
    // confirmed comes while still open and, for a new string, names an empty replaced string;
    // closed follows with isOpen already false.
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "confirmed '' 'ab' open yes",
                                                "closed open no"}));
}

TEST_F(KeyboardComposerFlowTest, ChangesAFavouriteFromItsEndAndNamesItWhenConfirmed) {
    composer.openOn("xy");
    EXPECT_EQ(editor->workingString(), "xy");
    // Opening on a favourite puts the cursor at its end, 2 for "xy", so typing adds to the end.
    EXPECT_EQ(editor->cursorPosition(), 2);
    composer.type("z");
    pressOK();
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "confirmed 'xy' 'xyz' open yes",
                                                "closed open no"}));
}

TEST_F(KeyboardComposerFlowTest, ACancelClosesWithNothingStored) {
    composer.openEmpty();
    composer.type("a");
    editor->delegate()->CharacterEditorDelegateDelegateCancelButtonPressed(editor.get());
    EXPECT_FALSE(composer.isOpen());
    EXPECT_EQ(editor->workingString(), "");
    // A cancel reports only through openedOrCancelled, so the list holds two "changed" and no
    // confirmed.
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed"}));
}
