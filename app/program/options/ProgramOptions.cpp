/*
 * Reads the command line into ProgramOptions and composes the usage text. parse walks the
 * arguments left to right and looks each one up in ProgramOptionTable. It takes the next argument
 * as the value (and the words after it for a row that gathers them), checks the value against the
 * row's choices, and hands it to the row's apply; a repeated option overwrites the earlier one.
 * After the loop it checks the combinations that single rows cannot judge: printing requests
 * return early, and the running modes must agree with --script, --toggle, --target and --via.
 * usage joins translated prose with ProgramOptionTable::usageTable.
 */
#include "program/options/ProgramOptions.h"

#include <algorithm>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "program/options/ChoiceList.h"
#include "program/options/ProgramOptionTable.h"

CGSize ProgramOptions::keyboardSize() const {
    // A given --size wins over the layout; otherwise only Pad gets the wide 768x330, and any other
    // idiom the compact size.
    if (size) {
        return *size;
    }
    return idiom == UIUserInterfaceIdiomPad ? CGSizeMake(768, 330) : CGSizeMake(375, 260);
}

std::optional<ProgramOptions> ProgramOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    ProgramOptions options;
    // Every argument must be an option or a value taken by one, so a stray word reaches find and
    // fails as unknown.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const ProgramOptionTable::Row* row = ProgramOptionTable::find(option);
        if (!row) {
            error = Localization::format(tr("unknown option %1"), {ErrorText::quoted(option)});
            return std::nullopt;
        }
        std::string value;
        if (row->takesValue()) {
            // A value-taking option as the last argument, such as a bare trailing "--script",
            // fails here.
            if (i + 1 >= arguments.size()) {
                error = Localization::format(tr("%1 needs a value"), {option});
                return std::nullopt;
            }
            // The value is taken as it stands, and ++i keeps the loop from reading it again as an
            // option.
            value = arguments[++i];
            // A word that names no option continues the value; one that looks like an
            // option ("--limt") is still refused as one.
            while (row->gathersWords && i + 1 < arguments.size() &&
                   ProgramOptionTable::find(arguments[i + 1]) == nullptr &&
                   arguments[i + 1].rfind("--", 0) != 0) {
                // With "--search right arrow --limit 5", "right" is taken and "arrow" is added,
                // then "--limit" stops the gathering because find knows it.
                value += ' ';
                value += arguments[++i];
            }
            const auto& choices = row->choices;
            // The choices are checked here, before apply, so the choice rows' apply functions can
            // look the value up without failing.
            if (!choices.empty() &&
                std::find(choices.begin(), choices.end(), value) == choices.end()) {
                error = Localization::format(
                    // TRANSLATORS: "--idiom is compact, wide, phone or pad, not "x"".
                    tr("%1 is %2, not %3"),
                    {option, ChoiceList::phrase(choices), ErrorText::quoted(value)});
                return std::nullopt;
            }
        }
        // An option without a value gets the empty string, and a false from apply has already put
        // its reason in error.
        if (!row->apply(options, value, error)) {
            return std::nullopt;
        }
    }
    // This is checked before the early return below, so "--help --limit 5" is refused too.
    if (options.limit && !options.search) {
        error = tr("--limit goes with --search");
        return std::nullopt;
    }
    // These only print and exit, so the running-mode checks below are skipped: "--search x
    // --headless" passes without a script.
    if (options.help || options.version || options.describe || options.search) {
        return options;
    }
    // A script of "-" counts as given; only the empty string, which is the unset value, does not.
    const bool scriptGiven = !options.script.empty();
    if (options.headless && !scriptGiven) {
        error = tr("--headless needs --script FILE");
        return std::nullopt;
    }
    if (!options.headless && scriptGiven) {
        error = tr("--script runs only with --headless");
        return std::nullopt;
    }
    if (options.headless && options.toggle) {
        error = tr("--toggle acts on the keyboard in a window, not headless");
        return std::nullopt;
    }
    // Headless with no target passes; only an explicit focused or clipboard target is refused.
    if (options.headless && options.target && *options.target != TypingTarget::Field) {
        error = tr("--headless types only into its field (--target field)");
        return std::nullopt;
    }
    // --via is refused when headless, or with any explicit target other than focused; an unset
    // target passes.
    if (options.via &&
        (options.headless || (options.target && *options.target != TypingTarget::Focused))) {
        error = tr("--via chooses how --target focused types");
        return std::nullopt;
    }
    return options;
}

const char* ProgramOptions::usage() {
    // Composed once, on the first call, with the translations in force at that time; the returned
    // pointer stays valid for as long as this static string lives.
    static const std::string kUsage =
        std::string(
            // TRANSLATORS: keep the options and the names of their values (FILE, TEXT, WORDS,
            // N) as they are, as the table of options shows them, and each line within 80
            // columns.
            tr("usage: glyphboard [OPTIONS]\n"
               "       glyphboard --headless --script FILE [OPTIONS]\n"
               "       glyphboard --toggle\n"
               "       glyphboard --describe TEXT\n"
               "       glyphboard --search WORDS [--limit N]\n"
               "\n"
               "Shows the symbol keyboard in a window, typing into the window that has the\n"
               "focus or into a text field above it, or runs a script against it without a\n"
               "window (FILE - is standard input). One keyboard runs on a display: starting\n"
               "another shows the one that runs. The globe key hides it; the taskbar or\n"
               "glyphboard --toggle brings it back.\n"
               "\n"
               "Options:\n")) +
        ProgramOptionTable::usageTable() + "\n" +
        // TRANSLATORS: keep the keys' names and the column of what they do (the 25th), and
        // each line within 80 columns.
        tr("In the field, the computer's keyboard types too (BackSpace, arrows, Home, End).\n"
           "The mouse wheel scrolls the keys.\n"
           "\n"
           "Shortcuts in the window (not in a panel, which never has the focus):\n"
           "  ctrl+d                switch the field's appearance (default, light, dark)\n"
           "  ctrl+shift+c          copy the field's text to the clipboard\n"
           "  ctrl+l                clear the field\n"
           "  ctrl+plus, ctrl+minus zoom the keyboard in and out (or resize the window)\n"
           "  ctrl+0                the keyboard at the desktop's scale\n"
           "  ctrl+f                search the keys by name (the keyboard types the query)\n"
           "  tab, shift+tab        give the keys the focus and move it among them; then\n"
           "                        the arrows, Home, End, Page Up and Page Down move it,\n"
           "                        Return or Space types the key, and the menu key or\n"
           "                        shift+F10 holds it (making it a favourite)\n"
           "  ctrl+i                the focused key's details\n"
           "  Escape                close the details, the focus back to the field, leave\n"
           "                        the search, or quit\n"
           "The mouse pointer resting on a key for 0.6 s shows the key's code points\n"
           "and their names beside it; the right button on a key shows its details.\n"
           "\n"
           "Exit status: 0 done, 1 the window, the script or the store could not be\n"
           "opened, or --search found nothing, 2 a bad option or script line, 3 a key or\n"
           "title of the script not on screen, 4 the script ran but the store could not be\n"
           "saved, 5 the search index could not be read.\n");
    return kUsage.c_str();
}
