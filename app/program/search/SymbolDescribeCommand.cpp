/*
 * Prints a text's description for --describe: the character database's lines for each code point,
 * then the symbol's fields as "Name: value" lines. The fields come from SymbolDetails over the
 * search index. If the index cannot be opened, or throws SearchIndexDamage while the details are
 * built, they are built over no index instead. The reason then goes to the error stream and the
 * status is kIndexUnreadable, yet every line is still printed.
 */
#include "program/search/SymbolDescribeCommand.h"

#include <optional>
#include <ostream>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "unicodedata/SymbolDescription.h"
#include "unicodedata/SymbolDetails.h"
#include "unicodedata/SymbolDetailsFields.h"

std::vector<std::string> SymbolDescribeCommand::fieldLines(const SymbolDetails& details) {
    std::vector<std::string> lines;
    for (const SymbolDetailsFields::Row& row : SymbolDetailsFields::of(details)) {
        for (const SymbolDetailsFields::Value& value : row.values) {
            // A value with a code point is printed after it and a space; an empty text leaves a
            // bare "Name:" with no trailing space.
            const std::string text =
                value.codePoint.empty() ? value.text : value.codePoint + " " + value.text;
            lines.push_back(std::string(row.name) + ":" + (text.empty() ? "" : " " + text));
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
