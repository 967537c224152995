/*
 * Points the standard store at a path and checks that it can be used there, and at the end writes
 * its pending changes to disk.
 */
#include "ProgramStore.h"

#include <iostream>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSUserDefaults.h"

bool ProgramStore::open(const std::string& path) {
    // The path must be set before the standard store is fetched, since its unusableReason refers
    // to that path.
    NSUserDefaults::setStandardUserDefaultsPath(path);
    const NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    if (const auto& reason = store.unusableReason()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot keep the store in %1: %2"),
                                          {ErrorText::quoted(store.path()), *reason})
                  << "\n";
        return false;
    }
    return true;
}

bool ProgramStore::save() {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    // synchronize hands the changes over first; only flush decides the answer.
    store.synchronize();
    return store.flush();
}
