/*
 * Answers the grid's questions from one of two shared snapshots, texts or code points, and a
 * content holds at most one of them; with neither it shows no sections. Counts and texts check the
 * section and item first, so an index path outside the content gives zero or none rather than
 * reaching into the vectors. The trash key is one more item after a section's keys.
 */
#include "keyboard/KeyboardGridContent.h"

#include "foundation/NSString.h"

KeyboardGridContent::KeyboardGridContent(std::shared_ptr<const Sections> sections)
    : sections_(std::move(sections)) {}

KeyboardGridContent::KeyboardGridContent(std::shared_ptr<const CharacterSections> characters)
    : characters_(std::move(characters)) {}

KeyboardGridContent KeyboardGridContent::list(std::vector<std::string> keys, bool trashKey) {
    // Taken before the keys are moved away: list({}, true) shows no item, while list({"a", "b"},
    // true) shows three, the third being the trash key.
    const bool showsTrash = trashKey && !keys.empty();
    KeyboardGridContent content(std::make_shared<const Sections>(Sections{std::move(keys)}));
    content.trashKey_ = showsTrash;
    return content;
}

long KeyboardGridContent::numberOfSections() const {
    if (characters_) {
        return static_cast<long>(characters_->size());
    }
    return sections_ ? static_cast<long>(sections_->size()) : 0;
}

long KeyboardGridContent::keyCount(long section) const {
    // No bounds check here: each caller has already checked the section through
    // numberOfItemsInSection or contains.
    const auto index = static_cast<std::size_t>(section);
    return static_cast<long>(characters_ ? (*characters_)[index].size()
                                         : (*sections_)[index].size());
}

long KeyboardGridContent::numberOfItemsInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    const long keys = keyCount(section);
    return trashKey_ ? keys + 1 : keys;
}

bool KeyboardGridContent::contains(const NSIndexPath& indexPath) const {
    return indexPath.item >= 0 && indexPath.item < numberOfItemsInSection(indexPath.section);
}

bool KeyboardGridContent::isTrashKey(const NSIndexPath& indexPath) const {
    // With two keys, item 2 is the trash key; contains is checked first, so keyCount is never
    // reached with a section outside the content.
    return trashKey_ && contains(indexPath) && indexPath.item == keyCount(indexPath.section);
}

std::optional<std::string> KeyboardGridContent::textAt(const NSIndexPath& indexPath) const {
    if (!contains(indexPath)) {
        return std::nullopt;
    }
    // The trash key's item lies one past its section's vector, so it is answered before any
    // indexing.
    if (isTrashKey(indexPath)) {
        return std::string();
    }
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto item = static_cast<std::size_t>(indexPath.item);
    if (characters_) {
        std::string text;
        // The code point becomes text only now, when the key is asked for.
        NSString::appendCodePoint((*characters_)[section][item], text);
        return text;
    }
    return (*sections_)[section][item];
}
