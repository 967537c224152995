/*
 * Joins names for messages: phrase gives {a, b, c} as "a, b or c", alternatives as "a|b|c"; an
 * empty list gives an empty text.
 */
#include "program/ChoiceList.h"

std::string ChoiceList::phrase(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " or " : ", ";
        }
        text += names[i];
    }
    return text;
}

std::string ChoiceList::alternatives(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : "|") + name;
    }
    return text;
}
