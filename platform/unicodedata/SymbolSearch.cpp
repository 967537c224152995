#include "unicodedata/SymbolSearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "foundation/NSString.h"
#include "foundation/Utf8Validation.h"
#include "unicodedata/SearchFolding.h"
#include "unicodedata/SearchLanguages.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

constexpr char kEnglish[] = "en";
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr std::uint8_t kPreferred = 0;
constexpr std::uint8_t kPersonal = 1;
constexpr std::uint8_t kOthers = 2;
constexpr std::size_t kGroups = 3;
constexpr std::size_t kRanks = 3;

// The text without the variation selectors of text and emoji presentation, which CLDR leaves
// out of its sequences and the keyboard puts after some of its keys.
std::string withoutPresentation(std::string_view text) {
    std::string bare;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+FE0E and U+FE0F are EF B8 8E and EF B8 8F.
        if (i + 2 < text.size() && text.compare(i, 2, "\xEF\xB8") == 0 &&
            (text[i + 2] == '\x8E' || text[i + 2] == '\x8F')) {
            i += 2;
            continue;
        }
        bare += text[i];
    }
    return bare;
}

// A code point written in hexadecimal, "2192", "u+2192" or "U+2192", when it is one.
std::optional<char32_t> codePointNumber(std::string_view token, bool& marked) {
    marked = token.size() > 2 && (token[0] == 'u' || token[0] == 'U') && token[1] == '+';
    const std::string_view digits = marked ? token.substr(2) : token;
    if (digits.empty() || digits.size() > 6) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(c) - 'a' + 10);
    }
    // Unmarked, "face" and "add" are words; a number needs a digit.
    const bool digit = std::any_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    if (value > kLastCodePoint || (!marked && !digit)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> tokens(std::string_view query) {
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < query.size()) {
        const auto start = query.find_first_not_of(" \t\n\r\f\v", at);
        if (start == std::string_view::npos) {
            break;
        }
        const auto end = std::min(query.find_first_of(" \t\n\r\f\v", start), query.size());
        result.push_back(query.substr(start, end - start));
        at = end;
    }
    return result;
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
        if (const auto entry = index_->findEntry(withoutPresentation(text))) {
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
    if (codePoints.size() == 1) {
        return UnicodeCharacterNames::name(codePoints[0]);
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
        names += (names.empty() ? "" : ", ") + SymbolDescription::nameOf(codePoint);
    }
    return names;
}

std::vector<SymbolSearch::Result> SymbolSearch::find(std::string_view query, std::size_t limit,
                                                     const CanDraw& canDraw) const {
    const std::vector<std::string_view> parts = tokens(query);
    if (parts.empty() || limit == 0) {
        return {};
    }
    // What each word of the query asks for: a word that begins a name's or keyword's word,
    // or the entry of a code point's number, or a symbol itself.
    struct Constraint {
        std::string word;
        std::optional<SearchIndexFile::Entry> entry;
        std::uint8_t entryLevel = kNone;
    };
    std::vector<Constraint> constraints;
    // The entries that the whole query names exactly: the character, or its number.
    std::vector<SearchIndexFile::Entry> exact;
    const auto entryOfNumber = [this](char32_t codePoint) {
        std::string text;
        NSString::appendCodePoint(codePoint, text);
        return index_->findEntry(text);
    };
    for (const std::string_view part : parts) {
        bool marked = false;
        if (const auto number = codePointNumber(part, marked); number && marked) {
            constraints.push_back({{}, entryOfNumber(*number), kWhole});
            continue;
        }
        const std::vector<std::string> words = SearchFolding::words(part);
        if (words.empty()) {
            constraints.push_back({{}, index_->findEntry(withoutPresentation(part)), kWhole});
            continue;
        }
        for (const std::string& word : words) {
            // A word in hexadecimal with a digit may be a code point's number too.
            const auto number = codePointNumber(word, marked);
            constraints.push_back({word, number ? entryOfNumber(*number) : std::nullopt, kWhole});
        }
    }
    if (parts.size() == 1) {
        bool marked = false;
        const auto number = codePointNumber(parts[0], marked);
        for (const auto entry : {index_->findEntry(withoutPresentation(parts[0])),
                                 number ? entryOfNumber(*number) : std::nullopt}) {
            if (entry && std::find(exact.begin(), exact.end(), *entry) == exact.end()) {
                exact.push_back(*entry);
            }
        }
    }

    const std::uint32_t count = index_->entryCount();
    // Per entry, the lowest level at which every constraint so far matched it.
    std::vector<std::uint8_t> matched(count, kWhole);
    std::vector<std::uint8_t> levels(count);
    for (const Constraint& constraint : constraints) {
        std::fill(levels.begin(), levels.end(), kNone);
        if (!constraint.word.empty()) {
            matchWord(constraint.word, levels);
        }
        if (constraint.entry) {
            levels[*constraint.entry] = std::max(levels[*constraint.entry], constraint.entryLevel);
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
    // The entries that the query names whole, by a short name or a Unicode name.
    const std::string phrase = SearchFolding::phrase(query);
    for (const SearchIndexFile::Section section : searched_) {
        index_->forEachPossiblyNamed(section, phrase, [&](SearchIndexFile::Entry entry) {
            if (std::find(exact.begin(), exact.end(), entry) == exact.end() &&
                isNamed(section, entry, phrase)) {
                exact.push_back(entry);
            }
        });
    }
    std::sort(exact.begin(), exact.end());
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
