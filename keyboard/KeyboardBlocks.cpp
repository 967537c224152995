/*
 * Builds, on first use, one grid section for each Unicode block that has any drawable character,
 * along with an index title and the block's position for each section. Every public method calls
 * find first; find does the work once and then returns early. nameOf and indexPathOf map between
 * sections and blocks through blocks_.
 */
#include "keyboard/KeyboardBlocks.h"

#include <algorithm>

#include "foundation/NSString.h"
#include "unicodedata/UnicodeBlockNames.h"
#include "unicodedata/UnicodeBlocks.h"

const std::shared_ptr<const KeyboardGridContent::CharacterSections>& KeyboardBlocks::sections() {
    find();
    return sections_;
}

const KeyboardBlocks::Titles& KeyboardBlocks::titles() {
    find();
    return titles_;
}

void KeyboardBlocks::find() {
    // sections_ is set only after the loop, so a non-null value means titles_ and blocks_ are
    // filled too.
    if (sections_) {
        return;
    }
    // The coverage source is asked once; an empty source, or an empty Coverage from it, keeps
    // every character of every block.
    const Coverage covers = coverage_ ? coverage_() : Coverage();
    auto sections = std::make_shared<KeyboardGridContent::CharacterSections>();
    auto titles = std::make_shared<std::vector<std::string>>();
    const auto blocks = UnicodeBlocks::all();
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const UnicodeBlocks::Block& block = blocks[index];
        std::vector<char32_t> shown;
        UnicodeBlocks::forEachCharacter(block, [&](char32_t codePoint) {
            if (!covers || covers(codePoint)) {
                shown.push_back(codePoint);
            }
        });
        if (shown.empty()) {
            continue;
        }
        // The block's own sign where it can be drawn, else its first key.
        const bool drawsSign = std::binary_search(shown.begin(), shown.end(), block.representative);
        std::string title;
        NSString::appendCodePoint(drawsSign ? block.representative : shown.front(), title);
        titles->push_back(std::move(title));
        blocks_.push_back(index);
        // Spare capacity is dropped because each section is kept for the rest of the program.
        shown.shrink_to_fit();
        sections->push_back(std::move(shown));
    }
    sections_ = std::move(sections);
    titles_ = std::move(titles);
}

std::string KeyboardBlocks::nameOf(long section) {
    find();
    // Negative or past-the-end sections give an empty name.
    if (section < 0 || static_cast<std::size_t>(section) >= blocks_.size()) {
        return {};
    }
    return UnicodeBlockNames::localized(blocks_[static_cast<std::size_t>(section)]);
}

std::optional<NSIndexPath> KeyboardBlocks::indexPathOf(char32_t codePoint) {
    find();
    const auto block = UnicodeBlocks::indexOf(codePoint);
    if (!block) {
        return std::nullopt;
    }
    // blocks_ is ascending because blocks are visited in index order; a block left out for having
    // no drawable character gives none.
    const auto section = std::lower_bound(blocks_.begin(), blocks_.end(), *block);
    if (section == blocks_.end() || *section != *block) {
        return std::nullopt;
    }
    const auto sectionIndex = static_cast<std::size_t>(section - blocks_.begin());
    const std::vector<char32_t>& keys = (*sections_)[sectionIndex];
    // A character of a kept block can itself be undrawable and so have no key.
    const auto key = std::lower_bound(keys.begin(), keys.end(), codePoint);
    if (key == keys.end() || *key != codePoint) {
        return std::nullopt;
    }
    // If only blocks 0 and 3 were kept and the character is the fifth key of block 3, this gives
    // section 1, item 4.
    return NSIndexPath{static_cast<long>(sectionIndex), static_cast<long>(key - keys.begin())};
}
