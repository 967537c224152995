#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one rule that turns names, keywords and queries into the words a search compares, used
// alike when the index is built and when it is searched: canonical decomposition, the
// non-spacing marks dropped, case folded, composed again ("Flèche" and "FLECHE" are both
// "fleche"). A word is a run of letters, marks and digits; anything else separates words,
// so "trait d’union-moins" is "trait", "d", "union" and "moins". The rule is ICU's, through
// UnicodeDataModule; without the database (its module missing) only ASCII letters are
// folded, and every byte beyond ASCII counts as a letter.
class SearchFolding {
public:
    // The folded text, whole. Bytes that are not UTF-8 count as U+FFFD.
    static std::string fold(std::string_view text);
    // The folded words of the text, in order, repeats kept.
    static std::vector<std::string> words(std::string_view text);
    // The words joined by single spaces: how a whole name or query is compared.
    static std::string phrase(std::string_view text);
};
