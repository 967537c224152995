/*
 * Keeps one mapping of the search index and its SymbolSearch across queries. open() runs at the
 * start of every query: it drops a mapping whose file is no longer current, reopens when no search
 * is held, and leaves the reason in error_ when that fails. SearchIndexDamage thrown while
 * searching or describing resets the search and sets error_, so the next query goes through open()
 * again.
 */
#include "program/search/SymbolSearchFinder.h"

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "unicodedata/SymbolQuery.h"

SymbolSearchFinder::SymbolSearchFinder(Options options) : options_(std::move(options)) {}

void SymbolSearchFinder::setPersonal(std::vector<std::string> texts) {
    personal_ = std::move(texts);
    // Kept in personal_ so that a search opened later gets it too; a search already open is told
    // at once.
    if (search_) {
        search_->setPersonal(personal_);
    }
}

bool SymbolSearchFinder::open() {
    // A file written over while mapped is opened again, before the mapping is read.
    if (index_ && !index_->isCurrent(options_.indexPath)) {
        search_.reset();
        index_.reset();
    }
    if (search_) {
        return true;
    }
    // Tried again at each query: the file may have been installed or mended since.
    error_.clear();
    std::string why;
    // A null file and a throw while building the search both end at the error below, with why
    // holding the reason.
    auto index = SearchIndexFile::open(options_.indexPath, why);
    try {
        if (index) {
            index_ = index;
            search_.emplace(std::move(index), options_.languages);
            search_->setPreferred(options_.preferred);
            search_->setPersonal(personal_);
            return true;
        }
    } catch (const SearchIndexDamage& damage) {
        why = damage.what();
    }
    search_.reset();
    error_ = Localization::format(tr("cannot read the search index %1: %2"),
                                  {ErrorText::quoted(options_.indexPath), why});
    return false;
}

SymbolDetails SymbolSearchFinder::details(const std::string& text) {
    if (open()) {
        try {
            // Details read index_ directly and do not need the SymbolSearch.
            return SymbolDetails(text, index_, options_.languages);
        } catch (const SearchIndexDamage& damage) {
            // Damage found only now, deep in the file: the next query opens it again.
            error_ = Localization::format(tr("cannot read the search index %1: %2"),
                                          {ErrorText::quoted(options_.indexPath), damage.what()});
            search_.reset();
            index_.reset();
        }
    }
    return SymbolDetails(text, nullptr, options_.languages);
}

std::vector<SymbolSearch::Result> SymbolSearchFinder::results(const std::string& query) {
    // Reset before open() so that a failed query never reports the previous query's cut.
    queryCut_ = false;
    if (!open()) {
        return {};
    }
    try {
        // find sets queryCut_ through the pointer when it had to shorten the query.
        return search_->find(query, options_.limit, options_.canDraw, &queryCut_);
    } catch (const SearchIndexDamage& damage) {
        // A damaged index stays closed: every later query would meet the same damage.
        search_.reset();
        error_ = Localization::format(tr("cannot read the search index %1: %2"),
                                      {ErrorText::quoted(options_.indexPath), damage.what()});
        return {};
    }
}

std::vector<std::string> SymbolSearchFinder::texts(const std::string& query) {
    std::vector<std::string> found;
    for (SymbolSearch::Result& result : results(query)) {
        found.push_back(std::move(result.text));
    }
    return found;
}

std::string SymbolSearchFinder::queryCutLine() {
    return "glyphboard: " +
           Localization::format(tr("the query is longer than a search takes: only its first %1 "
                                   "characters and %2 words are searched"),
                                {std::to_string(SymbolQuery::kLongestQuery),
                                 std::to_string(SymbolQuery::kMostTerms)});
}
