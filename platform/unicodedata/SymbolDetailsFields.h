#pragma once

#include <string>
#include <vector>

class SymbolDetails;

// What a symbol is (SymbolDetails) as the fields a person reads, in the order they are read:
// one row a field, with the values it has. A field of the whole symbol has one value, even an
// empty one; a field of its code points has one value for each code point that has it, with
// that code point's label, so that "U+1F44D U+1F3FD" tells the category of each.
class SymbolDetailsFields {
public:
    enum class Field {
        Name,
        CodePoints,
        Category,
        Block,
        Script,
        Decomposition,
        Keywords,
        Related
    };

    struct Value {
        // "U+2248" for a fact of one code point; empty for a fact of the whole symbol.
        std::string codePoint;
        std::string text;
    };
    struct Row {
        Field field;
        // The field's name in English, which tr() gives in the person's language.
        const char* name;
        std::vector<Value> values;
    };

    static std::vector<Row> of(const SymbolDetails& details);
};
