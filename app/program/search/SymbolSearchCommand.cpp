/*
 * Runs --search through a SymbolSearchFinder built from the request, and picks the index file the
 * program reads. A finder error ends the run with kIndexUnreadable before any result line is
 * printed. A cut query is only warned about, and an empty result list answers kNothingFound.
 */
#include "program/search/SymbolSearchCommand.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "foundation/NSBundle.h"
#include "program/search/SymbolSearchFinder.h"

int SymbolSearchCommand::run(const Request& request, std::ostream& out, std::ostream& errors) {
    SymbolSearchFinder finder({request.indexPath,
                               SearchLanguages::fromEnvironment(request.environment),
                               request.preferred, request.canDraw, request.limit});
    finder.setPersonal(request.personal);
    const std::vector<SymbolSearch::Result> results = finder.results(request.words);
    if (!finder.error().empty()) {
        errors << "glyphboard: " << finder.error() << "\n";
        return kIndexUnreadable;
    }
    if (finder.queryCut()) {
        errors << SymbolSearchFinder::queryCutLine() << "\n";
    }
    for (const SymbolSearch::Result& result : results) {
        // Tab-separated, so that a script can split the text, its code points and its name.
        out << result.text << '\t' << result.codePoints << '\t' << result.name << '\n';
    }
    return results.empty() ? kNothingFound : 0;
}

std::string SymbolSearchCommand::indexPath() {
    const std::string resources = NSBundle::mainBundle().resourcePath();
    // The source tree's resources have no index: the build writes it into its own tree. An
    // installed program reads its own resources' index, and no other.
    std::error_code error;
    // With an error code, equivalent does not throw for a missing path and answers false, so the
    // installed resources' index is used.
    if (std::filesystem::equivalent(resources, GLYPHBOARD_SOURCE_RESOURCES, error)) {
        return GLYPHBOARD_BUILT_RESOURCES "/SymbolSearch.index";
    }
    return resources + "/SymbolSearch.index";
}
