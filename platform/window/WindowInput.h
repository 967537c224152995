#pragma once

#include <functional>
#include <string>

#include "foundation/CGGeometry.h"
#include "window/TextEditingKey.h"

// What a window host tells the program of the window and the person's input, besides the
// shortcuts it was given: one handler for each kind of event, any of them empty. The host
// calls them on the main thread, from its frame loop.
struct WindowInput {
    // What the pointer does besides being a finger, for feedback such as tooltips: it moved
    // with no button down, a button (or a finger) went down, the secondary button went down
    // (told after Pressed; it asks what the thing under the pointer is), the first button
    // went up (or a finger lifted; the desktop window tells it, for timing what a click
    // typed), or it left the window (or the window lost the focus). Points are in window
    // coordinates; Released and Left have none.
    enum class PointerActivity { Hovered, Pressed, SecondaryPressed, Released, Left };

    // The UIWindow took a new size from the window system (a panel that the compositor
    // sized); told at once when it took one while the host was made. A desktop window
    // keeps the UIWindow's size and zooms it instead.
    std::function<void(CGSize size)> resized{};
    std::function<void(PointerActivity activity, CGPoint point)> pointer{};
    // The text that the computer's keyboard types (after its input method), and the keys
    // that edit it, pressed without Ctrl, Alt or the logo key. A panel takes text only while
    // it holds a borrowed focus (WindowFocusLoan).
    std::function<void(const std::string& text)> text{};
    std::function<void(TextEditingKey key)> editingKey{};
};
