#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// Unicode's blocks in code point order, from tables written at build time from ICU
// (tools/unicodetables), so that browsing them pages in none of ICU. Only the characters a
// person can pick count: assigned, and neither controls, surrogates, private use nor those
// that show nothing (joiners, variation selectors, tags); some blocks have none.
class UnicodeBlocks {
public:
    // Browsable characters, first and last included.
    struct Range {
        char32_t first;
        char32_t last;
    };
    struct Block {
        char32_t first;
        char32_t last;
        // What stands for the block in the index strip: its first letter, else its first
        // symbol, number or punctuation, else its first browsable character, else its first.
        char32_t representative;
        // ICU's long name with spaces: "Box Drawing", "Latin 1 Supplement".
        std::string_view name;
    };

    static std::span<const Block> all();
    // The place in all() of the block that holds the code point; none outside them.
    static std::optional<std::size_t> indexOf(char32_t codePoint);
    static bool browsable(char32_t codePoint);

    // Calls visit with each browsable character of the block, in order.
    template <typename Visit>
    static void forEachCharacter(const Block& block, Visit&& visit) {
        for (const Range& range : rangesOf(block)) {
            const char32_t from = range.first < block.first ? block.first : range.first;
            const char32_t to = range.last > block.last ? block.last : range.last;
            for (char32_t codePoint = from; codePoint <= to; ++codePoint) {
                visit(codePoint);
            }
        }
    }

private:
    // The browsable ranges that meet the block.
    static std::span<const Range> rangesOf(const Block& block);
};
