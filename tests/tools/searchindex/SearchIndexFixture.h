#pragma once

#include <string>

// A small symbol search index made by the generator's builder from the CLDR fixture in
// tests/fixtures/cldr (English with British English, French, German with Swiss German
// inheriting, two Serbian scripts, a flag and a keycap sequence) and a few Unicode names, written
// to a file of its own that goes with the fixture.
class SearchIndexFixture {
public:
    SearchIndexFixture();
    ~SearchIndexFixture();
    SearchIndexFixture(const SearchIndexFixture&) = delete;
    SearchIndexFixture& operator=(const SearchIndexFixture&) = delete;

    const std::string& path() const { return path_; }
    const std::string& bytes() const { return bytes_; }
    // Writes other bytes where the index was (a damaged copy, say).
    void rewrite(const std::string& bytes) const;

    static std::string cldrFolder();

private:
    std::string folder_;
    std::string path_;
    std::string bytes_;
};
