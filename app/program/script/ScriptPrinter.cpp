/*
 * Answers the script's print command. print splits the first word from its arguments, and value
 * looks that word up in a fixed table, checks the argument count and whether the keyboard is
 * loaded, then calls the row's function to write the JSON. Each value is assembled from JsonWriter
 * pieces and reads the session and its keyboard query as they stand at that moment. Nothing is
 * cached between calls, so two prints of the same name can differ after the script acts.
 */
#include "program/script/ScriptPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "foundation/ErrorText.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardDetailsView.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardQuery.h"
#include "program/script/JsonWriter.h"
#include "program/script/ScriptArguments.h"
#include "program/script/ScriptFailure.h"
#include "program/script/ScriptTargets.h"
#include "program/session/HostSession.h"
#include "program/session/KeyHoverTooltip.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {

// "#RRGGBB", or null for no colour.
std::string colourValue(const UIColorPtr& colour) {
    // No colour prints as a bare JSON null, not as a string.
    if (!colour) {
        return "null";
    }
    auto byte = [](CGFloat component) {
        // Each component is clamped to 0..1, scaled and rounded to the nearest integer. So 0.5
        // gives lround(127.5) = 128, written 80, and an out-of-range 1.2 gives FF.
        return static_cast<int>(std::lround(std::clamp<CGFloat>(component, 0, 1) * 255));
    };
    // Eight bytes hold the '#', six hex digits and the terminator, since each byte is 0..255 and
    // prints as exactly two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour->red()), byte(colour->green()),
                  byte(colour->blue()));
    // Passed through string so that the colour comes out as a quoted JSON string.
    return JsonWriter::string(text);
}

void expectArguments(const std::string& what, const std::vector<std::string>& arguments,
                     std::size_t count) {
    // The count must match exactly, and the message agrees in number: "takes 1 argument" but
    // "takes 2 arguments".
    if (arguments.size() != count) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print " + ErrorText::quoted(what) +
                                                         " takes " + std::to_string(count) +
                                                         " argument" + (count == 1 ? "" : "s"));
    }
}

}  // namespace

std::string ScriptPrinter::print(const std::vector<std::string>& words) const {
    // An empty list means print was given nothing after it.
    if (words.empty()) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print needs what to print");
    }
    // Copies everything after the first word: for words {"store", "Key"}, arguments is {"Key"}.
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    // For words {"field"} this returns "field: " followed by the field's text as a JSON string.
    return words.front() + ": " + value(words.front(), arguments);
}

