#include "unicodedata/SymbolSearch.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"
#include "unicodedata/SearchFolding.h"
#include "unicodedata/SearchLanguages.h"
#include "unicodedata/SentenceCaseName.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/SymbolQuery.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

constexpr char kEnglish[] = "en";
constexpr std::uint8_t kPreferred = 0;
constexpr std::uint8_t kPersonal = 1;
constexpr std::uint8_t kOthers = 2;
constexpr std::size_t kGroups = 3;

// The order of the results, before the groups: a name typed whole, then the symbols that CLDR
// names or describes with every word and the keyboard's own keys (the ones people mean:
// "heart" is the heart suit before a floral heart bullet), then those matched only by their
// Unicode names, each with whole words before beginnings of words; emoji with a skin tone
// come last, after their base.
enum Tier : std::uint8_t {
    kExact,
    kAnnotatedWhole,
    kAnnotatedPrefixes,
    kNamedWhole,
    kNamedPrefixes,
    kModifiedWhole,
    kModifiedPrefixes,
    kTiers
};

// What a tier is as a result's rank.
SymbolSearch::Rank rankOf(std::size_t tier) {
    switch (tier) {
        case kExact:
            return SymbolSearch::Rank::ExactName;
        case kAnnotatedWhole:
        case kNamedWhole:
        case kModifiedWhole:
            return SymbolSearch::Rank::WholeWords;
        default:
            return SymbolSearch::Rank::Prefixes;
    }
}

// An emoji modifier sequence: a skin tone given to a base that the results have too.
bool hasSkinTone(const std::string& text) {
    for (const char32_t codePoint : Utf8Validation::codePoints(text)) {
        if (CodePointProperties::has(codePoint, CodePointProperties::Property::EmojiModifier)) {
            return true;
        }
    }
    return false;
}

}  // namespace

SymbolSearch::SymbolSearch(std::shared_ptr<const SearchIndexFile> index,
                           const std::vector<std::string>& languages)
    : index_(std::move(index)), group_(index_->entryCount(), kOthers) {
    unicode_ = index_->findSection(SearchIndexFormat::kUnicodeSection);
    if (unicode_) {
        searched_.push_back(*unicode_);
    }
    for (const std::string& language : languages) {
        addChain(naming_, language);
    }
    addChain(english_, kEnglish);
    if (naming_.empty()) {
        naming_ = english_;
    }
    for (const auto& chain : {naming_, english_}) {
        for (const SearchIndexFile::Section section : chain) {
            if (std::find(searched_.begin(), searched_.end(), section) == searched_.end()) {
                searched_.push_back(section);
            }
        }
    }
}

void SymbolSearch::addChain(std::vector<SearchIndexFile::Section>& sections,
                            const std::string& locale) const {
    for (const std::string& name : SearchLanguages::fallbacks(locale)) {
        if (auto section = index_->findSection(name)) {
            // A damaged file could make the parents a loop; a chain is never longer than
            // the sections.
            for (std::uint32_t steps = 0; section && steps < index_->sectionCount(); ++steps) {
                if (std::find(sections.begin(), sections.end(), *section) == sections.end()) {
                    sections.push_back(*section);
                }
                section = index_->sectionParent(*section);
            }
            return;
        }
    }
}

