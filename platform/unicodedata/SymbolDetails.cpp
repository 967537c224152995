/*
 * Gathers what is shown about a symbol: the character database's facts for each code point, then
 * its name, keywords and related symbols. When an index is given, these come from it through
 * SymbolSearch, SymbolKeywords and SymbolBase. The index is looked up by the text without its
 * presentation selectors. The related symbols are the base's forms, then at most
 * kMostSharingKeywords entries that share keywords with it.
 */
#include "unicodedata/SymbolDetails.h"

#include <algorithm>

#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"
#include "unicodedata/SentenceCaseName.h"
#include "unicodedata/SymbolBase.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/SymbolKeywords.h"
#include "unicodedata/SymbolSearch.h"

namespace {

bool hasSkinTone(const std::string& text) {
    const std::vector<char32_t> codePoints = Utf8Validation::codePoints(text);
    return std::any_of(codePoints.begin(), codePoints.end(), [](char32_t c) {
        return CodePointProperties::has(c, CodePointProperties::Property::EmojiModifier);
    });
}

// The name without the index: the Unicode name as a sentence, or the names of a sequence's
// code points, as the search names what its index does not.
std::string unicodeName(const std::string& text) {
    std::string names;
    for (const char32_t codePoint : Utf8Validation::codePoints(text)) {
        // Each code point's name is sentence-cased and joined with commas, so a toned emoji gives
        // its person's name, then the tone's name.
        names +=
            (names.empty() ? "" : ", ") + sentenceCaseName(SymbolDescription::nameOf(codePoint));
    }
    return names;
}

}  // namespace

SymbolDetails::SymbolDetails(std::string_view text, std::shared_ptr<const SearchIndexFile> index,
                             const std::vector<std::string>& languages)
    : text_(Utf8Validation::replacingInvalid(text)) {
    for (const char32_t value : Utf8Validation::codePoints(text_)) {
        codePoints_.push_back(
            {value, SymbolDescription::labelOf(value),
             UnicodeCharacterNames::generalCategory(value), UnicodeCharacterNames::block(value),
             UnicodeCharacterNames::script(value), UnicodeCharacterNames::decomposition(value)});
    }
    // Without an index, forms gets no isSymbol, so tonedForms yields nothing. Related is then the
    // base and its canonical composites, and keywords stays empty.
    if (!index) {
        const SymbolBase base(text_);
        name_ = unicodeName(base.text());
        related_ = base.forms(nullptr);
        return;
    }
    readIndex(index, languages);
}

void SymbolDetails::readIndex(const std::shared_ptr<const SearchIndexFile>& shared,
                              const std::vector<std::string>& languages) {
    const SearchIndexFile& index = *shared;
    const SymbolSearch search(shared, languages);
    name_ = search.shownName(text_);
    std::vector<SearchIndexFile::Section> sections;
    // Only locales that have a section in the index are passed on, in the order namingLocales
    // gives them.
    for (const std::string& locale : search.namingLocales()) {
        if (const auto section = index.findSection(locale)) {
            sections.push_back(*section);
        }
    }
    const SymbolKeywords keywords(shared, std::move(sections));
    const SymbolBase base(text_);
    const std::optional<SearchIndexFile::Entry> entry = index.findEntry(base.text());
    // When the text is no entry, keywords stay empty and the early return below skips the sharing
    // search; that is why *entry is dereferenced only after keywords were found.
    if (entry) {
        keywords_ = keywords.words(*entry);
    }
    related_ =
        base.forms([&index](const std::string& form) { return index.findEntry(form).has_value(); });
    if (keywords_.empty()) {
        return;
    }
    std::size_t sharing = 0;
    // A symbol with a single keyword asks for symbols that share that one keyword; any other asks
    // for two shared keywords.
    const std::size_t fewest = std::min(kFewestSharedKeywords, keywords_.size());
    for (const SearchIndexFile::Entry other : keywords.sharing(keywords_, fewest)) {
        // Only symbols actually added are counted, so skipped ones do not use up the five places.
        if (sharing == kMostSharingKeywords) {
            break;
        }
        std::string otherText = index.entryText(other);
        // This skips the symbol itself, any toned symbol, and any symbol already listed among the
        // base's forms.
        if (other == *entry || hasSkinTone(otherText) ||
            std::find(related_.begin(), related_.end(), otherText) != related_.end()) {
            continue;
        }
        related_.push_back(std::move(otherText));
        ++sharing;
    }
}

std::string SymbolDetails::labelLine() const {
    std::string line;
    for (const CodePoint& codePoint : codePoints_) {
        line += (line.empty() ? "" : " ") + codePoint.label;
    }
    return line;
}
