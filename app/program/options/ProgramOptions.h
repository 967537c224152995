#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/CGGeometry.h"
#include "program/options/StoredWindowPlace.h"
#include "program/typing/TypingMethodChoice.h"
#include "uikit/UIDevice.h"
#include "uikit/UITextDocumentProxy.h"

// Where the keys type: into the window that has the focus (through the X server), into
// the program's own field, or into the field with its text kept on the clipboard.
enum class TypingTarget { Focused, Field, Clipboard };

// What the glyphboard program was asked to do, read from its command line.
struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    // Show the keyboard that runs on this display if it is hidden, else hide it; start
    // one when none runs.
    bool toggle = false;
    // The script of the headless mode; "-" is standard input.
    std::string script;
    // The store's file; none means the user's store in a window, a fresh one headless.
    std::optional<std::string> store;
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiomPhone;
    // The keyboard's size in points (units of 1/96 inch); none means the layout's own.
    std::optional<CGSize> size;
    UIKeyboardAppearance appearance = UIKeyboardAppearanceDefault;
    // Whether --appearance was given; otherwise a window may follow the desktop's.
    bool appearanceGiven = false;
    // Where the keys type; none means focused in a window where that works, else field.
    std::optional<TypingTarget> target;
    // How the focused target types; none means the session's choice.
    std::optional<TypingMethod> via;
    // Where the X11 panel lies, which the store keeps; none means as chosen last.
    std::optional<StoredWindowPlace::PanelPlace> place;
    // Pixels per point for drawing; none means the mode's own choice.
    std::optional<CGFloat> scale;
    // A text whose code points and their names are to be printed, instead of running.
    std::optional<std::string> describe;
    // Words to search the symbols by, whose matches are to be printed, instead of running.
    std::optional<std::string> search;
    // How many matches --search prints at most; none means its default.
    std::optional<std::size_t> limit;

    // The keyboard's size: the one given, or the layout's (compact 375x260, wide 768x330).
    CGSize keyboardSize() const;

    // Reads the arguments after the program's name; none, with the reason in error, when
    // they are not understood.
    static std::optional<ProgramOptions> parse(const std::vector<std::string>& arguments,
                                               std::string& error);
    static const char* usage();
};
