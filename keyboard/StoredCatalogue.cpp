/*
 * Moves the catalogue between the user-defaults store and memory under three keys. read checks the
 * stored shape step by step and stops at the first fault with an Unsound reading that names it; a
 * missing sections key gives Absent instead. A sound reading has its unstorable characters dropped
 * from the sections and is then cut by bound to kMostSections and kMostKeys. build assembles a
 * fresh catalogue from the fixed lists and the optional punctuation section, and write stores all
 * three keys.
 */
#include "keyboard/StoredCatalogue.h"

#include "foundation/NSBundle.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/StoredCharacterList.h"

namespace {

const char* const kSectionsKey = "masterCharacterArray";
const char* const kTitlesKey = "sectionTitlesArray";
const char* const kLookupKey = "sectionIndexLookupArray";

// Gives an Unsound reading whose contents stay empty and whose counts stay zero.
StoredCatalogue::Reading unsound(std::string problem) {
    StoredCatalogue::Reading reading;
    reading.state = StoredCatalogue::State::Unsound;
    reading.problem = std::move(problem);
    return reading;
}

// Cuts the contents, already sound, to the catalogue's bounds.
StoredCatalogue::Cut bound(CatalogueContents& contents) {
    StoredCatalogue::Cut cut;
    auto& sections = contents.masterCharacterArray;
    // Sections past kMostSections are cut first and their keys counted, so the key budget below is
    // spent only on sections that are kept.
    if (sections.size() > StoredCatalogue::kMostSections) {
        for (auto section = sections.begin() + StoredCatalogue::kMostSections;
             section != sections.end(); ++section) {
            cut.keys += section->size();
        }
        cut.sections = sections.size() - StoredCatalogue::kMostSections;
        sections.resize(StoredCatalogue::kMostSections);
    }
    // Keys are kept front first across sections. Example: sections of 3000, 2500 and 100 keys keep
    // 3000, then 2000 (500 cut), then 0 (100 cut), which leaves the third section empty.
    std::size_t room = StoredCatalogue::kMostKeys;
    for (auto& section : sections) {
        if (section.size() > room) {
            cut.keys += section.size() - room;
            section.resize(room);
        }
        room -= section.size();
    }
    // Each title kept leads to a section that still shows keys.
    std::vector<std::string> titles;
    std::vector<long> lookup;
    for (std::size_t i = 0; i < contents.sectionTitlesArray.size(); ++i) {
        // The cast relies on read having checked that every entry is non-negative and that there
        // is one entry per title.
        const auto section = static_cast<std::size_t>(contents.sectionIndexLookupArray[i]);
        // Titles past kMostSections, and titles whose section was cut away or emptied above, are
        // counted in cut.titles, and their lookup entries are dropped too.
        if (titles.size() < StoredCatalogue::kMostSections && section < sections.size() &&
            !sections[section].empty()) {
            titles.push_back(std::move(contents.sectionTitlesArray[i]));
            lookup.push_back(contents.sectionIndexLookupArray[i]);
        } else {
            ++cut.titles;
        }
    }
    contents.sectionTitlesArray = std::move(titles);
    contents.sectionIndexLookupArray = std::move(lookup);
    return cut;
}

}  // namespace

