#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unicodedata/SymbolDetails.h"
#include "unicodedata/SymbolSearch.h"

// The symbol search as the program offers it to the keyboard's search and to --search: the
// index is mapped at the first query, not before, and kept for the next ones while its file
// is unchanged (one written over or replaced is opened again). An index that cannot be read
// finds nothing and says why, and is tried again at the next query.
class SymbolSearchFinder {
public:
    struct Options {
        std::string indexPath;
        // The person's locales, most preferred first (SearchLanguages).
        std::vector<std::string> languages;
        // The keyboard's own keys, which come first among equals.
        std::vector<std::string> preferred;
        SymbolSearch::CanDraw canDraw;
        std::size_t limit = 20;
    };

    explicit SymbolSearchFinder(Options options);

    // The recently used and the favourites, which come after the keyboard's keys.
    void setPersonal(std::vector<std::string> texts);

    // The symbols found for the query, best first, with their code points and names.
    std::vector<SymbolSearch::Result> results(const std::string& query);
    // Their texts alone, as the keyboard shows them as keys.
    std::vector<std::string> texts(const std::string& query);

    // What the symbol is, with its name and keywords from the index in the person's
    // language; from the character database alone while the index cannot be read, which
    // error() then tells.
    SymbolDetails details(const std::string& text);

    bool isOpen() const { return static_cast<bool>(search_); }
    // Why the index could not be read or searched (one line); empty while it could.
    const std::string& error() const { return error_; }
    // Whether the last query was longer than a search takes, and cut (SymbolQuery).
    bool queryCut() const { return queryCut_; }
    // The line that tells a person so.
    static std::string queryCutLine();

private:
    bool open();

    Options options_;
    std::vector<std::string> personal_;
    std::shared_ptr<const SearchIndexFile> index_;
    std::optional<SymbolSearch> search_;
    std::string error_;
    bool queryCut_ = false;
};
