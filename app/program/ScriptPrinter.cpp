/*
 * Answers the script's print command: it looks a name up in a fixed table, checks the arguments
 * and whether the keyboard is loaded, and returns the value as JSON text. Each table row either
 * reads the host session directly or calls one of the member helpers. Those helpers dereference
 * `session_.keyboard()` without checking it, because `value` has already checked it for their
 * rows. The result reads `name: json`, and a bad request throws `ScriptFailure`.
 */
#include "program/ScriptPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "editor/CharacterEditor.h"
#include "foundation/ErrorText.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "program/JsonWriter.h"
#include "program/KeyHoverTooltip.h"
#include "program/ScriptArguments.h"
#include "program/ScriptFailure.h"
#include "program/ScriptTargets.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {

// "#RRGGBB", or null for no colour.
std::string colourValue(const UIColorPtr& colour) {
    // A missing colour becomes the JSON literal null, not a quoted string.
    if (!colour) {
        return "null";
    }
    // Each component is clamped to 0…1 and then rounded to 0…255. For example, 0.5 gives 127.5,
    // which rounds to 128, or "80"; 1.2 clamps to 1 and gives "FF".
    auto byte = [](CGFloat component) {
        return static_cast<int>(std::lround(std::clamp<CGFloat>(component, 0, 1) * 255));
    };
    // Eight bytes hold "#RRGGBB" (seven characters) plus the terminating NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour->red()), byte(colour->green()),
                  byte(colour->blue()));
    return JsonWriter::string(text);
}

void expectArguments(const std::string& what, const std::vector<std::string>& arguments,
                     std::size_t count) {
    // The count must match exactly. The message uses the plural only when needed: a count of 1
    // reads "takes 1 argument", a count of 2 reads "takes 2 arguments".
    if (arguments.size() != count) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print " + ErrorText::quoted(what) +
                                                         " takes " + std::to_string(count) +
                                                         " argument" + (count == 1 ? "" : "s"));
    }
}

}  // namespace

// `words` are the tokens after "print". For "print store theme", `words` is {"store", "theme"}, so
// the output is "store: " followed by the stored value.
std::string ScriptPrinter::print(const std::vector<std::string>& words) const {
    if (words.empty()) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print needs what to print");
    }
    // Everything after the name goes to the row, so `value` sees only the row's own arguments.
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    return words.front() + ": " + value(words.front(), arguments);
}

