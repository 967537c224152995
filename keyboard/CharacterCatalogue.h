#pragma once

#include <string>
#include <vector>

// The fixed character lists of the catalogue, its index titles and the table that leads
// each title to its section.
class CharacterCatalogue {
public:
    using Section = std::vector<std::string>;

    // The pieces between every two commas, kept exactly: nothing is trimmed or normalised.
    static Section splitCharacterList(const std::string& list);

    // The eleven fixed sections in catalogue order (letterlike signs first, web fragments
    // last), without the punctuation section that the bundle resource supplies.
    static const std::vector<Section>& fixedSections();

    // The index strip's eleven titles, top to bottom.
    static const std::vector<std::string>& sectionTitles();

    // For each title the section it leads to, with or without the punctuation section.
    static std::vector<long> sectionIndexLookup(bool hasPunctuationSection);
};
