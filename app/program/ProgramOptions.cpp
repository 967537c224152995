/*
 * Turns the program's command-line words into a ProgramOptions, or into an error text and no
 * value. parse reads words left to right, a later option replacing an earlier one; flags take no
 * value, and each value option takes the next word, checked by the helpers above parse. After the
 * loop, unless help, version or describe was asked, it checks that the options fit together:
 * headless and a script go together, headless types only into the field, and --via goes only with
 * a focused target in a window.
 */
#include "program/ProgramOptions.h"

#include <charconv>
#include <cmath>

#include "foundation/ErrorText.h"
#include "foundation/Utf8Validation.h"

namespace {

// from_chars must read the whole text: "2.5" passes, "2.5x" stops short of the end, and a leading
// space or + fails at once; "inf" and "nan" parse but are refused as not finite.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

// "375x260": two positive numbers of points, no larger than a screen could be.
std::optional<CGSize> parseSize(const std::string& text) {
    // The text splits at its first x: "375x260" gives 375 and 260, while "x260" leaves an empty
    // width and "375x260x1" a height of "260x1", both refused.
    const auto cross = text.find('x');
    double width = 0;
    double height = 0;
    if (cross == std::string::npos || !parseNumber(text.substr(0, cross), width) ||
        !parseNumber(text.substr(cross + 1), height)) {
        return std::nullopt;
    }
    constexpr double kLargest = 10000;
    // Each side must lie from 1 to 10000 points, so "0x260" is refused.
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    return CGSizeMake(width, height);
}

std::optional<TypingTarget> parseTarget(const std::string& text) {
    struct Row {
        const char* name;
        TypingTarget target;
    };
    static constexpr Row kTargets[] = {{"focused", TypingTarget::Focused},
                                       {"field", TypingTarget::Field},
                                       {"clipboard", TypingTarget::Clipboard}};
    // Names match exactly and case counts: "Field" finds nothing.
    for (const Row& row : kTargets) {
        if (text == row.name) {
            return row.target;
        }
    }
    return std::nullopt;
}

}  // namespace

CGSize ProgramOptions::keyboardSize() const {
    // A given --size wins; otherwise the pad's default or, for any other idiom, the phone's.
    if (size) {
        return *size;
    }
    return idiom == UIUserInterfaceIdiomPad ? CGSizeMake(768, 330) : CGSizeMake(375, 260);
}