std::string ScriptPrinter::value(const std::string& what,
                                 const std::vector<std::string>& arguments) const {
    using Arguments = std::vector<std::string>;
    // What print knows: the host's values, and the keyboard's, which need it loaded. A row
    // with its own arguments checks them itself; the others take none.
    struct Row {
        // Matched exactly against the name the script wrote.
        const char* name;
        // When true, the row's helper checks its own argument count (keysize takes 2, store takes
        // 1). Otherwise `value` requires zero arguments.
        bool ownArguments;
        // When true, `value` fails with kNotOnScreen unless the session has a keyboard, so the row
        // may dereference it.
        bool needsKeyboard;
        // Receives the keyboard pointer even for rows that do not need it; for those rows it may
        // be null.
        std::string (*value)(const ScriptPrinter& p, MyKeyboardViewController* keyboard,
                             const Arguments& arguments);
    };
    // The search is linear and the first match wins, so each name must appear only once.
    static const Row kRows[] = {
        {"keysize", true, false,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments& a) {
             return p.keySize(a);
         }},
        {"store", true, false,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments& a) {
             return p.store(a);
         }},
        {"field", false, false,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return JsonWriter::string(p.session_.field().text());
         }},
        {"inputmode", false, false,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             // Reports which input view the host shows.
             return JsonWriter::string(p.session_.showsKeyboard() ? "glyphboard" : "next");
         }},
        {"time", false, false,
         [](const ScriptPrinter&, MyKeyboardViewController*, const Arguments&) {
             // This is the run loop's virtual time, which advances only as the script waits.
             return JsonWriter::number(NSRunLoop::mainRunLoop().currentTime());
         }},
        {"tooltip", false, false,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.tooltip();
         }},
        {"history", false, true,
         [](const ScriptPrinter&, MyKeyboardViewController* k, const Arguments&) {
             return JsonWriter::strings(k->lists().recents());
         }},
        {"favorites", false, true,
         [](const ScriptPrinter&, MyKeyboardViewController* k, const Arguments&) {
             return JsonWriter::strings(k->lists().favorites());
         }},
        {"mode", false, true,
         [](const ScriptPrinter&, MyKeyboardViewController* k, const Arguments&) {
             return JsonWriter::string(KeyboardModeTable::storedName(k->keyQuery().mode()));
         }},
        {"search", false, true,
         [](const ScriptPrinter&, MyKeyboardViewController* k, const Arguments&) {
             return JsonWriter::object({{"query", JsonWriter::string(k->search().query())},
                                        {"results", JsonWriter::strings(k->search().results())}});
         }},
        {"details", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.details();
         }},
        {"editor", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.editor();
         }},
        {"visible", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.visible();
         }},
        {"sections", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.sections();
         }},
        {"offset", false, true,
         [](const ScriptPrinter&, MyKeyboardViewController* k, const Arguments&) {
             const auto& grid = k->characterCollectionView();
             // When the grid is absent, the offset reads as (0, 0) rather than null.
             return JsonWriter::point(grid ? grid->contentOffset() : CGPointZero);
         }},
        {"label", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.label();
         }},
        {"appearance", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.appearance();
         }},
        {"keys", false, true,
         [](const ScriptPrinter& p, MyKeyboardViewController*, const Arguments&) {
             return p.keys();
         }},
    };
    // Checks run in this order: unknown name, then argument count, then keyboard loaded. "print
    // history x" therefore fails as a bad line even when no keyboard is loaded.
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [&what](const Row& r) { return what == r.name; });
    if (row == std::end(kRows)) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print knows no " + ErrorText::quoted(what));
    }
    if (!row->ownArguments) {
        expectArguments(what, arguments, 0);
    }
    // Only a loaded keyboard is needed here, not one on screen, so values can still be read while
    // the host shows another input view.
    MyKeyboardViewController* keyboard = session_.keyboard();
    if (row->needsKeyboard && !keyboard) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard did not load");
    }
    return row->value(*this, keyboard, arguments);
}

// A closed editor reads as alpha 0, an empty string and cursor 0, while "open" still comes from
// the keyboard.
std::string ScriptPrinter::editor() const {
    MyKeyboardViewController& keyboard = *session_.keyboard();
    const CharacterEditor* editor = keyboard.characterEditor().get();
    return JsonWriter::object({
        {"open", JsonWriter::boolean(keyboard.customCharacterEntryActive())},
        {"alpha", JsonWriter::number(editor ? editor->alpha() : 0)},
        {"workingString", JsonWriter::string(editor ? editor->workingString() : "")},
        {"cursorPosition",
         JsonWriter::number(editor ? static_cast<double>(editor->cursorPosition()) : 0)},
    });
}

std::string ScriptPrinter::visible() const {
    std::vector<std::string> keys;
    // Each visible key becomes a four-element array: [section, item, text, frame].
    for (const KeyboardKey& key : session_.keyboard()->keyQuery().visibleKeys()) {
        keys.push_back(
            JsonWriter::array({JsonWriter::number(static_cast<double>(key.indexPath.section)),
                               JsonWriter::number(static_cast<double>(key.indexPath.item)),
                               JsonWriter::string(key.text), JsonWriter::rect(key.frame)}));
    }
    return JsonWriter::array(keys);
}

// Gives one item count per section, in section order; with no grid it gives an empty array.
std::string ScriptPrinter::sections() const {
    const auto& grid = session_.keyboard()->characterCollectionView();
    std::vector<std::string> counts;
    if (grid) {
        const long sectionCount = grid->numberOfSections();
        for (long section = 0; section < sectionCount; ++section) {
            counts.push_back(
                JsonWriter::number(static_cast<double>(grid->numberOfItemsInSection(section))));
        }
    }
    return JsonWriter::array(counts);
}

