/*
 * Answers whether the session's keyboard loaded and, when it did not, names the main bundle's
 * resource folder on stderr.
 */
#include "LoadedKeyboard.h"

#include <iostream>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "keyboard/KeyboardQuery.h"
#include "program/session/HostSession.h"

bool LoadedKeyboard::check(const HostSession& session) {
    // A session with no keyboard query counts as not loaded.
    const KeyboardQuery* keyboard = session.keyboardQuery();
    if (keyboard && keyboard->isLoaded()) {
        return true;
    }
    std::cerr << "glyphboard: "
              << Localization::format(
                     tr("the keyboard could not be loaded from the resources in %1"),
                     {ErrorText::quoted(NSBundle::mainBundle().resourcePath())})
              << "\n";
    return false;
}
