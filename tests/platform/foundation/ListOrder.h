#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Lists for the tests of stores that several processes write: entries told apart by a
// prefix and a number, and whether a merged list kept one writer's order.

inline std::vector<std::string> numberedEntries(const std::string& prefix, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(prefix + std::to_string(i));
    }
    return list;
}

// Whether the list holds the part's entries in the part's order, whatever stands between.
inline bool holdsInOrder(const std::vector<std::string>& list,
                         const std::vector<std::string>& part) {
    auto next = list.begin();
    for (const std::string& entry : part) {
        next = std::find(next, list.end(), entry);
        if (next == list.end()) {
            return false;
        }
        ++next;
    }
    return true;
}
