#pragma once

#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/host/KeyboardViewController.h"
#include "program/session/HostSession.h"

// The keyboard a session made, for tests that look at its parts; the program itself reaches
// it only through KeyboardCommands and KeyboardQuery.
inline MyKeyboardViewController* sessionKeyboard(const HostSession& session) {
    KeyboardViewController* host = session.controller();
    return host ? host->keyboard().get() : nullptr;
}
