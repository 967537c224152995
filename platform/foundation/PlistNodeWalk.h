#pragma once

// Walks a tree that libplist built (a plist_t, passed as void* so that this header needs
// none of libplist's) with a stack of its own: libplist's own walks, plist_free among
// them, recurse once per level and exhaust the stack on a tree deep enough. The text and
// binary scans (PlistNesting, BinaryPlistNesting) keep such a tree from being built; this
// is the check of what was built, and the way to get rid of it, should one ever be.
class PlistNodeWalk {
public:
    // Whether arrays and dictionaries nest deeper than limit levels in the tree (the root
    // at level 1).
    static bool isDeeperThan(void* root, int limit);
    // Frees the tree from its leaves up, so that no call into libplist frees more than one
    // level.
    static void free(void* root);
};
