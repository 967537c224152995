/*
 * Holds the program's options as one static table of rows, which both the parser and the usage
 * text read. Each row carries a long name, an optional short form, a value name or a fixed set of
 * choices, English help text, and an apply function that writes the value into ProgramOptions.
 * ProgramOptions::parse finds a row through find, checks a fixed-choice value against the row's
 * choices, then calls apply. The choice lists come from small name tables in the anonymous
 * namespace, and the apply functions read those tables back with valueNamed. usageTable walks the
 * same rows in order and places each synopsis and its translated help lines in the column at
 * kHelpColumn.
 */
#include "program/options/ProgramOptionTable.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/Utf8Validation.h"
#include "program/options/ChoiceList.h"
#include "program/options/KeyboardAppearanceName.h"
#include "program/options/ProgramOptions.h"

namespace {

// Where the descriptions of the usage's table begin.
constexpr std::size_t kHelpColumn = 24;
// Every synopsis begins with this many spaces, and the indent counts toward kHelpColumn when
// usageTable decides whether the description fits beside the synopsis.
constexpr std::size_t kIndent = 2;

// Accepts only a string that std::from_chars reads whole as a finite double. "1.5" and "2e0" pass,
// while " 2", "+2" and "2px" fail, and so does "inf", because isfinite refuses it.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

// "375x260": two positive numbers of points, no larger than a screen could be.
std::optional<CGSize> parseSize(const std::string& text) {
    // The first 'x' splits the two numbers, so "375x260" gives 375 and 260. "375x260x2" fails
    // because "260x2" is not all a number, and "375" fails for lack of a cross.
    const auto cross = text.find('x');
    double width = 0;
    double height = 0;
    if (cross == std::string::npos || !parseNumber(text.substr(0, cross), width) ||
        !parseNumber(text.substr(cross + 1), height)) {
        return std::nullopt;
    }
    constexpr double kLargest = 10000;
    // Fractions are kept: "375.5x260" passes as it is, while "0.5x100" fails on its width and
    // "375x20000" fails on its height.
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    return CGSizeMake(width, height);
}

// Pairs a choice's command-line name with the value it stands for. namesOf builds the listed
// choices from the same table that valueNamed reads in apply, so both come from one place.
template <class Value>
struct Named {
    const char* name;
    Value value;
};

// This order is the order of the choices in the usage and in the "not one of" error line.
constexpr Named<TypingTarget> kTargets[] = {{"focused", TypingTarget::Focused},
                                            {"field", TypingTarget::Field},
                                            {"clipboard", TypingTarget::Clipboard}};
// The layouts by what they are, and by the devices they were first drawn for.
constexpr Named<UIUserInterfaceIdiom> kIdioms[] = {{"compact", UIUserInterfaceIdiomPhone},
                                                   {"wide", UIUserInterfaceIdiomPad},
                                                   {"phone", UIUserInterfaceIdiomPhone},
                                                   {"pad", UIUserInterfaceIdiomPad}};
// "bottom" and "floating" match the words StoredWindowPlace writes for the same two places.
constexpr Named<StoredWindowPlace::PanelPlace> kPlaces[] = {
    {"bottom", StoredWindowPlace::PanelPlace::Bottom},
    {"floating", StoredWindowPlace::PanelPlace::Floating}};
// The --via choices in order. Their names come from TypingMethodChoice::name, and the row's apply
// turns the checked name back into a method through TypingMethodChoice::named.
constexpr TypingMethod kMethods[] = {TypingMethod::XTest, TypingMethod::IBus,
                                     TypingMethod::VirtualKeyboard};

// Lists the names in table order, including several names for one value, so both "compact" and
// "phone" appear for --idiom.
template <class Value, std::size_t Count>
std::vector<std::string> namesOf(const Named<Value> (&table)[Count]) {
    std::vector<std::string> names;
    for (const auto& row : table) {
        names.emplace_back(row.name);
    }
    return names;
}

// The value of a name that the parser has already found among the row's choices.
template <class Value, std::size_t Count>
Value valueNamed(const Named<Value> (&table)[Count], const std::string& name) {
    for (const auto& row : table) {
        if (name == row.name) {
            return row.value;
        }
    }
    // A name outside the table, which parse refuses before any apply, gets the first row's value.
    return table[0].value;
}

// Builds the list at each call; rows() calls it once while building its static table.
std::vector<std::string> methodNames() {
    std::vector<std::string> names;
    for (const TypingMethod method : kMethods) {
        names.emplace_back(TypingMethodChoice::name(method));
    }
    return names;
}

using Options = ProgramOptions;
using Text = const std::string&;

}  // namespace

// The short form comes first, so the row with "-h" gives "-h, --help". Fixed choices take the
// place of valueName, giving "--target focused|field|clipboard".
std::string ProgramOptionTable::Row::synopsis() const {
    std::string text = shortName ? std::string(shortName) + ", " + name : std::string(name);
    if (!choices.empty()) {
        text += ' ';
        text += ChoiceList::alternatives(choices);
    } else if (valueName) {
        text += std::string(" ") + valueName;
    }
    return text;
}

