#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The atoms the X11 host names beyond those of the extended window manager hints, which
// xcb-ewmh interns itself. One row each in the table of X11Connection.cpp.
enum class X11Atom {
    WmProtocols,
    WmDeleteWindow,
    WmTakeFocus,
    WmChangeState,
    Utf8String,
    Clipboard,
    ClipboardManager,
    SaveTargets,
    Targets,
    Text,
    Timestamp,
    PlainUtf8,
    MotifWmHints,
    OwnSelection,
    OwnSaveTargets,
    Count,
};

// A connection to the X server named by DISPLAY, with what every part of the X11 host asks
// of it: the default screen, the atoms, the window manager hints' atoms, the extensions'
// event numbers and the pixel layout the frames are sent in.
class X11Connection {
public:
    // Throws std::runtime_error with one line when there is no X server to connect to, or
    // its screen does not hold 24-bit true colour in 32-bit pixels, the bitmaps' layout.
    explicit X11Connection(const char* displayName = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    int screenNumber() const { return screenNumber_; }
    xcb_window_t root() const { return screen_->root; }
    xcb_atom_t atom(X11Atom atom) const { return atoms_[static_cast<std::size_t>(atom)]; }
    // Mutable: xcb-ewmh takes its state by pointer, also for requests that change nothing.
    xcb_ewmh_connection_t& ewmh() const { return ewmh_; }
    int descriptor() const { return xcb_get_file_descriptor(connection_); }
    bool hasError() const { return xcb_connection_has_error(connection_) != 0; }

    // The first event numbers of the extensions the host listens to; 0 where the server
    // lacks one, whose events then never come. xinputOpcode is the major opcode that the
    // input extension's generic events carry.
    std::uint8_t randrFirstEvent() const { return randrFirstEvent_; }
    std::uint8_t xinputOpcode() const { return xinputOpcode_; }
    // The largest request in bytes, with big requests where the server has them.
    std::size_t maximumRequestBytes() const { return maximumRequestBytes_; }

    // Whether a window manager that follows the extended hints runs now.
    bool hasWindowManager() const;

private:
    void findExtensions();

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    std::array<xcb_atom_t, static_cast<std::size_t>(X11Atom::Count)> atoms_{};
    mutable xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    std::uint8_t randrFirstEvent_ = 0;
    std::uint8_t xinputOpcode_ = 0;
    std::size_t maximumRequestBytes_ = 0;
};
