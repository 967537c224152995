/*
 * Turns a SymbolDetails into the rows of a details view, one for each row of a fixed table that
 * pairs a field with its label and a function that gives its values. Rows come out in the table's
 * order. A fact of the whole symbol is a single value with an empty label. A fact of each code
 * point is one value per code point, labelled like "U+00E9", and code points that lack the fact
 * are left out.
 */
#include "unicodedata/SymbolDetailsFields.h"

#include <optional>

#include "foundation/Localization.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/SymbolDetails.h"

namespace {

using Field = SymbolDetailsFields::Field;
using Value = SymbolDetailsFields::Value;
using Values = std::vector<Value>;
using CodePoint = SymbolDetails::CodePoint;

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string line;
    for (const std::string& part : parts) {
        // The separator goes between parts only, so no parts give an empty line and one part gives
        // that part alone.
        line += (line.empty() ? "" : separator) + part;
    }
    return line;
}

Values whole(std::string text) {
    // The empty label marks a value that belongs to the whole symbol rather than to one code
    // point.
    return {Value{{}, std::move(text)}};
}

// A fact about each code point that has it.
template <class Fact>
Values eachCodePoint(const SymbolDetails& details, Fact fact) {
    Values values;
    for (const CodePoint& codePoint : details.codePoints()) {
        // A fact returns nullopt to leave a code point out; category, block and script always give
        // a value, so only a decomposition can be missing.
        if (std::optional<std::string> text = fact(codePoint)) {
            values.push_back({codePoint.label, std::move(*text)});
        }
    }
    return values;
}

// "Canonical U+0065 U+0301 é": the kind, the code points of the mapping and its text.
std::optional<std::string> decomposition(const CodePoint& codePoint) {
    if (!codePoint.decomposition) {
        return std::nullopt;
    }
    // For "é" this gives "Canonical U+0065 U+0301 é", the labels coming from a SymbolDescription
    // of the mapping's text.
    return codePoint.decomposition->kind + " " +
           SymbolDescription(codePoint.decomposition->text).labelLine() + " " +
           codePoint.decomposition->text;
}

struct FieldRow {
    Field field;
    const char* name;
    Values (*values)(const SymbolDetails& details);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr FieldRow kFields[] = {
    {Field::Name, trNoop("Name"), [](const SymbolDetails& d) { return whole(d.name()); }},
    {Field::CodePoints, trNoop("Code points"),
     [](const SymbolDetails& d) { return whole(d.labelLine()); }},
    {Field::Category, trNoop("Category"),
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.category); });
     }},
    {Field::Block, trNoop("Block"),
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.block); });
     }},
    {Field::Script, trNoop("Script"),
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.script); });
     }},
    {Field::Decomposition, trNoop("Decomposition"),
     [](const SymbolDetails& d) { return eachCodePoint(d, &decomposition); }},
    {Field::Keywords, trNoop("Keywords"),
     [](const SymbolDetails& d) { return whole(joined(d.keywords(), ", ")); }},
    {Field::Related, trNoop("Related"),
     [](const SymbolDetails& d) { return whole(joined(d.related(), " ")); }},
};

}  // namespace

std::vector<SymbolDetailsFields::Row> SymbolDetailsFields::of(const SymbolDetails& details) {
    std::vector<Row> rows;
    for (const FieldRow& row : kFields) {
        // Values are worked out afresh on each call, from the details as they are then.
        rows.push_back({row.field, row.name, row.values(details)});
    }
    return rows;
}