std::string ScriptPrinter::value(const std::string& what,
                                 const std::vector<std::string>& arguments) const {
    using Arguments = std::vector<std::string>;
    // What print knows: the host's values, and the keyboard's, which need it loaded. A row
    // with its own arguments checks them itself; the others take none.
    struct Row {
        const char* name;
        bool ownArguments;
        // When true, value fails with kNotOnScreen before calling the row if there is no keyboard
        // query, so such rows may dereference it.
        bool needsKeyboard;
        // Captureless lambdas convert to this plain function pointer. keyboard is null when none
        // is loaded, which only rows without needsKeyboard can see.
        std::string (*value)(const ScriptPrinter& p, const KeyboardQuery* keyboard,
                             const Arguments& arguments);
    };
    // The lookup is a linear search on the exact name, so case matters and "Time" is unknown.
    static const Row kRows[] = {
        {"keysize", true, false,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments& a) {
             return p.keySize(a);
         }},
        {"store", true, false,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments& a) {
             return p.store(a);
         }},
        {"field", false, false,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return JsonWriter::string(p.session_.field().text());
         }},
        {"inputmode", false, false,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             // "glyphboard" while the session shows the keyboard, "next" otherwise.
             return JsonWriter::string(p.session_.showsKeyboard() ? "glyphboard" : "next");
         }},
        {"time", false, false,
         [](const ScriptPrinter&, const KeyboardQuery*, const Arguments&) {
             return JsonWriter::number(NSRunLoop::mainRunLoop().currentTime());
         }},
        {"tooltip", false, false,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return p.tooltip();
         }},
        {"history", false, true,
         [](const ScriptPrinter&, const KeyboardQuery* k, const Arguments&) {
             // Recent and favourite characters print as JSON string arrays, in the order the query
             // returns them.
             return JsonWriter::strings(k->recents());
         }},
        {"favorites", false, true,
         [](const ScriptPrinter&, const KeyboardQuery* k, const Arguments&) {
             return JsonWriter::strings(k->favorites());
         }},
        {"mode", false, true,
         [](const ScriptPrinter&, const KeyboardQuery* k, const Arguments&) {
             return JsonWriter::string(KeyboardModeTable::storedName(k->mode()));
         }},
        {"search", false, true,
         [](const ScriptPrinter&, const KeyboardQuery* k, const Arguments&) {
             // Prints as {"query": ..., "results": [...]}, with the query's current results.
             return JsonWriter::object({{"query", JsonWriter::string(k->searchQuery())},
                                        {"results", JsonWriter::strings(k->searchResults())}});
         }},
        {"details", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return p.details();
         }},
        {"editor", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) { return p.editor(); }},
        {"visible", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return p.visible();
         }},
        {"sections", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return p.sections();
         }},
        {"offset", false, true,
         [](const ScriptPrinter&, const KeyboardQuery* k, const Arguments&) {
             // A keyboard that reports no scroll offset prints [0, 0].
             return JsonWriter::point(k->keys().scrollOffset().value_or(CGPointZero));
         }},
        {"label", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) { return p.label(); }},
        {"appearance", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) {
             return p.appearance();
         }},
        {"keys", false, true,
         [](const ScriptPrinter& p, const KeyboardQuery*, const Arguments&) { return p.keys(); }},
    };
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [&what](const Row& r) { return what == r.name; });
    // An unknown name is a bad line (status 2), reported as "print knows no" followed by the
    // quoted name.
    if (row == std::end(kRows)) {
        throw ScriptFailure(ScriptFailure::kBadLine, "print knows no " + ErrorText::quoted(what));
    }
    // Rows with their own arguments check them inside: keysize needs exactly two and store needs
    // one.
    if (!row->ownArguments) {
        expectArguments(what, arguments, 0);
    }
    // Fetched for every row, but checked only for the rows that need the keyboard.
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    // A missing keyboard is status 3, kNotOnScreen, rather than a bad line, because the line
    // itself was well formed.
    if (row->needsKeyboard && !keyboard) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard did not load");
    }
    return row->value(*this, keyboard, arguments);
}

std::string ScriptPrinter::editor() const {
    // Dereferenced without a check because value has already rejected a missing keyboard for this
    // row.
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    // alpha prints 0 when there is no composer view.
    const UIView* view = keyboard.composerView();
    // With no composer, the default query supplies workingString and cursorPosition.
    const CharacterEditorQuery composer = keyboard.composer().value_or(CharacterEditorQuery{});
    return JsonWriter::object({
        {"open", JsonWriter::boolean(keyboard.composerOpen())},
        {"alpha", JsonWriter::number(view ? view->alpha() : 0)},
        {"workingString", JsonWriter::string(composer.workingString)},
        {"cursorPosition", JsonWriter::number(static_cast<double>(composer.cursorPosition))},
    });
}

std::string ScriptPrinter::visible() const {
    std::vector<std::string> keys;
    // Each visible key becomes [section, item, text, [x, y, width, height]].
    for (const KeyboardKey& key : session_.keyboardQuery()->keys().visibleKeys()) {
        keys.push_back(
            JsonWriter::array({JsonWriter::number(static_cast<double>(key.indexPath.section)),
                               JsonWriter::number(static_cast<double>(key.indexPath.item)),
                               JsonWriter::string(key.text), JsonWriter::rect(key.frame)}));
    }
    return JsonWriter::array(keys);
}

std::string ScriptPrinter::sections() const {
    UICollectionView* grid = session_.keyboardQuery()->grid();
    std::vector<std::string> counts;
    // With no grid the list is []; otherwise it holds one item count per section, such as [12,
    // 40].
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
    // The count is checked first, so a wrong number of arguments fails before gridItem looks at
    // either text.
    expectArguments("keysize", arguments, 2);
    NSIndexPath indexPath;
    ScriptTargets::gridItem(session_, arguments[0], arguments[1], indexPath);
    return JsonWriter::size(session_.keyboardQuery()->keySizeAt(indexPath));
}

