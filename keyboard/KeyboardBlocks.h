#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSIndexPath.h"
#include "keyboard/KeyboardGridContent.h"

// Unicode's blocks as the grid browses them: a section a block, in code point order, holding
// the block's characters that the fonts can draw, and a title a section for the index strip
// (the character that stands for the block). A block none of whose characters can be drawn
// is left out. Found the first time they are asked for, so that a keyboard that never
// browses pays nothing, and kept: the fonts do not change while the program runs.
class KeyboardBlocks {
public:
    using Coverage = std::function<bool(char32_t codePoint)>;
    // Asked once, when the blocks are first found.
    using CoverageSource = std::function<Coverage()>;
    using Titles = std::shared_ptr<const std::vector<std::string>>;

    explicit KeyboardBlocks(CoverageSource coverage) : coverage_(std::move(coverage)) {}

    bool found() const { return sections_ != nullptr; }
    const std::shared_ptr<const KeyboardGridContent::CharacterSections>& sections();
    // One title a section, in the sections' order.
    const Titles& titles();

    // The name of the section's block in the person's language where there is one, else
    // Unicode's; empty outside the sections.
    std::string nameOf(long section);
    // The key showing the character; none where no key does.
    std::optional<NSIndexPath> indexPathOf(char32_t codePoint);

private:
    void find();

    CoverageSource coverage_;
    std::shared_ptr<const KeyboardGridContent::CharacterSections> sections_;
    Titles titles_;
    // Each section's place among UnicodeBlocks::all().
    std::vector<std::size_t> blocks_;
};
