/*
 * Chooses a block's display name. It looks up the block's first code point with each preferred
 * language tag in turn, then falls back to the English name from UnicodeBlocks.
 */
#include "unicodedata/UnicodeBlockNames.h"

#include <iterator>
#include <string_view>

#include "foundation/Localization.h"
#include "unicodedata/UnicodeBlocks.h"

namespace {

struct UnicodeBlockNameRow {
    const char* language;
    char32_t first;
    const char* name;
};

#include "UnicodeBlockNameTables.inc"

// A linear scan. A row matches only when both its first code point and its language tag are
// exactly equal, so "pt_BR" and "pt" are separate rows.
const char* nameIn(std::string_view language, char32_t first) {
    for (const UnicodeBlockNameRow& row : kBlockNames) {
        if (row.first == first && language == row.language) {
            return row.name;
        }
    }
    return nullptr;
}

}  // namespace

std::string UnicodeBlockNames::localized(std::size_t block,
                                         const std::vector<std::string>& languages) {
    const auto blocks = UnicodeBlocks::all();
    if (block >= blocks.size()) {
        return {};
    }
    const char32_t first = blocks[block].first;
    for (const std::string& language : languages) {
        // "de_DE.UTF-8" is "de_DE", then "de".
        const std::string_view tag = std::string_view(language).substr(0, language.find('.'));
        if (const char* name = nameIn(tag, first)) {
            return name;
        }
        // Without an underscore, this repeats the first lookup with the same tag.
        if (const char* name = nameIn(tag.substr(0, tag.find('_')), first)) {
            return name;
        }
    }
    return std::string(blocks[block].name);
}

std::string UnicodeBlockNames::localized(std::size_t block) {
    return localized(block, Localization::languages());
}
