#pragma once

#include "host/KeyboardViewController.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"

// The keyboard a session made, for tests that look at its parts; the program itself reaches
// it only through KeyboardCommands and KeyboardQuery.
inline MyKeyboardViewController* sessionKeyboard(const HostSession& session) {
    KeyboardViewController* host = session.controller();
    return host ? host->keyboard().get() : nullptr;
}
