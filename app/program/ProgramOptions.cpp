#include "program/ProgramOptions.h"

#include <charconv>
#include <cmath>

#include "foundation/ErrorText.h"

namespace {

bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

// "375x260": two positive numbers of points, no larger than a screen could be.
std::optional<CGSize> parseSize(const std::string& text) {
    const auto cross = text.find('x');
    double width = 0;
    double height = 0;
    if (cross == std::string::npos || !parseNumber(text.substr(0, cross), width) ||
        !parseNumber(text.substr(cross + 1), height)) {
        return std::nullopt;
    }
    constexpr double kLargest = 10000;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    return CGSizeMake(width, height);
}

}  // namespace

CGSize ProgramOptions::keyboardSize() const {
    if (size) {
        return *size;
    }
    return idiom == UIUserInterfaceIdiomPad ? CGSizeMake(768, 330) : CGSizeMake(375, 260);
}

std::optional<ProgramOptions> ProgramOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    ProgramOptions options;
    bool scriptGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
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
        const bool takesValue = option == "--script" || option == "--store" ||
                                option == "--idiom" || option == "--size" ||
                                option == "--appearance" || option == "--scale";
        if (!takesValue) {
            error = "unknown option " + ErrorText::quoted(option);
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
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
        } else if (option == "--appearance") {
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
        } else {
            double scale = 0;
            if (!parseNumber(value, scale) || scale < 1 || scale > 3) {
                error = "--scale is a number from 1 to 3, not " + ErrorText::quoted(value);
                return std::nullopt;
            }
            options.scale = scale;
        }
    }
    if (options.help || options.version) {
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
    return options;
}

const char* ProgramOptions::usage() {
    return "usage: glyphboard [OPTIONS]\n"
           "       glyphboard --headless --script FILE [OPTIONS]\n"
           "\n"
           "Shows the symbol keyboard below a text field in a window, or runs a script\n"
           "against it without a window (FILE - is standard input).\n"
           "\n"
           "Options:\n"
           "  --store PATH          the store file (default: the user's store in a window,\n"
           "                        a fresh temporary one headless)\n"
           "  --idiom phone|pad     the device to play (default phone)\n"
           "  --size WIDTHxHEIGHT   the keyboard's size in points (default 375x260 on a\n"
           "                        phone, 768x330 on a pad)\n"
           "  --appearance default|light|dark\n"
           "                        the keyboard appearance the text field asks for\n"
           "  --scale N             pixels per point for drawing, 1 to 3 (default 2\n"
           "                        headless, the display's own in a window)\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "\n"
           "Shortcuts in the window:\n"
           "  ctrl+d                switch the field's appearance (default, light, dark)\n"
           "  ctrl+shift+c          copy the field's text to the clipboard\n"
           "  ctrl+l                clear the field\n"
           "  Escape                quit\n"
           "\n"
           "Exit status: 0 done, 1 the window or the script could not be opened,\n"
           "2 a bad option or script line, 3 a key or title of the script not on screen.\n";
}