std::vector<std::uint32_t> SymbolSearch::entriesOf(const std::vector<std::string>& texts) const {
    std::vector<std::uint32_t> entries;
    for (const std::string& text : texts) {
        if (const auto entry = index_->findEntry(SymbolQuery::withoutPresentation(text))) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

void SymbolSearch::setPreferred(const std::vector<std::string>& texts) {
    std::replace(group_.begin(), group_.end(), kPreferred, kOthers);
    for (const std::uint32_t entry : entriesOf(texts)) {
        group_[entry] = kPreferred;
    }
}

void SymbolSearch::setPersonal(const std::vector<std::string>& texts) {
    std::replace(group_.begin(), group_.end(), kPersonal, kOthers);
    for (const std::uint32_t entry : entriesOf(texts)) {
        if (group_[entry] != kPreferred) {
            group_[entry] = kPersonal;
        }
    }
}

void SymbolSearch::matchWord(const std::string& word, std::vector<std::uint8_t>& levels,
                             std::vector<std::uint8_t>& annotatedLevels) const {
    for (const SearchIndexFile::Section section : searched_) {
        const bool annotated = section != unicode_;
        index_->forEachPrefixMatch(
            section, word, [&](bool exact, SearchIndexFile::Entry first, std::uint32_t count) {
                const std::uint8_t level = exact ? kWhole : kPrefix;
                for (std::uint32_t e = first; e < first + count; ++e) {
                    levels[e] = std::max(levels[e], level);
                    if (annotated) {
                        annotatedLevels[e] = std::max(annotatedLevels[e], level);
                    }
                }
            });
    }
}

bool SymbolSearch::isNamed(SearchIndexFile::Section section, SearchIndexFile::Entry entry,
                           const std::string& phrase) const {
    if (section == unicode_) {
        const std::vector<char32_t> codePoints =
            Utf8Validation::codePoints(index_->entryText(entry));
        return codePoints.size() == 1 &&
               SearchFolding::phrase(UnicodeCharacterNames::name(codePoints[0])) == phrase;
    }
    const auto name = index_->name(section, entry);
    return name && SearchFolding::phrase(*name) == phrase;
}

std::string SymbolSearch::nameOf(SearchIndexFile::Entry entry, const std::string& text) const {
    for (const SearchIndexFile::Section section : naming_) {
        const auto name = index_->name(section, entry);
        if (name && !name->empty()) {
            return std::string(*name);
        }
    }
    const std::vector<char32_t> codePoints = Utf8Validation::codePoints(text);
    // Unicode's names are written in capitals, which some speech engines spell out; they are
    // shown and spoken as sentences.
    if (codePoints.size() == 1) {
        return sentenceCaseName(UnicodeCharacterNames::name(codePoints[0]));
    }
    // A sequence that the person's language does not name: its English name, else the
    // names of its code points.
    for (const SearchIndexFile::Section section : english_) {
        const auto name = index_->name(section, entry);
        if (name && !name->empty()) {
            return std::string(*name);
        }
    }
    std::string names;
    for (const char32_t codePoint : codePoints) {
        names +=
            (names.empty() ? "" : ", ") + sentenceCaseName(SymbolDescription::nameOf(codePoint));
    }
    return names;
}

std::vector<SymbolSearch::Result> SymbolSearch::find(std::string_view query, std::size_t limit,
                                                     const CanDraw& canDraw, bool* queryCut) const {
    const SymbolQuery parsed(query);
    if (queryCut) {
        *queryCut = parsed.cut();
    }
    if (parsed.terms().empty() || limit == 0) {
        return {};
    }
    // The entries that the whole query names exactly: the symbol, its number, its name.
    std::vector<SearchIndexFile::Entry> exact;
    const auto addExact = [&exact](SearchIndexFile::Entry entry) {
        if (std::find(exact.begin(), exact.end(), entry) == exact.end()) {
            exact.push_back(entry);
        }
    };
    for (const std::string& text : parsed.exactTexts()) {
        if (const auto entry = index_->findEntry(text)) {
            addExact(*entry);
        }
    }
    const std::string& phrase = parsed.phrase();
    for (const SearchIndexFile::Section section : searched_) {
        index_->forEachPossiblyNamed(section, phrase, [&](SearchIndexFile::Entry entry) {
            if (isNamed(section, entry, phrase)) {
                addExact(entry);
            }
        });
    }
    std::sort(exact.begin(), exact.end());

    const std::uint32_t count = index_->entryCount();
    // Per entry, the lowest level at which every constraint so far matched it, by any name
    // and by CLDR's names and keywords alone.
    std::vector<std::uint8_t> matched(count, kWhole);
    std::vector<std::uint8_t> annotated(count, kWhole);
    std::vector<std::uint8_t> levels(count);
    std::vector<std::uint8_t> annotatedLevels(count);
    for (const SymbolQuery::Term& term : parsed.terms()) {
        std::fill(levels.begin(), levels.end(), kNone);
        std::fill(annotatedLevels.begin(), annotatedLevels.end(), kNone);
        if (!term.word.empty()) {
            matchWord(term.word, levels, annotatedLevels);
        }
        if (term.text) {
            // The symbol typed itself is named as surely as by CLDR.
            if (const auto entry = index_->findEntry(*term.text)) {
                levels[*entry] = kWhole;
                annotatedLevels[*entry] = kWhole;
            }
        }
        for (std::uint32_t e = 0; e < count; ++e) {
            matched[e] = std::min(matched[e], levels[e]);
            annotated[e] = std::min(annotated[e], annotatedLevels[e]);
        }
    }

    // Best first: by tier, then by group, then in the entries' order, which is the code
    // points' order.
    std::array<std::vector<SearchIndexFile::Entry>, kTiers * kGroups> buckets;
    const auto bucket = [this](std::size_t tier, SearchIndexFile::Entry entry) {
        return tier * kGroups + group_[entry];
    };
    for (const SearchIndexFile::Entry entry : exact) {
        buckets[bucket(kExact, entry)].push_back(entry);
        matched[entry] = kNone;
    }
    for (std::uint32_t e = 0; e < count; ++e) {
        if (matched[e] == kNone) {
            continue;
        }
        const bool whole = matched[e] == kWhole;
        std::size_t tier = whole ? kNamedWhole : kNamedPrefixes;
        // The keyboard's own keys, and the person's, are symbols people mean as surely.
        if (group_[e] != kOthers) {
            tier = whole ? kAnnotatedWhole : kAnnotatedPrefixes;
        } else if (annotated[e] != kNone) {
            tier = annotated[e] == kWhole ? kAnnotatedWhole : kAnnotatedPrefixes;
        }
        if (hasSkinTone(index_->entryText(e))) {
            tier = whole ? kModifiedWhole : kModifiedPrefixes;
        }
        buckets[bucket(tier, e)].push_back(e);
    }

    std::vector<Result> results;
    for (std::size_t b = 0; b < buckets.size() && results.size() < limit; ++b) {
        for (const SearchIndexFile::Entry entry : buckets[b]) {
            std::string text = index_->entryText(entry);
            if (canDraw && !canDraw(text)) {
                continue;
            }
            const SymbolDescription description(text);
            results.push_back(
                {text, description.labelLine(), nameOf(entry, text), rankOf(b / kGroups)});
            if (results.size() == limit) {
                break;
            }
        }
    }
    return results;
}

std::vector<std::string> SymbolSearch::searchedLocales() const {
    std::vector<std::string> locales;
    for (const SearchIndexFile::Section section : searched_) {
        locales.emplace_back(index_->sectionLocale(section));
    }
    return locales;
}

std::vector<std::string> SymbolSearch::namingLocales() const {
    std::vector<std::string> locales;
    for (const SearchIndexFile::Section section : naming_) {
        locales.emplace_back(index_->sectionLocale(section));
    }
    return locales;
}

std::string SymbolSearch::shownName(std::string_view text) const {
    std::string bare = SymbolQuery::withoutPresentation(text);
    if (bare.empty()) {
        // A variation selector alone is named for itself.
        bare = text;
    }
    // A text that is no entry is named by its code points, as no section names it.
    const SearchIndexFile::Entry entry = index_->findEntry(bare).value_or(index_->entryCount());
    return nameOf(entry, bare);
}
