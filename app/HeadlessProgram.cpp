/*
 * Sets up the main run loop and the screen scale, then builds the program, whose constructor opens
 * the script, the store and the session in that order. Any of these steps that fails reports on
 * stderr and throws CannotStart, which run turns into kCannotStart. runScript feeds the script to
 * a ScriptRunner, drops the session so that the keyboard stores what it keeps, and then saves the
 * store.
 */
#include "HeadlessProgram.h"

#include <iostream>
#include <string>

#include "LoadedKeyboard.h"
#include "ProgramStore.h"
#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSRunLoop.h"
#include "program/script/ScriptFile.h"
#include "program/script/ScriptRunner.h"
#include "program/search/ProgramSymbolSearch.h"
#include "program/session/HostSession.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

int HeadlessProgram::run(const ProgramOptions& options) {
    NSRunLoop::resetMainRunLoop();
    // Without --scale the headless screen draws at 2 pixels per point.
    UIScreen::mainScreen().setScale(options.scale.value_or(2));
    try {
        // The program lives only inside this try, so its temporary store's folder is removed only
        // after runScript has saved into it.
        HeadlessProgram program(options);
        return program.runScript();
    } catch (const CannotStart&) {
        return kCannotStart;
    }
}

HeadlessProgram::HeadlessProgram(const ProgramOptions& options) : options_(options) {
    openScript();
    openStore();
    session_ = startSession();
}

void HeadlessProgram::openScript() {
    // "-" means standard input: no file is opened, and runScript reads std::cin instead.
    if (options_.script == "-") {
        return;
    }
    std::string error;
    if (!ScriptFile::open(options_.script, file_, error)) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot read the script %1: %2"),
                                          {ErrorText::quoted(options_.script), error})
                  << "\n";
        throw CannotStart{};
    }
}

void HeadlessProgram::openStore() {
    // A temporary folder matters only when no store was given; temporary_ is already built here,
    // since members are constructed before the body runs.
    if (!options_.store && !temporary_.isValid()) {
        std::cerr << "glyphboard: " << tr("cannot make a temporary folder for the store") << "\n";
        throw CannotStart{};
    }
    // ProgramStore::open has already told why on stderr.
    if (!ProgramStore::open(options_.store.value_or(temporary_.storePath()))) {
        throw CannotStart{};
    }
}

std::shared_ptr<HostSession> HeadlessProgram::startSession() {
    auto session = std::make_shared<HostSession>(options_.keyboardSize(), options_.appearance);
    ProgramSymbolSearch::giveKeyboard(session);
    session->window()->makeKeyAndVisible();
    session->start();
    // check has already named the resource folder on stderr.
    if (!LoadedKeyboard::check(*session)) {
        throw CannotStart{};
    }
    return session;
}

int HeadlessProgram::runScript() {
    std::istream& script = options_.script == "-" ? std::cin : file_;
    ScriptRunner runner(*session_, std::cout, std::cerr,
                        options_.script == "-" ? "standard input" : options_.script);
    int status = runner.run(script);
    // The keyboard goes first, storing what it keeps until then; the store is saved while
    // a temporary one still has its folder.
    session_.reset();
    // Only a clean run is turned into kStoreNotSaved. A script status of 0 with a failed save
    // becomes 4; a status of 3 stays 3.
    if (!ProgramStore::save() && status == 0) {
        status = kStoreNotSaved;
    }
    return status;
}
