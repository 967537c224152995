/*
 * Reads a query's text into the terms a symbol must match, the texts the whole query names, and
 * its folded phrase. The constructor first cuts an over-long query by UTF-16 units, then splits it
 * on ASCII whitespace. Each token becomes a single text-only term (a "U+" number, or a token that
 * folds to no words) or one term per folded word, each carrying the character that the word writes
 * as a number, if any. Terms past kMostTerms are dropped and cut_ records either cut.
 */
#include "unicodedata/SymbolQuery.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "foundation/NSString.h"
#include "unicodedata/SearchFolding.h"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr const char* kSpaces = " \t\n\r\f\v";

// The character of a code point written in hexadecimal, "U+2192", "u+2192" or, with a
// digit, "2192" ("face" and "add" are words).
std::optional<std::string> numberedCharacter(std::string_view token, bool& marked) {
    // Longer than two, so "U+" alone is not marked and is read as ordinary text.
    marked = token.size() > 2 && (token[0] == 'u' || token[0] == 'U') && token[1] == '+';
    const std::string_view digits = marked ? token.substr(2) : token;
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value, 16);
    const bool digit = std::any_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    // "1F44D" passes; "110000" exceeds the last code point; "12g" stops parsing before end;
    // unmarked "face" has no digit.
    if (digits.empty() || digits.size() > 6 || error != std::errc() || last != end ||
        value > kLastCodePoint || (!marked && !digit)) {
        return std::nullopt;
    }
    std::string text;
    NSString::appendCodePoint(value, text);
    return text;
}

std::vector<std::string_view> tokens(std::string_view query) {
    std::vector<std::string_view> result;
    for (std::size_t at = query.find_first_not_of(kSpaces); at != std::string_view::npos;
         at = query.find_first_not_of(kSpaces, at)) {
        // find_first_of gives npos after the last token, which min turns into the query's end.
        const auto end = std::min(query.find_first_of(kSpaces, at), query.size());
        result.push_back(query.substr(at, end - at));
        at = end;
    }
    return result;
}

}  // namespace

SymbolQuery::SymbolQuery(std::string_view whole) {
    // A query of no more bytes than the bound has no more units either: it is not counted.
    std::string shortened;
    std::string_view query = whole;
    const std::u16string units =
        whole.size() > kLongestQuery ? NSString::toUTF16(whole) : std::u16string();
    if (units.size() > kLongestQuery) {
        std::size_t end = kLongestQuery;
        // Not between the two halves of a character beyond the Basic Multilingual Plane.
        if (units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF) {
            --end;
        }
        shortened = NSString::fromUTF16(std::u16string_view(units).substr(0, end));
        query = shortened;
        cut_ = true;
    }
    phrase_ = SearchFolding::phrase(query);
    const std::vector<std::string_view> parts = tokens(query);
    for (const std::string_view part : parts) {
        bool marked = false;
        // Only a marked number becomes a text-only term; an unmarked "2192" goes through the words
        // below, and its word term carries the character.
        if (auto character = numberedCharacter(part, marked); character && marked) {
            terms_.push_back({{}, std::move(character)});
            continue;
        }
        const std::vector<std::string> words = SearchFolding::words(part);
        if (words.empty()) {
            // A token with no words, such as "→", matches only by its own text, without
            // presentation selectors.
            terms_.push_back({{}, withoutPresentation(part)});
            continue;
        }
        for (const std::string& word : words) {
            terms_.push_back({word, numberedCharacter(word, marked)});
        }
    }
    // Cut after all tokens, so the words of one token may be split between kept and dropped terms.
    if (terms_.size() > kMostTerms) {
        terms_.resize(kMostTerms);
        cut_ = true;
    }
    if (parts.size() == 1) {
        bool marked = false;
        // For "2192" the exact texts are "2192" itself and "→"; the second is added only when it
        // differs from the first.
        exactTexts_.push_back(withoutPresentation(parts[0]));
        if (auto character = numberedCharacter(parts[0], marked);
            character && *character != exactTexts_[0]) {
            exactTexts_.push_back(std::move(*character));
        }
    }
}

std::string SymbolQuery::withoutPresentation(std::string_view text) {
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
