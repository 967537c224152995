/*
 * Loads shared objects found relative to the running program. besideProgram resolves
 * /proc/self/exe to the program's folder, and entry joins the path to it and hands over to
 * entryAt. entryAt loads the module and looks up the symbol, filling whyNot on each failure.
 */
#include "foundation/ProgramModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string ProgramModule::besideProgram(const std::string& pathFromProgram, std::string& whyNot) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        whyNot = "cannot find the program's folder: " + error.message();
        return {};
    }
    // lexically_normal folds the "..": with the program at /usr/bin/glyphboard,
    // "../libexec/glyphboard/m.so" becomes "/usr/libexec/glyphboard/m.so".
    return (program.parent_path() / pathFromProgram).lexically_normal().string();
}

void* ProgramModule::entry(const std::string& pathFromProgram, const char* symbol,
                           std::string& whyNot) {
    const std::string path = besideProgram(pathFromProgram, whyNot);
    return path.empty() ? nullptr : entryAt(path, symbol, whyNot);
}

void* ProgramModule::entryAt(const std::string& path, const char* symbol, std::string& whyNot) {
    // Kept loaded: what a module registers (GObject types, say) cannot be unloaded.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // RTLD_NOW binds every symbol at load, so a module missing one fails here with dlerror's
    // reason rather than later.
    if (module == nullptr) {
        const char* reason = ::dlerror();
        whyNot = reason != nullptr ? reason : "cannot load " + path;
        return nullptr;
    }
    void* entry = ::dlsym(module, symbol);
    if (entry == nullptr) {
        whyNot = path + " has no " + symbol;
    }
    return entry;
}
