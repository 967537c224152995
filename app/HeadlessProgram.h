#pragma once

#include <fstream>
#include <memory>

#include "TemporaryStore.h"
#include "program/options/ProgramOptions.h"

class HostSession;

// The program headless, running a script on the virtual clock, as one object. Its parts are
// members declared in the order they live: the script, the store (the one given, or a
// temporary one that goes with the run) and the session with its keyboard. A start that
// cannot go on has said why on stderr and answers kCannotStart.
class HeadlessProgram {
public:
    static constexpr int kCannotStart = 1;
    // The script ran, but the store could not be saved; the reason was told on stderr.
    static constexpr int kStoreNotSaved = 4;

    // Runs the script; answers its status, or kStoreNotSaved where it ran well but the store
    // could not be saved.
    static int run(const ProgramOptions& options);

    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

private:
    struct CannotStart {};

    explicit HeadlessProgram(const ProgramOptions& options);
    void openScript();
    void openStore();
    std::shared_ptr<HostSession> startSession();
    int runScript();

    const ProgramOptions& options_;
    std::ifstream file_;
    TemporaryStore temporary_;
    std::shared_ptr<HostSession> session_;
};
