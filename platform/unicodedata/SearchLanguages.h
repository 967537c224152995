#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which languages a person searches in, read from the environment as programs read the
// language of their messages: LANGUAGE (a colon-separated list, most preferred first), else
// the first of LC_ALL, LC_MESSAGES and LANG that is set. A value is taken by its name alone
// ("fr_FR.UTF-8@euro" is fr_FR); "C" and "POSIX" mean English. English is always searched
// besides, so an empty list means English alone.
class SearchLanguages {
public:
    using Environment = std::function<const char*(const char* variable)>;

    static std::vector<std::string> fromEnvironment(const Environment& environment);
    // The locale's name without its encoding and modifier; none for C, POSIX and empty.
    static std::optional<std::string> localeName(std::string_view value);
    // The names to look a locale up by, most specific first: fr_FR, fr.
    static std::vector<std::string> fallbacks(const std::string& locale);
    // Whether the locale is a variant of the language, for a region or a script: en_GB and
    // en_001 are of en, sr_Latn of sr; en itself is not.
    static bool isVariantOf(std::string_view locale, std::string_view language);
};
