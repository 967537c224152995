// Reads the bytes as the bundle's punctuation resource and builds the catalogue from it.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "foundation/NSBundle.h"
#include "keyboard/StoredCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession::clearFolder();
    FuzzSession::writeFile("Punctuation.plist", data, size);
    const NSBundle bundle(FuzzSession::folder());
    const auto section = StoredCatalogue::punctuationSection(bundle);
    const CatalogueContents contents = StoredCatalogue::build(section);
    if (contents.masterCharacterArray.empty() || contents.sectionTitlesArray.empty()) {
        __builtin_trap();
    }
    return 0;
}
