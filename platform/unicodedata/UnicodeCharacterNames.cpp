/*
 * Forwards each question to the table from UnicodeDataModule::functions(). When that table is
 * null, each answers a fixed value instead: an empty name, "Unassigned", "Unknown", no
 * decomposition, no composites, no visits. Only block never uses the table, answering from
 * UnicodeBlocks and UnicodeBlockNames.
 */
#include "unicodedata/UnicodeCharacterNames.h"

#include "unicodedata/UnicodeBlockNames.h"
#include "unicodedata/UnicodeBlocks.h"

#include "unicodedata/UnicodeDataModule.h"

std::string UnicodeCharacterNames::name(char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    // An empty name is also what a code point without a name gets, so callers cannot tell the two
    // apart.
    return functions != nullptr ? functions->name(codePoint) : std::string();
}

std::string UnicodeCharacterNames::generalCategory(char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    // Without the database every code point is one it does not know.
    return functions != nullptr ? functions->generalCategory(codePoint) : "Unassigned";
}

std::string UnicodeCharacterNames::block(char32_t codePoint) {
    // Unicode's own names, in the person's language where CLDR has one, from the program's
    // tables: no database is needed.
    const auto block = UnicodeBlocks::indexOf(codePoint);
    // A code point in no block gets the literal English "No Block", not a localized name.
    return block ? UnicodeBlockNames::localized(*block) : "No Block";
}

std::string UnicodeCharacterNames::script(char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    return functions != nullptr ? functions->script(codePoint) : "Unknown";
}

std::optional<UnicodeCharacterNames::Decomposition> UnicodeCharacterNames::decomposition(
    char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    if (functions == nullptr) {
        return std::nullopt;
    }
    Decomposition found{functions->decompositionKind(codePoint),
                        functions->decomposition(codePoint)};
    // A kind without a mapping, or a mapping without a kind, counts as no decomposition.
    if (found.kind.empty() || found.text.empty()) {
        return std::nullopt;
    }
    return found;
}

std::vector<char32_t> UnicodeCharacterNames::canonicalComposites(char32_t base) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    return functions != nullptr ? functions->canonicalComposites(base) : std::vector<char32_t>();
}

void UnicodeCharacterNames::forEachNamed(
    const std::function<void(char32_t, const std::string&)>& visit) {
    // Without the table, visit is never called.
    if (const UnicodeDataFunctions* functions = UnicodeDataModule::functions()) {
        functions->forEachNamed(visit);
    }
}
