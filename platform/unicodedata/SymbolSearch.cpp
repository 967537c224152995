#include "unicodedata/SymbolSearch.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/Utf8Validation.h"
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
constexpr std::size_t kRanks = 3;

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

void SymbolSearch::matchWord(const std::string& word, std::vector<std::uint8_t>& levels) const {
    for (const SearchIndexFile::Section section : searched_) {
        index_->forEachPrefixMatch(
            section, word,
            [&levels](bool exact, SearchIndexFile::Entry first, std::uint32_t count) {
                const std::uint8_t level = exact ? kWhole : kPrefix;
                for (std::uint32_t e = first; e < first + count; ++e) {
                    levels[e] = std::max(levels[e], level);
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
    // Per entry, the lowest level at which every constraint so far matched it.
    std::vector<std::uint8_t> matched(count, kWhole);
    std::vector<std::uint8_t> levels(count);
    for (const SymbolQuery::Term& term : parsed.terms()) {
        std::fill(levels.begin(), levels.end(), kNone);
        if (!term.word.empty()) {
            matchWord(term.word, levels);
        }
        if (term.text) {
            if (const auto entry = index_->findEntry(*term.text)) {
                levels[*entry] = kWhole;
            }
        }
        for (std::uint32_t e = 0; e < count; ++e) {
            matched[e] = std::min(matched[e], levels[e]);
        }
    }

    // Best first: by rank, then by group, then in the entries' order, which is the code
    // points' order.
    std::array<std::vector<SearchIndexFile::Entry>, kRanks * kGroups> buckets;
    const auto bucket = [this](Rank rank, SearchIndexFile::Entry entry) {
        return static_cast<std::size_t>(rank) * kGroups + group_[entry];
    };
    for (const SearchIndexFile::Entry entry : exact) {
        buckets[bucket(Rank::ExactName, entry)].push_back(entry);
        matched[entry] = kNone;
    }
    for (std::uint32_t e = 0; e < count; ++e) {
        if (matched[e] == kWhole) {
            buckets[bucket(Rank::WholeWords, e)].push_back(e);
        } else if (matched[e] == kPrefix) {
            buckets[bucket(Rank::Prefixes, e)].push_back(e);
        }
    }

    std::vector<Result> results;
    for (std::size_t b = 0; b < buckets.size() && results.size() < limit; ++b) {
        for (const SearchIndexFile::Entry entry : buckets[b]) {
            std::string text = index_->entryText(entry);
            if (canDraw && !canDraw(text)) {
                continue;
            }
            const SymbolDescription description(text);
            results.push_back({text, description.labelLine(), nameOf(entry, text),
                               static_cast<Rank>(b / kGroups)});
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
