/*
 * Sends folding and word splitting to the Unicode data module when it is loaded, and otherwise
 * folds ASCII only and splits on bytes; phrase joins whichever words result.
 */
#include "unicodedata/SearchFolding.h"

#include "unicodedata/UnicodeDataModule.h"

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Without the database a word is a run of ASCII letters and digits and of bytes beyond
// ASCII (the other letters, taken as they are).
bool isFallbackWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Only lowercase letters are tested, because callers test text that is already folded.
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string asciiFolded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = asciiLower(c);
    }
    return folded;
}

}  // namespace

std::string SearchFolding::fold(std::string_view text) {
    if (const UnicodeDataFunctions* functions = UnicodeDataModule::functions()) {
        return functions->fold(text);
    }
    return asciiFolded(text);
}

std::vector<std::string> SearchFolding::words(std::string_view text) {
    if (const UnicodeDataFunctions* functions = UnicodeDataModule::functions()) {
        return functions->words(text);
    }
    std::vector<std::string> result;
    std::string word;
    // The appended space ends the last word inside the loop: "Ab-c" folds to "ab-c " and gives
    // "ab" and "c".
    for (const char c : asciiFolded(text) + ' ') {
        if (isFallbackWordByte(c)) {
            word += c;
        } else if (!word.empty()) {
            result.push_back(std::move(word));
            // Cleared after the move, because a moved-from string is not promised to be empty.
            word.clear();
        }
    }
    return result;
}

std::string SearchFolding::phrase(std::string_view text) {
    std::string result;
    for (const std::string& word : words(text)) {
        if (!result.empty()) {
            result += ' ';
        }
        result += word;
    }
    return result;
}
