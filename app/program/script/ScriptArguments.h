#pragma once

#include <string>

class UICollectionView;

// Reads the numbers of a script line; anything else is a bad line (ScriptFailure).
class ScriptArguments {
public:
    // A finite number, for points.
    static double number(const std::string& text, const char* name);
    // A number of seconds from 0 to 86400 (one day).
    static double seconds(const std::string& text, const char* name);
    // A whole number, zero or more: a section or an item.
    static long index(const std::string& text, const char* name);
    // A whole number, one or more: which of several equal keys.
    static long ordinal(const std::string& text, const char* name);
    // The grid has the item (as it counts its sections and items now).
    static void expectItem(UICollectionView& grid, long section, long item);
};
