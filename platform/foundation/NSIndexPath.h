#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

// One item of a sectioned list. Where an index path may be absent, code holds a
// std::optional<NSIndexPath>.
struct NSIndexPath {
    long section = 0;
    long item = 0;

    static NSIndexPath indexPathForItemInSection(long item, long section) {
        return {section, item};
    }
    long row() const { return item; }

    bool operator==(const NSIndexPath&) const = default;
    auto operator<=>(const NSIndexPath&) const = default;  // section first, then item
};

using NSIndexPathOrNone = std::optional<NSIndexPath>;

template <>
struct std::hash<NSIndexPath> {
    std::size_t operator()(const NSIndexPath& path) const noexcept {
        return std::hash<long>()(path.section) * 1000003u ^ std::hash<long>()(path.item);
    }
};
