#include "unicodedata/UnicodeDataModule.h"

#include "foundation/NSLog.h"
#include "foundation/ProgramModule.h"

// Defined where the character database is linked into the binary; the program leaves it out
// and loads the module.
extern "C" const UnicodeDataFunctions* glyphboard_linked_unicode_data() __attribute__((weak));

namespace {

// The table that the module's entry answers, if it is one of this build's.
const UnicodeDataFunctions* checked(void* entry, const std::string& path, std::string& whyNot) {
    if (entry == nullptr) {
        return nullptr;
    }
    const UnicodeDataFunctions* functions = reinterpret_cast<UnicodeDataEntry>(entry)();
    if (functions == nullptr || functions->size != sizeof(UnicodeDataFunctions)) {
        whyNot = path + " belongs to another build of the program";
        return nullptr;
    }
    return functions;
}

const UnicodeDataFunctions* findFunctions() {
    if (glyphboard_linked_unicode_data != nullptr) {
        return glyphboard_linked_unicode_data();
    }
    std::string whyNot;
    const std::string path = ProgramModule::besideProgram(kUnicodeDataModulePath, whyNot);
    const UnicodeDataFunctions* functions =
        path.empty() ? nullptr : UnicodeDataModule::load(path, whyNot);
    if (functions == nullptr) {
        NSLog(
            "The character database cannot be loaded, so symbols have no names and searches "
            "fold only ASCII letters: %@",
            {whyNot});
    }
    return functions;
}

}  // namespace

const UnicodeDataFunctions* UnicodeDataModule::functions() {
    static const UnicodeDataFunctions* const found = findFunctions();
    return found;
}

const UnicodeDataFunctions* UnicodeDataModule::load(const std::string& path, std::string& whyNot) {
    return checked(ProgramModule::entryAt(path, kUnicodeDataEntrySymbol, whyNot), path, whyNot);
}
