#pragma once

#include <functional>
#include <map>

#include "xtyping/LentKeycodeRecord.h"

struct _XDisplay;

// The record of lent keycodes as a property of the root window, where every panel on the
// display sees it, and the window that stands for this panel in it: a small window, never
// mapped, on the typing connection, so that it goes when the connection goes, a kill
// included. The window carries the same property, empty, so that a window that merely got
// a gone owner's number is not taken for it.
class LentKeycodeProperty {
public:
    using Owner = LentKeycodeRecord::Owner;

    // The property's name.
    static constexpr const char* kName = "_GLYPHBOARD_LENT_KEYCODES";

    explicit LentKeycodeProperty(struct _XDisplay* display);
    ~LentKeycodeProperty();
    LentKeycodeProperty(const LentKeycodeProperty&) = delete;
    LentKeycodeProperty& operator=(const LentKeycodeProperty&) = delete;

    Owner owner() const { return owner_; }

    // Reads the record, lets the change edit it and send what else goes with it (the keymap
    // change it records), and writes it back, all under a grab of the server, so that two
    // panels that change it at once do not lose each other's entries.
    void update(const std::function<void(LentKeycodeRecord&)>& change);

    // Adds entries for this panel's newly lent keycodes to the end of the record, without
    // reading it: an entry for a keycode stands in for any of the same owner before it.
    void append(const std::map<LentKeycodeRecord::Keycode, LentKeycodeRecord::Keysym>& lent);

    // Whether the window stands for a running panel.
    bool ownerExists(Owner owner) const;

private:
    LentKeycodeRecord read() const;
    void write(const LentKeycodeRecord& record);

    struct _XDisplay* display_;
    unsigned long root_ = 0;
    unsigned long atom_ = 0;
    Owner owner_ = 0;
};
