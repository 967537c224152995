/*
 * Maps keyboard appearances to their command-line names through one table, kRows. The table's
 * order is both the order that names() lists and the round that next() walks, so the three
 * functions always agree on the same rows.
 */
#include "program/options/KeyboardAppearanceName.h"

#include <algorithm>
#include <iterator>

namespace {

struct Row {
    const char* name;
    UIKeyboardAppearance appearance;
};

// Order matters here: names() lists the rows in this order, and next() cycles through them in it.
constexpr Row kRows[] = {
    {"default", UIKeyboardAppearanceDefault},
    {"light", UIKeyboardAppearanceLight},
    {"dark", UIKeyboardAppearanceDark},
};

}  // namespace

const std::vector<std::string>& KeyboardAppearanceName::names() {
    // Built once on the first call and shared afterwards, so every caller gets the same vector.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const Row& row : kRows) {
            names.emplace_back(row.name);
        }
        return names;
    }();
    return kNames;
}

std::optional<UIKeyboardAppearance> KeyboardAppearanceName::named(const std::string& name) {
    for (const Row& row : kRows) {
        if (name == row.name) {
            return row.appearance;
        }
    }
    return std::nullopt;
}

UIKeyboardAppearance KeyboardAppearanceName::next(UIKeyboardAppearance appearance) {
    const auto* found = std::find_if(std::begin(kRows), std::end(kRows),
                                     [&](const Row& row) { return row.appearance == appearance; });
    // An appearance not in the table starts the round again.
    if (found == std::end(kRows) || std::next(found) == std::end(kRows)) {
        // Dark, the last row, goes back to Default here, as any unlisted value does.
        return kRows[0].appearance;
    }
    return std::next(found)->appearance;
}
