/*
 * Serves the generated block table and browsable-range table. blocks() copies each block row once
 * into a static array, and indexOf, browsable and rangesOf find entries by binary search. Both
 * tables must therefore be sorted by first code point, with no overlaps.
 */
#include "unicodedata/UnicodeBlocks.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using CodePointRange = UnicodeBlocks::Range;

struct UnicodeBlockRow {
    char32_t first;
    char32_t last;
    char32_t representative;
    const char* name;
};

#include "UnicodeBlockTables.inc"

constexpr std::size_t kBlockCount = std::size(kBlocks);

// The names' lengths are found once, so that a block's name is a view without a strlen.
const std::array<UnicodeBlocks::Block, kBlockCount>& blocks() {
    // A function-local static, so the table is built once, on the first call.
    static const auto table = [] {
        std::array<UnicodeBlocks::Block, kBlockCount> made{};
        for (std::size_t i = 0; i < kBlockCount; ++i) {
            made[i] = {kBlocks[i].first, kBlocks[i].last, kBlocks[i].representative,
                       kBlocks[i].name};
        }
        return made;
    }();
    return table;
}

}  // namespace

std::span<const UnicodeBlocks::Block> UnicodeBlocks::all() {
    return blocks();
}

std::optional<std::size_t> UnicodeBlocks::indexOf(char32_t codePoint) {
    const auto& table = blocks();
    // upper_bound picks the first block that starts after the code point, so the block before it
    // is the only candidate. With blocks from U+0000 to U+007F and from U+0080, U+0041 lands
    // before the second and answers index 0. Before the first block, or in a gap between blocks,
    // there is none.
    const auto after =
        std::upper_bound(table.begin(), table.end(), codePoint,
                         [](char32_t value, const Block& block) { return value < block.first; });
    if (after == table.begin() || codePoint > std::prev(after)->last) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::distance(table.begin(), after) - 1);
}

bool UnicodeBlocks::browsable(char32_t codePoint) {
    const auto after = std::upper_bound(
        std::begin(kBrowsable), std::end(kBrowsable), codePoint,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != std::begin(kBrowsable) && codePoint <= std::prev(after)->last;
}

std::span<const UnicodeBlocks::Range> UnicodeBlocks::rangesOf(const Block& block) {
    const std::span<const Range> all(kBrowsable);
    // A range that starts before the block but reaches into it is included; forEachCharacter
    // clamps it to the block.
    const auto begin =
        std::lower_bound(all.begin(), all.end(), block.first,
                         [](const Range& range, char32_t value) { return range.last < value; });
    const auto end =
        std::upper_bound(begin, all.end(), block.last,
                         [](char32_t value, const Range& range) { return value < range.first; });
    return {begin, end};
}
