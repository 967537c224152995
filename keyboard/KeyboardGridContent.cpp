#include "keyboard/KeyboardGridContent.h"

namespace {
const KeyboardGridContent::Sections kNoSections;
}  // namespace

KeyboardGridContent::KeyboardGridContent(std::shared_ptr<const Sections> sections)
    : sections_(std::move(sections)) {}

KeyboardGridContent KeyboardGridContent::list(std::vector<std::string> keys, bool trashKey) {
    const bool showsTrash = trashKey && !keys.empty();
    KeyboardGridContent content(std::make_shared<const Sections>(Sections{std::move(keys)}));
    content.trashKey_ = showsTrash;
    return content;
}

const KeyboardGridContent::Sections& KeyboardGridContent::sections() const {
    return sections_ ? *sections_ : kNoSections;
}

long KeyboardGridContent::numberOfSections() const {
    return static_cast<long>(sections().size());
}

long KeyboardGridContent::numberOfItemsInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    const auto keys = static_cast<long>(sections()[static_cast<std::size_t>(section)].size());
    return trashKey_ ? keys + 1 : keys;
}

bool KeyboardGridContent::contains(const NSIndexPath& indexPath) const {
    return indexPath.item >= 0 && indexPath.item < numberOfItemsInSection(indexPath.section);
}

bool KeyboardGridContent::isTrashKey(const NSIndexPath& indexPath) const {
    return trashKey_ && contains(indexPath) &&
           indexPath.item ==
               static_cast<long>(sections()[static_cast<std::size_t>(indexPath.section)].size());
}

std::optional<std::string> KeyboardGridContent::textAt(const NSIndexPath& indexPath) const {
    if (!contains(indexPath)) {
        return std::nullopt;
    }
    if (isTrashKey(indexPath)) {
        return std::string();
    }
    return sections()[static_cast<std::size_t>(indexPath.section)]
                     [static_cast<std::size_t>(indexPath.item)];
}