std::string ScriptPrinter::keySize(const std::vector<std::string>& arguments) const {
    // The two arguments are section and item. `gridItem` parses them, fails when no keyboard is
    // loaded, and fills `indexPath`, so the keyboard dereference below is reached only with a
    // keyboard.
    expectArguments("keysize", arguments, 2);
    NSIndexPath indexPath;
    UICollectionView& grid =
        ScriptTargets::gridItem(session_, arguments[0], arguments[1], indexPath);
    // Asks the grid's layout source for the size, the same query the layout makes, so the result
    // is the size the layout would use.
    const CGSize size =
        session_.keyboard()->gridSource().collectionViewLayoutSizeForItemAtIndexPath(
            &grid, grid.collectionViewLayout().get(), indexPath);
    return JsonWriter::size(size);
}

std::string ScriptPrinter::label() const {
    // With no top label, the text reads as empty and the alpha as 0.
    const UILabel* label = session_.keyboard()->chrome().topLabel();
    return JsonWriter::object({
        {"text", JsonWriter::string(label ? label->text() : "")},
        {"alpha", JsonWriter::number(label ? label->alpha() : 0)},
    });
}

std::string ScriptPrinter::appearance() const {
    MyKeyboardViewController& keyboard = *session_.keyboard();
    // A missing background view and a view without a colour both print null.
    const UIView* background = keyboard.chrome().keyboardBackgroundView();
    return JsonWriter::object({
        {"dark", JsonWriter::boolean(keyboard.darkModeEnable())},
        {"background", colourValue(background ? background->backgroundColor() : nullptr)},
        {"foreground", colourValue(keyboard.view()->tintColor())},
    });
}

std::string ScriptPrinter::keys() const {
    const MyKeyboardViewController& keyboard = *session_.keyboard();
    std::vector<std::pair<std::string, std::string>> members;
    // Members follow the order of `ScriptTargets::keyNames`. A key that `namedKey` cannot resolve
    // (for example an editor key while the editor is closed) prints null instead of being left
    // out.
    for (const std::string& name : ScriptTargets::keyNames()) {
        const UIButton* key = ScriptTargets::namedKey(keyboard, name);
        if (!key) {
            members.emplace_back(name, "null");
            continue;
        }
        // The frame is converted into the keyboard view's coordinates, the same space the script's
        // touch commands use.
        const CGRect frame = key->convertRectToView(key->bounds(), session_.keyboardView());
        members.emplace_back(name, JsonWriter::object({
                                       {"selected", JsonWriter::boolean(key->isSelected())},
                                       {"enabled", JsonWriter::boolean(key->isEnabled())},
                                       {"alpha", JsonWriter::number(key->alpha())},
                                       {"frame", JsonWriter::rect(frame)},
                                   }));
    }
    return JsonWriter::object(members);
}

std::string ScriptPrinter::store(const std::vector<std::string>& arguments) const {
    expectArguments("store", arguments, 1);
    // Takes a single user-defaults key. An absent entry prints null.
    const auto value = NSUserDefaults::standardUserDefaults().objectForKey(arguments[0]);
    return value ? JsonWriter::value(*value) : "null";
}

std::string ScriptPrinter::details() const {
    const MyKeyboardViewController* keyboard = session_.keyboard();
    // Details print null both when the keyboard is missing and when the plate is closed.
    if (!keyboard || !keyboard->details().isOpen()) {
        return "null";
    }
    // What the plate shows: its lines as they read, and the related keys in sight.
    const KeyboardDetailsView& view = *keyboard->details().view();
    std::vector<std::string> related;
    for (const auto& key : view.relatedKeys()) {
        // Hidden related keys are skipped, and a key without a title contributes an empty string.
        if (!key->isHidden()) {
            related.push_back(key->currentTitle().value_or(""));
        }
    }
    return JsonWriter::object({
        {"text", JsonWriter::string(keyboard->details().text())},
        {"name", JsonWriter::string(view.nameLabel().text())},
        {"codepoints", JsonWriter::string(view.codePointsLabel().text())},
        {"facts", JsonWriter::strings(view.factLines())},
        {"related", JsonWriter::strings(related)},
    });
}

std::string ScriptPrinter::tooltip() const {
    const auto& shown = session_.hoverTooltip().shownDescription();
    // Prints null while no hover tooltip is shown.
    if (!shown) {
        return "null";
    }
    return JsonWriter::object({
        {"text", JsonWriter::string(shown->text())},
        {"codepoints", JsonWriter::strings(shown->labels())},
        {"names", JsonWriter::strings(shown->names())},
    });
}
