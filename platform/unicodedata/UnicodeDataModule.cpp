#include "unicodedata/UnicodeDataModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "foundation/NSLog.h"

// Defined where the character database is linked into the binary; the program leaves it out
// and loads the module.
extern "C" const UnicodeDataFunctions* glyphboard_linked_unicode_data() __attribute__((weak));

namespace {

const UnicodeDataFunctions* findFunctions() {
    if (glyphboard_linked_unicode_data != nullptr) {
        return glyphboard_linked_unicode_data();
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string whyNot;
    const UnicodeDataFunctions* functions = nullptr;
    if (error) {
        whyNot = "cannot find the program's folder: " + error.message();
    } else {
        functions = UnicodeDataModule::load(
            (program.parent_path() / kUnicodeDataModulePath).lexically_normal().string(), whyNot);
    }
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
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = ::dlerror();
        whyNot = reason != nullptr ? reason : "cannot load " + path;
        return nullptr;
    }
    void* entry = ::dlsym(module, kUnicodeDataEntrySymbol);
    const UnicodeDataFunctions* functions =
        entry != nullptr ? reinterpret_cast<UnicodeDataEntry>(entry)() : nullptr;
    if (functions == nullptr || functions->size != sizeof(UnicodeDataFunctions)) {
        whyNot = path + (entry == nullptr ? " has no " + std::string(kUnicodeDataEntrySymbol)
                                          : " belongs to another build of the program");
        ::dlclose(module);
        return nullptr;
    }
    // Kept for the process's life: the answers hold no pointers into it, but its functions
    // are called until the end.
    return functions;
}
