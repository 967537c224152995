#pragma once

#include <string>

// A small search index for the details of symbols, written by the generator's builder to a
// file of its own: English and French annotations of the thumbs up with three of its five
// skin tones, the thumbs down, the almost equal sign and two signs that share some of its
// keywords, with the Unicode names of those and of a few letters.
class SymbolDetailsIndex {
public:
    SymbolDetailsIndex();
    ~SymbolDetailsIndex();
    SymbolDetailsIndex(const SymbolDetailsIndex&) = delete;
    SymbolDetailsIndex& operator=(const SymbolDetailsIndex&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};
