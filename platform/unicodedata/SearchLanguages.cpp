/*
 * Reads the searcher's locales from an environment lookup that is passed in as a function, so a
 * map can stand in for the process environment. Each colon-separated entry of LANGUAGE is cut down
 * by localeName. Only when no entry survives is the first non-empty locale variable used, and that
 * variable decides alone.
 */
#include "unicodedata/SearchLanguages.h"

namespace {

// The variables that name the language of messages, after LANGUAGE, in order of precedence.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

}  // namespace

std::vector<std::string> SearchLanguages::fromEnvironment(const Environment& environment) {
    std::vector<std::string> languages;
    const char* list = environment("LANGUAGE");
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        if (const auto name = localeName(rest.substr(0, colon))) {
            languages.push_back(*name);
        }
        // The last piece has no colon, so rest becomes empty and the loop ends; an empty piece
        // between two colons is dropped by localeName.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (!languages.empty()) {
        return languages;
    }
    for (const char* variable : kLocaleVariables) {
        const char* value = environment(variable);
        if (value && *value) {
            if (const auto name = localeName(value)) {
                languages.push_back(*name);
            }
            // The loop stops even when localeName rejects the value: with LC_ALL=C, LANG is never
            // read and the list stays empty, meaning English alone.
            break;
        }
    }
    return languages;
}

std::optional<std::string> SearchLanguages::localeName(std::string_view value) {
    const std::string_view name = value.substr(0, value.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        return std::nullopt;
    }
    return std::string(name);
}

std::vector<std::string> SearchLanguages::fallbacks(const std::string& locale) {
    std::vector<std::string> names;
    for (std::string name = locale; !name.empty();) {
        names.push_back(name);
        const auto cut = name.rfind('_');
        // "sr_Latn_RS" gives sr_Latn_RS, sr_Latn, sr; a name without '_' ends the loop after
        // itself.
        name = cut == std::string::npos ? std::string() : name.substr(0, cut);
    }
    return names;
}

bool SearchLanguages::isVariantOf(std::string_view locale, std::string_view language) {
    // The size test asks for at least one character after the underscore, so neither "en" nor
    // "en_" is a variant of en, and it keeps locale[language.size()] in range.
    return locale.size() > language.size() + 1 && locale.starts_with(language) &&
           locale[language.size()] == '_';
}
