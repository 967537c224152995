/*
 * Joins the names of a fixed set of choices into one string: a phrase with commas and a translated
 * "or" for messages, or alternatives parted by bars for the usage.
 */
#include "program/options/ChoiceList.h"

#include "foundation/Localization.h"

std::string ChoiceList::phrase(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        text += (i > 0 ? ", " : "") + names[i];
    }
    // One name is returned alone, so ["dark"] gives "dark"; no names give the empty text.
    if (names.size() < 2) {
        return names.empty() ? text : names.back();
    }
    // TRANSLATORS: the last of the values an option takes: "focused, field or clipboard".
    return Localization::format(tr("%1 or %2"), {text, names.back()});
}

std::string ChoiceList::alternatives(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : "|") + name;
    }
    return text;
}
