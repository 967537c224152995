#include "program/SymbolDescribeCommand.h"

#include <optional>
#include <ostream>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/SymbolDetails.h"

namespace {

using Values = std::vector<std::string>;
using CodePoint = SymbolDetails::CodePoint;

std::string joined(const Values& parts, const char* separator) {
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : separator) + part;
    }
    return line;
}

// A fact about each code point, after its label: "U+2248 Math Symbol".
template <class Fact>
Values eachCodePoint(const SymbolDetails& details, Fact fact) {
    Values values;
    for (const CodePoint& codePoint : details.codePoints()) {
        if (std::optional<std::string> value = fact(codePoint)) {
            values.push_back(codePoint.label + " " + *value);
        }
    }
    return values;
}

// "Canonical U+0065 U+0301 é": the kind, the code points of the mapping and its text.
std::optional<std::string> decomposition(const CodePoint& codePoint) {
    if (!codePoint.decomposition) {
        return std::nullopt;
    }
    return codePoint.decomposition->kind + " " +
           SymbolDescription(codePoint.decomposition->text).labelLine() + " " +
           codePoint.decomposition->text;
}

// One row a field: its name and its values, each a line; a field of the whole symbol has one
// value, even an empty one, and a field of the code points one for each that has it.
struct Field {
    const char* name;
    Values (*values)(const SymbolDetails& details);
};

constexpr Field kFields[] = {
    {"Name", [](const SymbolDetails& d) { return Values{d.name()}; }},
    {"Code points", [](const SymbolDetails& d) { return Values{d.labelLine()}; }},
    {"Category",
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.category); });
     }},
    {"Block",
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.block); });
     }},
    {"Script",
     [](const SymbolDetails& d) {
         return eachCodePoint(d, [](const CodePoint& c) { return std::optional(c.script); });
     }},
    {"Decomposition", [](const SymbolDetails& d) { return eachCodePoint(d, &decomposition); }},
    {"Keywords", [](const SymbolDetails& d) { return Values{joined(d.keywords(), ", ")}; }},
    {"Related", [](const SymbolDetails& d) { return Values{joined(d.related(), " ")}; }},
};

}  // namespace

std::vector<std::string> SymbolDescribeCommand::fieldLines(const SymbolDetails& details) {
    std::vector<std::string> lines;
    for (const Field& field : kFields) {
        for (const std::string& value : field.values(details)) {
            lines.push_back(std::string(field.name) + ":" + (value.empty() ? "" : " " + value));
        }
    }
    return lines;
}

int SymbolDescribeCommand::run(const Request& request, std::ostream& out, std::ostream& errors) {
    for (const std::string& line : SymbolDescription(request.text).lines()) {
        out << line << "\n";
    }
    const std::vector<std::string> languages =
        SearchLanguages::fromEnvironment(request.environment);
    std::string why;
    std::optional<SymbolDetails> details;
    try {
        if (auto index = SearchIndexFile::open(request.indexPath, why)) {
            details.emplace(request.text, std::move(index), languages);
        }
    } catch (const SearchIndexDamage& damage) {
        why = damage.what();
    }
    int status = 0;
    if (!details) {
        // What the character database tells is printed all the same.
        errors << "glyphboard: "
               << Localization::format(tr("cannot read the search index %1: %2"),
                                       {ErrorText::quoted(request.indexPath), why})
               << "\n";
        details.emplace(request.text, nullptr, languages);
        status = kIndexUnreadable;
    }
    for (const std::string& line : fieldLines(*details)) {
        out << line << "\n";
    }
    return status;
}
