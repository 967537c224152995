/*
 * Checks the depth of, and frees, a libplist tree with stacks kept on the heap, so neither walk
 * recurses once per level. isDeeperThan pops pairs of node and level, pushing each container's
 * children one level lower. free keeps a path from the root down to a node with a deeper child,
 * and each turn removes one childless child from the node on top, so each removal frees one level.
 * The root is freed last, once it has no children.
 */
#include "foundation/PlistNodeWalk.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool isContainer(plist_t node) {
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

// A child of the node (an array's last, a dictionary's first, with its key); none for a
// leaf or an empty container.
plist_t firstChild(plist_t node, char** key) {
    *key = nullptr;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        const std::uint32_t count = plist_array_get_size(node);
        return count > 0 ? plist_array_get_item(node, count - 1) : nullptr;
    }
    if (plist_get_node_type(node) != PLIST_DICT) {
        return nullptr;
    }
    // The key the iterator yields belongs to the caller, who frees it with std::free, in free()
    // only after plist_dict_remove_item has used it.
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    plist_t child = nullptr;
    plist_dict_next_item(node, iterator, key, &child);
    std::free(iterator);
    return child;
}

// Frees the child firstChild() gave, which holds no children of its own.
void removeFirstChild(plist_t node, char* key) {
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        plist_array_remove_item(node, plist_array_get_size(node) - 1);
    } else {
        plist_dict_remove_item(node, key);
    }
}

}  // namespace

bool PlistNodeWalk::isDeeperThan(void* root, int limit) {
    std::vector<std::pair<plist_t, int>> pending{{static_cast<plist_t>(root), 1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (!isContainer(node)) {
            continue;
        }
        // Only containers are checked, so leaves never count. With limit 2, a dictionary holding
        // an array holding an empty array returns true at the inner array, level 3, while a string
        // at level 3 does not.
        if (level > limit) {
            return true;
        }
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            const std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i) {
                pending.emplace_back(plist_array_get_item(node, i), level + 1);
            }
            continue;
        }
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        while (true) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            std::free(key);
            if (!child) {
                break;
            }
            pending.emplace_back(child, level + 1);
        }
        std::free(iterator);
    }
    return false;
}

void PlistNodeWalk::free(void* root) {
    if (!root) {
        return;
    }
    std::vector<plist_t> path{static_cast<plist_t>(root)};
    while (!path.empty()) {
        plist_t node = path.back();
        char* key = nullptr;
        plist_t child = firstChild(node, &key);
        // No child means a leaf or a now-empty container. Unless it is the root, it stays in its
        // parent, which finds it again next turn as a childless child and removes it.
        if (!child) {
            std::free(key);
            path.pop_back();
            if (path.empty()) {
                plist_free(node);
            }
            continue;
        }
        char* grandchildKey = nullptr;
        const bool hasGrandchild = firstChild(child, &grandchildKey) != nullptr;
        std::free(grandchildKey);
        if (hasGrandchild) {
            std::free(key);
            path.push_back(child);
            continue;
        }
        removeFirstChild(node, key);
        std::free(key);
    }
}
