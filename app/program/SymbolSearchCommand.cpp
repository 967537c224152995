/*
 * Prints the symbols an index search finds for the request's words, one tab-separated line each
 * (text, code points, name), and picks which index file a run reads. Returns 0 with results,
 * kNothingFound with none, and kIndexUnreadable when the index can't be opened or turns out
 * damaged.
 */
#include "program/SymbolSearchCommand.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "foundation/ErrorText.h"
#include "foundation/NSBundle.h"

int SymbolSearchCommand::run(const Request& request, std::ostream& out, std::ostream& errors) {
    std::string error;
    const auto index = SearchIndexFile::open(request.indexPath, error);
    if (!index) {
        errors << "glyphboard: cannot read the search index "
               << ErrorText::quoted(request.indexPath) << ": " << error << "\n";
        return kIndexUnreadable;
    }
    // An index can open and still prove damaged while it is read, so the search runs inside the
    // catch and reports that the same way.
    try {
        SymbolSearch search(index, SearchLanguages::fromEnvironment(request.environment));
        search.setPreferred(request.preferred);
        search.setPersonal(request.personal);
        const auto results = search.find(request.words, request.limit, request.canDraw);
        for (const SymbolSearch::Result& result : results) {
            out << result.text << '\t' << result.codePoints << '\t' << result.name << '\n';
        }
        return results.empty() ? kNothingFound : 0;
    } catch (const SearchIndexDamage& damage) {
        errors << "glyphboard: cannot read the search index "
               << ErrorText::quoted(request.indexPath) << ": " << damage.what() << "\n";
        return kIndexUnreadable;
    }
}

std::string SymbolSearchCommand::indexPath() {
    const std::string resources = NSBundle::mainBundle().resourcePath();
    // The source tree's resources have no index: the build writes it into its own tree. An
    // installed program reads its own resources' index, and no other.
    std::error_code error;
    // equivalent compares the paths as files, so other spellings of the same folder match. On an
    // error it returns false, and the installed resources' path is used.
    if (std::filesystem::equivalent(resources, GLYPHBOARD_SOURCE_RESOURCES, error)) {
        return GLYPHBOARD_BUILT_RESOURCES "/SymbolSearch.index";
    }
    return resources + "/SymbolSearch.index";
}
