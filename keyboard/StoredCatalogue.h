#pragma once

#include <optional>
#include <string>
#include <vector>

#include "keyboard/CharacterCatalogue.h"

class NSBundle;
class NSUserDefaults;

// The catalogue as the keyboard keeps it: its sections, the index titles and the section
// each title leads to, built once from the fixed lists and the punctuation resource and
// kept in the user-defaults store from then on.
struct CatalogueContents {
    std::vector<CharacterCatalogue::Section> masterCharacterArray;
    std::vector<std::string> sectionTitlesArray;
    std::vector<long> sectionIndexLookupArray;
};

class StoredCatalogue {
public:
    // How much of a stored catalogue a keyboard shows. The one it builds holds about a
    // thousand keys in a dozen sections, and every key shown is measured before the first
    // frame; a stored one far larger is no catalogue a keyboard wrote.
    static constexpr std::size_t kMostKeys = 5000;
    static constexpr std::size_t kMostSections = 64;  // and index titles

    enum class State { Absent, Sound, Unsound };
    // What a sound catalogue's bounds left out; the store keeps it.
    struct Cut {
        std::size_t keys = 0;  // past the first kMostKeys, those of sections left out too
        std::size_t sections = 0;
        std::size_t titles = 0;  // past the first kMostSections, or leading to what was cut
        bool any() const { return keys > 0 || sections > 0 || titles > 0; }
    };
    struct Reading {
        State state = State::Absent;
        CatalogueContents contents;  // set when sound
        std::string problem;         // what is wrong, when unsound
        // Characters left out of the sections, when sound, because a stored file cannot
        // hold them (StoredCharacterList::isStorable): typed, they would make every save of
        // the recently used list fail.
        std::size_t leftOut = 0;
        Cut cut;  // when sound
    };

    // Reads the three stored keys. A stored catalogue is trusted only when its shape is
    // sound: sections of non-empty strings, titles, and a lookup entry for every title
    // that names an existing non-empty section, once characters a stored file cannot hold
    // are left out. Anything else would make the first jump from the index strip land
    // nowhere. A sound catalogue is then cut to the bounds, front first; the titles leading
    // to sections the cut emptied go with them.
    static Reading read(const NSUserDefaults& store);

    // The punctuation section from the bundle's "Punctuation" property list: the first
    // element of its "Data" array, split at every comma. None when the resource is
    // missing, unreadable, or has no "Data" array with a non-empty string first.
    static std::optional<CharacterCatalogue::Section> punctuationSection(const NSBundle& bundle);

    // The catalogue built from the fixed lists and the punctuation section, if any.
    static CatalogueContents build(const std::optional<CharacterCatalogue::Section>& punctuation);

    // Writes the three keys and synchronises once.
    static void write(const CatalogueContents& contents, NSUserDefaults& store);
};