std::optional<ProgramOptions> ProgramOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    ProgramOptions options;
    // True only for a non-empty --script value, so --script with an empty word still fails the
    // headless check after the loop.
    bool scriptGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Flags set their field and do not end the parse, so words after --help are still checked.
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        // Every option here takes the next word; any other word is refused.
        const bool takesValue = option == "--script" || option == "--store" ||
                                option == "--idiom" || option == "--size" ||
                                option == "--appearance" || option == "--scale" ||
                                option == "--describe" || option == "--target" || option == "--via";
        if (!takesValue) {
            error = "unknown option " + ErrorText::quoted(option);
            return std::nullopt;
        }
        // A value option as the last word has nothing to take.
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        // ++i consumes the value so the loop skips it.
        const std::string& value = arguments[++i];
        if (option == "--script") {
            options.script = value;
            scriptGiven = !value.empty();
        } else if (option == "--store") {
            if (value.empty()) {
                error = "--store needs a file";
                return std::nullopt;
            }
            options.store = value;
        } else if (option == "--idiom") {
            if (value == "phone") {
                options.idiom = UIUserInterfaceIdiomPhone;
            } else if (value == "pad") {
                options.idiom = UIUserInterfaceIdiomPad;
            } else {
                error = "--idiom is phone or pad, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
        } else if (option == "--size") {
            options.size = parseSize(value);
            if (!options.size) {
                error = "--size is WIDTHxHEIGHT in points (1 to 10000), not " +
                        ErrorText::quoted(value);
                return std::nullopt;
            }
        } else if (option == "--target") {
            options.target = parseTarget(value);
            if (!options.target) {
                error = "--target is focused, field or clipboard, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
        } else if (option == "--via") {
            // named gives no value for a method name it does not know.
            options.via = TypingMethodChoice::named(value);
            if (!options.via) {
                error = "--via is xtest, ibus or virtual-keyboard, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
        } else if (option == "--appearance") {
            // Marked as given before the value is checked; a bad value ends the parse anyway.
            options.appearanceGiven = true;
            if (value == "default") {
                options.appearance = UIKeyboardAppearanceDefault;
            } else if (value == "light") {
                options.appearance = UIKeyboardAppearanceLight;
            } else if (value == "dark") {
                options.appearance = UIKeyboardAppearanceDark;
            } else {
                error = "--appearance is default, light or dark, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
        } else if (option == "--describe") {
            // The text must be non-empty and valid UTF-8; a true result from firstInvalidByte
            // refuses it.
            if (value.empty() || Utf8Validation::firstInvalidByte(value)) {
                error = "--describe needs a text in UTF-8";
                return std::nullopt;
            }
            options.describe = value;
        } else {
            // Only --scale reaches this branch, the one value option left; it must be a number
            // from 1 to 3.
            double scale = 0;
            if (!parseNumber(value, scale) || scale < 1 || scale > 3) {
                error = "--scale is a number from 1 to 3, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
            options.scale = scale;
        }
    }
    // With help, version or describe the checks below are skipped: --headless --help passes
    // without a script.
    if (options.help || options.version || options.describe) {
        return options;
    }
    if (options.headless && !scriptGiven) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (!options.headless && scriptGiven) {
        error = "--script runs only with --headless";
        return std::nullopt;
    }
    // A target given with --headless must be field; an absent target passes.
    if (options.headless && options.target && *options.target != TypingTarget::Field) {
        error = "--headless types only into its field (--target field)";
        return std::nullopt;
    }
    // --via needs a window and a target of focused or none: --via ibus --target field, or --via
    // with --headless, is refused.
    if (options.via &&
        (options.headless || (options.target && *options.target != TypingTarget::Focused))) {
        error = "--via chooses how --target focused types";
        return std::nullopt;
    }
    return options;
}

// parse does not read this text, so a change to an option in parse is listed here only if made
// here too.
const char* ProgramOptions::usage() {
    return "usage: glyphboard [OPTIONS]\n"
           "       glyphboard --headless --script FILE [OPTIONS]\n"
           "       glyphboard --describe TEXT\n"
           "\n"
           "Shows the symbol keyboard in a window, typing into the window that has the\n"
           "focus or into a text field above it, or runs a script against it without a\n"
           "window (FILE - is standard input).\n"
           "\n"
           "Options:\n"
           "  --target focused|field|clipboard\n"
           "                        where the keys type: into the window that has the focus\n"
           "                        (a panel that never takes the focus; see --via),\n"
           "                        into the field above the keyboard, or into the field\n"
           "                        with its whole text kept on the clipboard (default:\n"
           "                        focused in a window where it works, else field)\n"
           "  --via xtest|ibus|virtual-keyboard\n"
           "                        how --target focused types: key events through the X\n"
           "                        server (XTEST), or text committed as the IBus input\n"
           "                        method engine \"glyphboard\" (X11 or Wayland; the\n"
           "                        engine in use before comes back at exit); the virtual\n"
           "                        keyboard protocol is not available yet (default: xtest\n"
           "                        on X11, ibus on Wayland with an IBus daemon, else the\n"
           "                        field, saying why)\n"
           "  --headless            run without a window, from a script (needs --script)\n"
           "  --script FILE         the script to run headless (- is standard input)\n"
           "  --store PATH          the store file (default: the user's store in a window,\n"
           "                        a fresh temporary one headless)\n"
           "  --idiom phone|pad     the device to play (default phone)\n"
           "  --size WIDTHxHEIGHT   the keyboard's size in points (default 375x260 on a\n"
           "                        phone, 768x330 on a pad)\n"
           "  --appearance default|light|dark\n"
           "                        the keyboard appearance the text field asks for\n"
           "                        (default: the desktop's dark or light preference\n"
           "                        with --target focused or clipboard)\n"
           "  --scale N             pixels per point for drawing, 1 to 3 (default 2\n"
           "                        headless, the display's own in a window)\n"
           "  --describe TEXT       print each code point of TEXT with its name, one a\n"
           "                        line (\"U+2600 BLACK SUN WITH RAYS\"), and exit\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "\n"
           "In the field, the computer's keyboard types too (BackSpace, arrows, Home, End).\n"
           "The mouse wheel scrolls the keys.\n"
           "\n"
           "Shortcuts in the window (not in a panel, which never has the focus):\n"
           "  ctrl+d                switch the field's appearance (default, light, dark)\n"
           "  ctrl+shift+c          copy the field's text to the clipboard\n"
           "  ctrl+l                clear the field\n"
           "  Escape                quit\n"
           "The mouse pointer resting on a key for 0.6 s shows the key's code points\n"
           "and their names beside it.\n"
           "\n"
           "Exit status: 0 done, 1 the window, the script or the store could not be\n"
           "opened, 2 a bad option or script line, 3 a key or title of the script not on\n"
           "screen, 4 the script ran but the store could not be saved.\n";
}