std::string ScriptPrinter::label() const {
    // A missing label prints text "" and alpha 0 rather than null.
    const UILabel* label = session_.keyboardQuery()->topLabel();
    return JsonWriter::object({
        {"text", JsonWriter::string(label ? label->text() : "")},
        {"alpha", JsonWriter::number(label ? label->alpha() : 0)},
    });
}

std::string ScriptPrinter::appearance() const {
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    // background comes from the keyboard query and foreground from the keyboard view's tint. Each
    // prints as "#RRGGBB" or null.
    return JsonWriter::object({
        {"dark", JsonWriter::boolean(keyboard.isDark())},
        {"background", colourValue(keyboard.backgroundColor())},
        {"foreground", colourValue(session_.keyboardView()->tintColor())},
    });
}

std::string ScriptPrinter::keys() const {
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    std::vector<std::pair<std::string, std::string>> members;
    // Every name from keyNames gets a member, in that order, and a name the keyboard lacks maps to
    // null.
    for (const std::string& name : ScriptTargets::keyNames()) {
        const UIButton* key = keyboard.namedKey(name);
        if (!key) {
            members.emplace_back(name, "null");
            continue;
        }
        // The frame is converted into the keyboard view's coordinates, so the frames of different
        // keys can be compared in one space.
        const CGRect frame = key->convertRectToView(key->bounds(), session_.keyboardView());
        members.emplace_back(name, JsonWriter::object({
                                       {"selected", JsonWriter::boolean(key->isSelected())},
                                       {"enabled", JsonWriter::boolean(key->isEnabled())},
                                       {"alpha", JsonWriter::number(key->alpha())},
                                       {"frame", JsonWriter::rect(frame)},
                                   }));
    }
    // For example {"name": null, ...} for a missing key, or an object with selected, enabled,
    // alpha and frame.
    return JsonWriter::object(members);
}

std::string ScriptPrinter::store(const std::vector<std::string>& arguments) const {
    expectArguments("store", arguments, 1);
    // Reads the standard user defaults directly rather than anything the session holds, and a
    // missing key prints null.
    const auto value = NSUserDefaults::standardUserDefaults().objectForKey(arguments[0]);
    return value ? JsonWriter::value(*value) : "null";
}

std::string ScriptPrinter::details() const {
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    // Unlike the other keyboard rows, this one also copes with a missing keyboard itself and
    // prints null, as it does when no details plate is open.
    const KeyboardDetailsView* plate = keyboard ? keyboard->openDetails() : nullptr;
    if (!plate) {
        return "null";
    }
    // What the plate shows: its lines as they read, and the related keys in sight.
    const KeyboardDetailsView& view = *plate;
    std::vector<std::string> related;
    for (const auto& key : view.relatedKeys()) {
        // Hidden related keys are left out, and a visible key with no title contributes "".
        if (!key->isHidden()) {
            related.push_back(key->currentTitle().value_or(""));
        }
    }
    // text comes from the keyboard query, and the other members come from the plate's own labels
    // and lines.
    return JsonWriter::object({
        {"text", JsonWriter::string(keyboard->detailsText())},
        {"name", JsonWriter::string(view.nameLabel().text())},
        {"codepoints", JsonWriter::string(view.codePointsLabel().text())},
        {"facts", JsonWriter::strings(view.factLines())},
        {"related", JsonWriter::strings(related)},
    });
}

std::string ScriptPrinter::tooltip() const {
    // Null when no tooltip is shown; otherwise its text, its code point labels and its names, the
    // last two as lists.
    const auto& shown = session_.hoverTooltip().shownDescription();
    if (!shown) {
        return "null";
    }
    return JsonWriter::object({
        {"text", JsonWriter::string(shown->text())},
        {"codepoints", JsonWriter::strings(shown->labels())},
        {"names", JsonWriter::strings(shown->names())},
    });
}
