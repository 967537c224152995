#pragma once

#include <optional>
#include <string>
#include <vector>

// The globals that the keyboard needs of a Wayland compositor to show itself as a panel
// that never takes the focus and to type into the focused application, and the one line
// that says which of them a compositor lacks.
class WaylandRequiredGlobals {
public:
    // The interfaces, in the order that the line names them.
    static const std::vector<std::string>& interfaces();
    // What is missing from the interfaces offered, as "the compositor offers no A and no
    // B"; none when all are there.
    static std::optional<std::string> missing(const std::vector<std::string>& offered);
};
