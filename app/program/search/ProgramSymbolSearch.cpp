#include "program/search/ProgramSymbolSearch.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "drawing/TextMeasurer.h"
#include "foundation/Localization.h"
#include "keyboard/CharacterCatalogue.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/KeyboardQuery.h"
#include "program/search/SymbolSearchCommand.h"
#include "program/search/SymbolSearchFinder.h"
#include "program/session/HostSession.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIFont.h"
#include "unicodedata/SearchLanguages.h"

// Every symbol of the catalogue's fixed sections, whose sizes the keyboard asks first, and
// the index strip's titles: whether each can be drawn is found with them.
std::vector<std::string> ProgramSymbolSearch::catalogueSymbols() {
    std::vector<std::string> symbols;
    for (const CharacterCatalogue::Section& section : CharacterCatalogue::fixedSections()) {
        symbols.insert(symbols.end(), section.begin(), section.end());
    }
    const auto& titles = CharacterCatalogue::sectionTitles();
    symbols.insert(symbols.end(), titles.begin(), titles.end());
    return symbols;
}

// Prints the symbols that the words find, which the installed fonts can draw, with the
// keyboard's own keys first among equals. No window opens, and the fonts are read only to
// ask which symbols they draw.
int ProgramSymbolSearch::runCommand(const ProgramOptions& options) {
    installDrawingBackEnd();
    const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
    SymbolSearchCommand::Request request;
    request.words = *options.search;
    request.limit = options.limit.value_or(SymbolSearchCommand::kDefaultLimit);
    request.preferred = catalogueSymbols();
    request.canDraw = [&font](const std::string& text) {
        return TextMeasurer::installed().canDraw(text, font);
    };
    request.environment = [](const char* variable) { return std::getenv(variable); };
    request.indexPath = SymbolSearchCommand::indexPath();
    return SymbolSearchCommand::run(request, std::cout, std::cerr);
}

// The keyboard's search finds over the program's index, with the keyboard's keys and then
// the person's recently used and favourites first among equals. An index that cannot be read
// is told once; the keyboard then finds nothing. The finder is answered for the keys' spoken
// names too.
std::shared_ptr<SymbolSearchFinder> ProgramSymbolSearch::giveKeyboard(
    const std::shared_ptr<HostSession>& session) {
    constexpr std::size_t kMostFoundKeys = 200;
    const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
    auto finder = std::make_shared<SymbolSearchFinder>(SymbolSearchFinder::Options{
        SymbolSearchCommand::indexPath(),
        SearchLanguages::fromEnvironment(
            [](const char* variable) { return std::getenv(variable); }),
        catalogueSymbols(),
        [font](const std::string& text) { return TextMeasurer::installed().canDraw(text, font); },
        kMostFoundKeys});
    // The session owns the keyboard, which owns its finder.
    std::weak_ptr<HostSession> weakSession = session;
    session->setSearchFinder([finder, weakSession, told = false,
                              toldCut = false](const std::string& query) mutable {
        const auto owner = weakSession.lock();
        if (const KeyboardQuery* keyboard = owner ? owner->keyboardQuery() : nullptr) {
            std::vector<std::string> personal = keyboard->recents();
            const std::vector<std::string>& favorites = keyboard->favorites();
            personal.insert(personal.end(), favorites.begin(), favorites.end());
            finder->setPersonal(std::move(personal));
        }
        std::vector<std::string> texts = finder->texts(query);
        if (!finder->error().empty() && !told) {
            told = true;
            std::cerr << "glyphboard: "
                      << Localization::format(tr("the search finds nothing: %1"), {finder->error()})
                      << "\n";
        }
        // Once a run: every key typed past the bounds would repeat it.
        if (finder->queryCut() && !toldCut) {
            toldCut = true;
            std::cerr << SymbolSearchFinder::queryCutLine() << "\n";
        }
        return texts;
    });
    session->setDetailsDescriber([finder, told = false](const std::string& text) mutable {
        SymbolDetails details = finder->details(text);
        if (!finder->error().empty() && !told) {
            told = true;
            std::cerr << "glyphboard: "
                      << Localization::format(tr("the details show Unicode names only: %1"),
                                              {finder->error()})
                      << "\n";
        }
        return details;
    });
    return finder;
}

// A key's short name in the person's language, as the search names the symbol itself.
KeySpokenName::ShortName ProgramSymbolSearch::spokenShortName(
    const std::shared_ptr<SymbolSearchFinder>& finder) {
    return [finder](const std::string& text) -> std::optional<std::string> {
        for (const SymbolSearch::Result& result : finder->results(text)) {
            if (result.rank == SymbolSearch::Rank::ExactName) {
                return result.name;
            }
        }
        return std::nullopt;
    };
}
