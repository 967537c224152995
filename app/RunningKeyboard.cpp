/*
 * Lets one keyboard run per display: a start claims the display's instance socket and either hands
 * its show or toggle request to the keyboard that answers, or keeps the socket to listen for later
 * starts.
 */
#include "RunningKeyboard.h"

#include <iostream>
#include <optional>
#include <utility>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "window/InstanceSocketPath.h"

bool RunningKeyboard::handedOver(const ProgramOptions& options,
                                 std::unique_ptr<InstanceSocket>& instance) {
    const std::optional<InstanceSocketPath::Place> place =
        InstanceSocketPath::place(InstanceSocketPath::current());
    // Without a socket place the start runs on its own, with no socket to hand requests over.
    if (!place) {
        return false;
    }
    InstanceSocket::Claim claim = InstanceSocket::claim(
        *place, options.toggle ? InstanceSocket::Request::Toggle : InstanceSocket::Request::Show);
    // The running keyboard answered, so this start ends; a toggle prints nothing, since hiding is
    // a wanted outcome.
    if (claim.answer) {
        if (!options.toggle) {
            std::cerr << "glyphboard: "
                      << tr("the keyboard runs already on this display; it is shown") << "\n";
        }
        return true;
    }
    // No keyboard answered and the socket could not be set up either; the error is escaped before
    // it is printed.
    if (!claim.error.empty()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("other starts cannot reach this keyboard: %1"),
                                          {ErrorText::escaped(claim.error)})
                  << "\n";
    }
    // The socket is kept even when null, so the caller runs with no listener.
    instance = std::move(claim.socket);
    return false;
}

InstanceSocket::State RunningKeyboard::answer(WindowHost& host, InstanceSocket::Request request) {
    // A keyboard beneath a full-screen window is as good as hidden: a toggle brings it up.
    const bool show =
        request == InstanceSocket::Request::Show || host.isHidden() || host.isCovered();
    if (show) {
        host.show();
    } else {
        host.hide();
    }
    // Hidden only for a toggle whose window was shown and not covered; every other case answers
    // Shown.
    return show ? InstanceSocket::State::Shown : InstanceSocket::State::Hidden;
}
