#include "unicodedata/SentenceCaseName.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Words of names that are read letter by letter, and so keep their capitals.
constexpr std::array<std::string_view, 12> kAbbreviations = {
    "APL", "ATM", "CD", "CJK", "DVD", "ID", "IPA", "NG", "OK", "SOS", "TV", "VS",
};

bool isAbbreviation(std::string_view word) {
    return std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
}

bool hasDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Splits the name at each separator, the separators kept out.
std::vector<std::string_view> partsOf(std::string_view name, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(separator, start), name.size());
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A word's hyphenated parts are judged each alone: "IDEOGRAPH-4E00" is a word and a code point.
void appendWord(std::string& sentence, std::string_view word, bool namesCapital) {
    const std::vector<std::string_view> parts = partsOf(word, '-');
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::string_view part = parts[p];
        const bool kept = hasDigit(part) || isAbbreviation(part);
        if (p > 0) {
            sentence += '-';
        }
        for (std::size_t j = 0; j < part.size(); ++j) {
            // A capital's name is capitalised itself: "A", "Omega".
            sentence += kept || (namesCapital && p == 0 && j == 0) ? part[j] : lower(part[j]);
        }
    }
}

}  // namespace

std::string sentenceCaseName(std::string_view name) {
    if (name.empty() || name.front() == '<') {
        return std::string(name);
    }
    const std::vector<std::string_view> words = partsOf(name, ' ');
    std::string sentence;
    sentence.reserve(name.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool namesCapital = i >= 2 && words[i - 1] == "LETTER" && words[i - 2] == "CAPITAL";
        if (i > 0) {
            sentence += ' ';
        }
        appendWord(sentence, words[i], namesCapital);
    }
    sentence.front() = upper(sentence.front());
    return sentence;
}
