#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "foundation/CGGeometry.h"
#include "uikit/UITouchDriver.h"

class HostSession;

// A seeded generator of what a restless person and the system do to the keyboard: taps,
// holds and drags with waits between their steps, cancelled touches, the computer's keys
// that move and press the keyboard's focus (Tab, the arrows, Return, the menu key, Escape),
// the keyboard shown,
// hidden and restarted, new sizes and appearances and pasteboard texts. Everything goes
// through the touch driver and the session on the virtual clock, so a seed replays a run
// exactly.
class KeyboardMonkey {
public:
    KeyboardMonkey(HostSession& session, std::uint64_t seed);

    // Does one thing and answers what, for a failure's message.
    std::string step();

    // What is wrong with the keyboard's state now, or none: the field is valid UTF-8, the
    // recently used list holds at most 100 distinct non-empty strings, the favourites
    // distinct non-empty strings, the store holds the lists that memory holds (and so does
    // the store's file when checkFile is set), and the mode is one of the four. A list is
    // written when the change is complete (a dropped key, once it has landed), so a store
    // behind memory gets a second of quiet to catch up before it counts.
    std::optional<std::string> violation(bool checkFile);

private:
    // Somewhere worth touching: a visible key, a named key, or anywhere in the window.
    CGPoint target();
    CGPoint anywhere();
    double uniform(double low, double high);
    std::size_t below(std::size_t count);
    std::string pasteboardText();
    // Presses one of the computer's keys that the keyboard's focus follows.
    std::string pressComputerKey();
    std::optional<std::string> listsViolation() const;
    std::optional<std::string> storeViolation(bool checkFile) const;

    HostSession& session_;
    std::mt19937_64 random_;
    UITouchDriver finger_;
};
