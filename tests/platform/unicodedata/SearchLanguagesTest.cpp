/*
 * Tests how the person's search languages are drawn from locale variables, how a locale name falls
 * back to shorter ones, and how a locale is recognised as a regional variant of a language.
 * fromEnvironment takes a lookup function, so each case feeds a map instead of the real
 * environment.
 */
#include "unicodedata/SearchLanguages.h"

#include <gtest/gtest.h>

#include <map>

// LANGUAGE is a colon list and outranks LC_ALL, LC_MESSAGES and LANG. Codesets and @modifiers are
// cut off. C, C.UTF-8 and POSIX give no language. An empty variable counts as unset.
TEST(SearchLanguages, ReadsLanguageThenLcAllThenLcMessagesThenLang) {
    using Variables = std::map<std::string, std::string>;
    const struct {
        const char* situation;
        Variables variables;
        std::vector<std::string> languages;
    } cases[] = {
        {"nothing set", {}, {}},
        {"LANG alone", {{"LANG", "fr_FR.UTF-8"}}, {"fr_FR"}},
        {"a modifier", {{"LANG", "sr_RS@latin"}}, {"sr_RS"}},
        {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_CA"}}, {"fr_CA"}},
        {"LC_ALL over both",
         {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_CA"}, {"LC_ALL", "es_ES.UTF-8"}},
         {"es_ES"}},
        {"LANGUAGE over all", {{"LC_ALL", "es_ES"}, {"LANGUAGE", "fr:de_CH"}}, {"fr", "de_CH"}},
        {"empty parts of LANGUAGE", {{"LANGUAGE", ":fr::C:"}}, {"fr"}},
        {"an empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "de_AT"}}, {"de_AT"}},
        {"a LANGUAGE of C alone", {{"LANGUAGE", "C"}, {"LANG", "de_AT"}}, {"de_AT"}},
        {"C means English", {{"LANG", "C"}}, {}},
        {"C.UTF-8 means English", {{"LANG", "C.UTF-8"}}, {}},
        {"POSIX means English", {{"LC_ALL", "POSIX"}, {"LANG", "fr_FR"}}, {}},
        {"an empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "fr_FR"}}, {"fr_FR"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.situation);
        // Returns nullptr for a missing name, as getenv does, so unset and empty values stay
        // distinct.
        const auto languages = SearchLanguages::fromEnvironment([&item](const char* name) {
            const auto found = item.variables.find(name);
            return found == item.variables.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(languages, item.languages);
    }
}

TEST(SearchLanguages, FallsBackFromTheMostSpecificName) {
    // Each fallback drops the last underscore-separated part, starting with the full name.
    EXPECT_EQ(SearchLanguages::fallbacks("sr_Latn_BA"),
              (std::vector<std::string>{"sr_Latn_BA", "sr_Latn", "sr"}));
    EXPECT_EQ(SearchLanguages::fallbacks("fr"), (std::vector<std::string>{"fr"}));
}

TEST(SearchLanguages, TellsALanguagesVariants) {
    const struct {
        const char* locale;
        bool variant;
    } cases[] = {
        {"en_GB", true}, {"en_001", true}, {"en", false}, {"en_", false},
        {"eng", false},  {"fr_CA", false}, {"", false},   {"enx_GB", false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.locale);
        // Only the language followed by an underscore and a non-empty part is a variant. en
        // itself, a trailing underscore, another language and a longer code such as eng or enx are
        // not.
        EXPECT_EQ(SearchLanguages::isVariantOf(item.locale, "en"), item.variant);
    }
}
