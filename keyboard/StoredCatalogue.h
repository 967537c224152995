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
    enum class State { Absent, Sound, Unsound };
    struct Reading {
        State state = State::Absent;
        CatalogueContents contents;  // set when sound
        std::string problem;         // what is wrong, when unsound
        // Characters left out of the sections, when sound, because a stored file cannot
        // hold them (StoredCharacterList::isStorable): typed, they would make every save of
        // the recently used list fail.
        std::size_t leftOut = 0;
    };

    // Reads the three stored keys. A stored catalogue is trusted only when its shape is
    // sound: sections of non-empty strings, titles, and a lookup entry for every title
    // that names an existing non-empty section, once characters a stored file cannot hold
    // are left out. Anything else would make the first jump from the index strip land
    // nowhere.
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