std::vector<std::string> ProgramOptionTable::Row::helpLines() const {
    std::vector<std::string> lines;
    // The English help is translated here, when it is used, rather than when rows() builds the
    // table, so the table holds only the English text.
    std::string_view rest = tr(help);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        // Splitting stops once the rest is empty, so a trailing newline adds no empty line, while
        // "a\n\nb" keeps its empty middle line.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

const std::vector<ProgramOptionTable::Row>& ProgramOptionTable::rows() {
    // Built once, on the first call, and kept for the program's life; find and usageTable read it,
    // and ProgramOptions::parse reaches it through find. Each row follows Row's member order (long
    // name, value name, choices, help, apply), optionally followed by the short form and
    // gathersWords. --search ends with nullptr and true, which sets gathersWords without giving a
    // short form.
    static const std::vector<Row> kRows{
        {"--target", nullptr, namesOf(kTargets),
         // TRANSLATORS: the descriptions of the options stand in a column of 56 characters;
         // break their lines where they fit. Values and names in capitals stay as they are.
         trNoop("where the keys type: into the window that has the focus\n"
                "(a panel that never takes the focus; see --via),\n"
                "into the field above the keyboard, or into the field\n"
                "with its whole text kept on the clipboard, and handed\n"
                "to the desktop's clipboard manager at exit (default:\n"
                "focused in a window where it works, else field)"),
         [](Options& o, Text value, std::string&) {
             // parse has already checked the value against namesOf(kTargets), so valueNamed finds
             // its row.
             o.target = valueNamed(kTargets, value);
             return true;
         }},
        {"--via", nullptr, methodNames(),
         trNoop("how --target focused types: key events through the X\n"
                "server (XTEST), text committed as the IBus input\n"
                "method engine \"glyphboard\" (X11 or Wayland; the\n"
                "engine in use before comes back at exit), or keys of\n"
                "the Wayland compositor's virtual keyboard, the panel\n"
                "at the bottom of the screen (default: xtest on X11;\n"
                "on Wayland virtual-keyboard where the compositor\n"
                "offers it, else ibus with an IBus daemon; else the\n"
                "field, saying why)"),
         [](Options& o, Text value, std::string&) {
             // The value is already one of methodNames(), checked by parse before this runs.
             o.via = TypingMethodChoice::named(value);
             return true;
         }},
        {"--headless",
         nullptr,
         {},
         trNoop("run without a window, from a script (needs --script)"),
         [](Options& o, Text, std::string&) {
             o.headless = true;
             return true;
         }},
        {"--script",
         "FILE",
         {},
         trNoop("the script to run headless (- is standard input)"),
         [](Options& o, Text value, std::string&) {
             o.script = value;
             return true;
         }},
        {"--store",
         "PATH",
         {},
         trNoop("the store file (default: the user's store in a window,\n"
                "a fresh temporary one headless)"),
         [](Options& o, Text value, std::string& error) {
             // An empty argument, as from --store "", would name no file, so it is refused rather
             // than stored.
             if (value.empty()) {
                 error = tr("--store needs a file");
                 return false;
             }
             o.store = value;
             return true;
         }},
        {"--idiom", nullptr, namesOf(kIdioms),
         trNoop("the keyboard's layout: compact (375x260) or wide\n"
                "(768x330); phone and pad name them too (default\n"
                "compact)"),
         [](Options& o, Text value, std::string&) {
             o.idiom = valueNamed(kIdioms, value);
             return true;
         }},
        {"--size",
         "WIDTHxHEIGHT",
         {},
         trNoop("the keyboard's size in units of 1/96 inch (default\n"
                "375x260 compact, 768x330 wide); a window zooms it"),
         [](Options& o, Text value, std::string& error) {
             // o.size is assigned even when parsing fails, but parse then stops with this error
             // and returns no options.
             o.size = parseSize(value);
             if (!o.size) {
                 error = Localization::format(
                     tr("--size is WIDTHxHEIGHT in units of 1/96 inch (1 to 10000), not %1"),
                     {ErrorText::quoted(value)});
                 return false;
             }
             return true;
         }},
        {"--appearance", nullptr, KeyboardAppearanceName::names(),
         trNoop("the keyboard appearance the text field asks for\n"
                "(default: the desktop's dark or light preference\n"
                "with --target focused or clipboard)"),
         [](Options& o, Text value, std::string&) {
             // Set even for "--appearance default", so an explicit default counts as a choice
             // although it leaves appearance at its starting value.
             o.appearanceGiven = true;
             o.appearance = KeyboardAppearanceName::named(value).value_or(o.appearance);
             return true;
         }},
        {"--place", nullptr, namesOf(kPlaces),
         trNoop("where the panel of --target focused lies on X11:\n"
                "along the bottom of the screen, keeping its band\n"
                "free of windows, or in a window that opens where it\n"
                "was left (default: as chosen last, else bottom; a\n"
                "Wayland panel is always at the bottom)"),
         [](Options& o, Text value, std::string&) {
             o.place = valueNamed(kPlaces, value);
             return true;
         }},
        {"--scale",
         "N",
         {},
         trNoop("pixels per unit for drawing, 1 to 3 (default 2\n"
                "headless; in a window GDK_SCALE, else the X\n"
                "resource Xft.dpi / 96, else 1)"),
         [](Options& o, Text value, std::string& error) {
             double scale = 0;
             // Fractions are allowed: "1.5" passes, while "0.5", "4" and "two" are refused with
             // the given text quoted.
             if (!parseNumber(value, scale) || scale < 1 || scale > 3) {
                 error = Localization::format(tr("--scale is a number from 1 to 3, not %1"),
                                              {ErrorText::quoted(value)});
                 return false;
             }
             o.scale = scale;
             return true;
         }},
        {"--describe",
         "TEXT",
         {},
         trNoop("print each code point of TEXT with its name, one a\n"
                "line (\"U+2600 BLACK SUN WITH RAYS\"), then what the\n"
                "symbol is: its name, block, script, keywords and\n"
                "related symbols, one field a line, and exit"),
         [](Options& o, Text value, std::string& error) {
             // The empty text and any text with an invalid UTF-8 byte are refused before anything
             // is described.
             if (value.empty() || Utf8Validation::firstInvalidByte(value)) {
                 error = tr("--describe needs a text in UTF-8");
                 return false;
             }
             o.describe = value;
             return true;
         }},
        {"--search",
         "WORDS",
         {},
         trNoop("print the symbols whose names or keywords begin with\n"
                "each of the words, in the language of LANGUAGE or\n"
                "LANG and in English, one a line, best first: the\n"
                "text, its code points and its name (\"U+2192\" and\n"
                "\"→\" find the arrow too), and exit"),
         [](Options& o, Text value, std::string& error) {
             // find_first_not_of gives npos both for an empty value and for one of only spaces and
             // tabs, and neither has a word to search for.
             if (value.find_first_not_of(" \t") == std::string::npos ||
                 Utf8Validation::firstInvalidByte(value)) {
                 error = tr("--search needs words in UTF-8");
                 return false;
             }
             o.search = value;
             return true;
         },
         nullptr,
         true},
        {"--limit",
         "N",
         {},
         trNoop("how many symbols --search prints at most, 1 to\n"
                "10000 (default 20)"),
         [](Options& o, Text value, std::string& error) {
             std::size_t limit = 0;
             const char* end = value.data() + value.size();
             const auto [last, status] = std::from_chars(value.data(), end, limit);
             // from_chars into an unsigned size reads no sign and stops at the first non-digit. So
             // "-5" fails on status, "5x" and "1e3" fail on last != end, and a number too large
             // for size_t fails as out of range.
             if (status != std::errc() || last != end || limit < 1 || limit > 10000) {
                 error =
                     Localization::format(tr("--limit is a whole number from 1 to 10000, not %1"),
                                          {ErrorText::quoted(value)});
                 return false;
             }
             o.limit = limit;
             return true;
         }},
        {"--toggle",
         nullptr,
         {},
         trNoop("show the keyboard that runs on this display if it\n"
                "is hidden, hide it if it is shown, or start it (for\n"
                "a desktop shortcut)"),
         [](Options& o, Text, std::string&) {
             o.toggle = true;
             return true;
         }},
        {"--help",
         nullptr,
         {},
         trNoop("show this text"),
         [](Options& o, Text, std::string&) {
             o.help = true;
             return true;
         },
         "-h"},
        {"--version",
         nullptr,
         {},
         trNoop("show the version"),
         [](Options& o, Text, std::string&) {
             o.version = true;
             return true;
         },
         "-V"},
    };
    return kRows;
}

// A linear scan that compares both forms exactly: "-h" finds --help, and "--hel" finds nothing,
// since prefixes are not matched.
const ProgramOptionTable::Row* ProgramOptionTable::find(const std::string& name) {
    for (const Row& row : rows()) {
        if (name == row.name || (row.shortName && name == row.shortName)) {
            return &row;
        }
    }
    return nullptr;
}

std::string ProgramOptionTable::usageTable() {
    std::string text;
    const std::string indent(kIndent, ' ');
    const std::string column(kHelpColumn, ' ');
    for (const Row& row : rows()) {
        const std::string synopsis = indent + row.synopsis();
        // A synopsis keeps at least two spaces between it and its description.
        const bool beside = synopsis.size() + 2 <= kHelpColumn;
        text += synopsis;
        const std::vector<std::string> lines = row.helpLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 0 && beside) {
                // Pads up to exactly kHelpColumn; the + 2 in the test above guarantees at least
                // two spaces.
                text += std::string(kHelpColumn - synopsis.size(), ' ');
            } else {
                // Every line except a first line placed beside the synopsis starts a new line
                // under the column.
                text += "\n" + column;
            }
            text += lines[i];
        }
        // Ends the row; a row whose help has no lines is just its synopsis.
        text += "\n";
    }
    return text;
}
