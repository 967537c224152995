#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSIndexPath.h"

// What the grid shows, read-only: sections of key texts and, where the list has one, the
// trash key after the last key of its one section. The catalogue, the recently used list,
// the favourites, search results and Unicode's blocks all take this one shape, so that
// counts, texts, taps and queries follow one rule whatever the mode. A content is a
// snapshot: copies share the texts, and the keyboard makes a new one when what it shows
// changes.
class KeyboardGridContent {
public:
    using Section = std::vector<std::string>;
    using Sections = std::vector<Section>;
    // Sections of single characters, kept as code points: the blocks hold most of Unicode,
    // and a key's text is made when it is asked for.
    using CharacterSections = std::vector<std::vector<char32_t>>;

    // Nothing to show.
    KeyboardGridContent() = default;
    explicit KeyboardGridContent(std::shared_ptr<const Sections> sections);
    explicit KeyboardGridContent(std::shared_ptr<const CharacterSections> characters);
    // One section of keys, with the trash key after them when asked and there is a key to
    // clear: an empty list shows no trash key.
    static KeyboardGridContent list(std::vector<std::string> keys, bool trashKey = false);

    long numberOfSections() const;
    // None outside the sections.
    long numberOfItemsInSection(long section) const;
    bool contains(const NSIndexPath& indexPath) const;
    // The key's text: empty for the trash key, none outside the content.
    std::optional<std::string> textAt(const NSIndexPath& indexPath) const;
    bool isTrashKey(const NSIndexPath& indexPath) const;
    // Whether every key is one character, which a key of the least width shows: the grid
    // lays such keys out without measuring their texts.
    bool singleCharacters() const { return characters_ != nullptr; }

private:
    // The keys of a section of texts, the trash key not counted.
    long keyCount(long section) const;

    std::shared_ptr<const Sections> sections_;
    std::shared_ptr<const CharacterSections> characters_;
    bool trashKey_ = false;
};
