#include "unicodedata/SymbolSearch.h"

#include <algorithm>
#include <array>
#include <limits>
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

// The order of the results, before the groups: a name typed whole, then the symbols whose
// short names or keywords have every word, by how well (Match), then those matched only by
// their Unicode names; emoji with a skin tone come last, after their base.
enum Tier : std::uint8_t {
    kExact,
    kNameWhole,
    kKeywordWhole,
    kNamePrefixes,
    kKeywordPartWhole,
    kKeywordPrefixes,
    kFormalWhole,
    kFormalPrefixes,
    kModifiedWhole,
    kModifiedPrefixes,
    kTiers
};

using Match = SymbolSearch::Match;
using Field = SearchIndexFile::Field;

// The tier of each match, by Match's order.
constexpr std::array<Tier, 8> kTierOf = {
    kTiers,        kFormalPrefixes, kFormalWhole, kKeywordPrefixes, kKeywordPartWhole,
    kNamePrefixes, kKeywordWhole,   kNameWhole,
};

// The match of a word by the beginning and whole of a word of each field of CLDR's, and of a
// Unicode name.
constexpr std::array<std::array<Match, 2>, 3> kMatchOf = {{
    {Match::NamePrefix, Match::NameWhole},
    {Match::KeywordPrefix, Match::KeywordWhole},
    {Match::KeywordPrefix, Match::KeywordPartWhole},
}};
constexpr std::array<Match, 2> kFormalMatch = {Match::FormalPrefix, Match::FormalWhole};

// The keyboard's own keys, and the person's, are symbols people mean as surely as those that
// CLDR describes: their Unicode names count as keywords ("pi" is the key π, whose Unicode name
// alone has the word, before Pisces).
Match asKeyword(Match match) {
    switch (match) {
        case Match::FormalPrefix:
            return Match::KeywordPrefix;
        case Match::FormalWhole:
            return Match::KeywordWhole;
        default:
            return match;
    }
}

// The bit of a searched section in a mask of them; the last stands for itself and any after
// it, which a person with more than sixty languages might have.
std::uint64_t sectionBit(std::size_t index) {
    return std::uint64_t{1} << std::min<std::size_t>(index, 63);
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
    // English is searched for everyone, whichever English they write: the words of all its
    // regional variants are searched too ("tick" is British, Canadian and Australian), and
    // their names are shown to those whose language they are.
    std::vector<SearchIndexFile::Section> englishes = english_;
    for (SearchIndexFile::Section section = 0; section < index_->sectionCount(); ++section) {
        if (SearchLanguages::isVariantOf(index_->sectionLocale(section), kEnglish)) {
            englishes.push_back(section);
        }
    }
    for (const auto& chain : {naming_, englishes}) {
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

void SymbolSearch::matchWord(const std::string& word, std::vector<Match>& matches,
                             std::vector<std::uint8_t>& wholes,
                             std::vector<std::uint64_t>& naming) const {
    for (std::size_t s = 0; s < searched_.size(); ++s) {
        const SearchIndexFile::Section section = searched_[s];
        const bool formal = section == unicode_;
        const auto visit = [&](Field field, bool exact, SearchIndexFile::Entry first,
                               std::uint32_t count) {
            const Match match =
                formal ? kFormalMatch[exact] : kMatchOf[static_cast<std::size_t>(field)][exact];
            const bool named = !formal && field == Field::Name;
            for (std::uint32_t e = first; e < first + count; ++e) {
                matches[e] = std::max(matches[e], match);
                wholes[e] |= exact ? 1 : 0;
                if (named) {
                    naming[e] |= sectionBit(s);
                }
            }
        };
        index_->forEachPrefixMatch(section, word, visit);
    }
}

std::uint32_t SymbolSearch::nameWords(SearchIndexFile::Entry entry, std::uint64_t naming) const {
    std::uint32_t fewest = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t s = 0; s < searched_.size(); ++s) {
        if ((naming & sectionBit(s)) != 0) {
            if (const auto words = index_->nameWordCount(searched_[s], entry)) {
                fewest = std::min(fewest, *words);
            }
        }
    }
    return fewest;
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
    // Per entry, the worst of the query's words' best matches so far, whether each matched
    // a whole word, and the sections whose short names matched one.
    std::vector<Match> matched(count, Match::NameWhole);
    std::vector<std::uint8_t> whole(count, 1);
    std::vector<Match> matches(count);
    std::vector<std::uint8_t> wholes(count);
    std::vector<std::uint64_t> naming(count);
    for (const SymbolQuery::Term& term : parsed.terms()) {
        std::fill(matches.begin(), matches.end(), Match::None);
        std::fill(wholes.begin(), wholes.end(), 0);
        if (!term.word.empty()) {
            matchWord(term.word, matches, wholes, naming);
        }
        if (term.text) {
            // The symbol typed itself is named as surely as by its short name.
            if (const auto entry = index_->findEntry(*term.text)) {
                matches[*entry] = Match::NameWhole;
                wholes[*entry] = 1;
            }
        }
        for (std::uint32_t e = 0; e < count; ++e) {
            matched[e] = std::min(matched[e], matches[e]);
            whole[e] &= wholes[e];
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
        matched[entry] = Match::None;
    }
    for (std::uint32_t e = 0; e < count; ++e) {
        if (matched[e] == Match::None) {
            continue;
        }
        const Match match = group_[e] == kOthers ? matched[e] : asKeyword(matched[e]);
        std::size_t tier = kTierOf[static_cast<std::size_t>(match)];
        if (hasSkinTone(index_->entryText(e))) {
            tier = whole[e] ? kModifiedWhole : kModifiedPrefixes;
        }
        buckets[bucket(tier, e)].push_back(e);
    }

    std::vector<Result> results;
    for (std::size_t b = 0; b < buckets.size() && results.size() < limit; ++b) {
        const std::size_t tier = b / kGroups;
        if (tier == kNameWhole || tier == kNamePrefixes) {
            // Among short names, those of fewer words first, as they say less besides the
            // query: "check mark" before "check box with check".
            std::vector<std::pair<std::uint32_t, SearchIndexFile::Entry>> byWords;
            for (const SearchIndexFile::Entry entry : buckets[b]) {
                byWords.emplace_back(nameWords(entry, naming[entry]), entry);
            }
            std::sort(byWords.begin(), byWords.end());
            for (std::size_t i = 0; i < byWords.size(); ++i) {
                buckets[b][i] = byWords[i].second;
            }
        }
        for (const SearchIndexFile::Entry entry : buckets[b]) {
            std::string text = index_->entryText(entry);
            if (canDraw && !canDraw(text)) {
                continue;
            }
            const SymbolDescription description(text);
            const Rank rank = tier == kExact ? Rank::ExactName
                              : whole[entry] ? Rank::WholeWords
                                             : Rank::Prefixes;
            results.push_back({text, description.labelLine(), nameOf(entry, text), rank});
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