StoredCatalogue::Reading StoredCatalogue::read(const NSUserDefaults& store) {
    const auto sections = store.valueForKey(kSectionsKey);
    if (!sections) {
        // A default Reading is Absent, and the other two keys are not looked at.
        return {};
    }
    CatalogueContents contents;
    std::size_t leftOut = 0;
    const auto* sectionList = sections->asArray();
    if (!sectionList) {
        return unsound(std::string(kSectionsKey) + " is not an array");
    }
    for (const PlistValue& section : *sectionList) {
        auto characters = section.asStringArray();
        if (!characters) {
            return unsound(std::string(kSectionsKey) + " holds a section that is not strings");
        }
        for (const std::string& character : *characters) {
            // Empty or overlong characters refuse the whole catalogue, while unstorable ones below
            // are only dropped.
            if (character.empty()) {
                return unsound(std::string(kSectionsKey) + " holds an empty character");
            }
            if (StoredCharacterList::isTooLong(character)) {
                return unsound(std::string(kSectionsKey) + " holds a key longer than " +
                               std::to_string(StoredCharacterList::kLongestEntry) + " characters");
            }
        }
        // Dropping happens before the lookup is checked. A section whose every character is
        // unstorable therefore becomes empty, and any title naming it makes the reading unsound.
        leftOut += std::erase_if(*characters, [](const std::string& character) {
            return !StoredCharacterList::isStorable(character);
        });
        contents.masterCharacterArray.push_back(std::move(*characters));
    }
    auto titles = store.stringArrayForKey(kTitlesKey);
    if (!titles) {
        return unsound(std::string(kTitlesKey) + " is missing or not strings");
    }
    contents.sectionTitlesArray = std::move(*titles);
    const auto lookup = store.arrayForKey(kLookupKey);
    // Titles and lookup entries pair by index, which bound depends on.
    if (!lookup || lookup->size() != contents.sectionTitlesArray.size()) {
        return unsound(std::string(kLookupKey) + " is missing or not one entry per title");
    }
    for (const PlistValue& entry : *lookup) {
        // An entry that is not an integer yields none and fails the same way as one out of range.
        const auto section = entry.asInteger();
        if (!section || *section < 0 ||
            *section >= static_cast<long>(contents.masterCharacterArray.size()) ||
            contents.masterCharacterArray[static_cast<std::size_t>(*section)].empty()) {
            return unsound(std::string(kLookupKey) + " names a section that does not exist");
        }
        contents.sectionIndexLookupArray.push_back(static_cast<long>(*section));
    }
    Reading reading;
    reading.state = State::Sound;
    // bound runs only after every check has passed, on contents already known to be sound.
    reading.cut = bound(contents);
    reading.contents = std::move(contents);
    reading.leftOut = leftOut;
    return reading;
}

std::optional<CharacterCatalogue::Section> StoredCatalogue::punctuationSection(
    const NSBundle& bundle) {
    const auto path = bundle.pathForResourceOfType("Punctuation", "plist");
    if (!path) {
        return std::nullopt;
    }
    const auto dictionary = NSDictionary::initWithContentsOfFile(*path);
    if (!dictionary) {
        return std::nullopt;
    }
    const auto data = dictionary->find("Data");
    if (data == dictionary->end() || !data->second.asArray() || data->second.asArray()->empty()) {
        return std::nullopt;
    }
    const std::string* list = data->second.asArray()->front().asString();
    if (!list || list->empty()) {
        return std::nullopt;
    }
    // Example: "a,,b" splits into "a", "" and "b", and the empty piece is removed below. A list of
    // only commas leaves nothing and gives none.
    CharacterCatalogue::Section section = CharacterCatalogue::splitCharacterList(*list);
    // A piece between two commas with nothing in it is no key.
    std::erase_if(section, [](const std::string& piece) { return piece.empty(); });
    if (section.empty()) {
        return std::nullopt;
    }
    return section;
}

CatalogueContents StoredCatalogue::build(
    const std::optional<CharacterCatalogue::Section>& punctuation) {
    const auto& fixed = CharacterCatalogue::fixedSections();
    CatalogueContents contents;
    // The punctuation section stands after the mathematical operators, the fourth list.
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        // Inserting before fixed[4] shifts every later fixed list one place, so the lookup is
        // requested according to whether punctuation is present.
        if (i == 4 && punctuation) {
            contents.masterCharacterArray.push_back(*punctuation);
        }
        contents.masterCharacterArray.push_back(fixed[i]);
    }
    contents.sectionTitlesArray = CharacterCatalogue::sectionTitles();
    contents.sectionIndexLookupArray =
        CharacterCatalogue::sectionIndexLookup(punctuation.has_value());
    return contents;
}

void StoredCatalogue::write(const CatalogueContents& contents, NSUserDefaults& store) {
    PlistValue::Array sections;
    for (const auto& section : contents.masterCharacterArray) {
        sections.push_back(PlistValue::arrayOfStrings(section));
    }
    PlistValue::Array lookup;
    for (long section : contents.sectionIndexLookupArray) {
        lookup.emplace_back(section);
    }
    store.setObjectForKey(PlistValue(std::move(sections)), kSectionsKey);
    store.setObjectForKey(PlistValue::arrayOfStrings(contents.sectionTitlesArray), kTitlesKey);
    store.setObjectForKey(PlistValue(std::move(lookup)), kLookupKey);
    store.synchronize();
}
