// A person's pointer and keyboard on KWin, for the tests: KWin's own input path for
// programs it trusts (org_kde_kwin_fake_input, which KWin offers only to a program whose
// desktop entry lists it). It reads commands, one a line, from its standard input:
//   move X Y     moves the pointer there, in the compositor's coordinates
//   press        presses the left button; release releases it
//   key CODE     presses and releases the key of that evdev code
// and answers "ok" on its standard output once KWin has handled each ("error WHY" for a
// command it does not know). It says "ready" first, or "error WHY" and ends with status 2
// when KWin does not offer it the protocol.
#include <wayland-client.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "kwin-fake-input-client.h"
#include "wayland/WaylandConnection.h"

namespace {

constexpr std::uint32_t kLeftButton = 0x110;
// Absolute motion came with version 3, keys with version 4.
constexpr std::uint32_t kInputVersion = 4;

}  // namespace

int main() {
    std::string whyNot;
    const std::shared_ptr<WaylandConnection> connection = WaylandConnection::connect(whyNot);
    if (!connection) {
        std::cout << "error no Wayland compositor to connect to: " << whyNot << std::endl;
        return 2;
    }
    const WaylandConnection::Global* offered =
        connection->find(org_kde_kwin_fake_input_interface.name);
    if (!offered || offered->version < kInputVersion) {
        std::cout << "error KWin does not offer org_kde_kwin_fake_input version 4 to this program"
                  << std::endl;
        return 2;
    }
    auto* input = connection->bindAs<org_kde_kwin_fake_input>(
        *offered, org_kde_kwin_fake_input_interface, kInputVersion);
    org_kde_kwin_fake_input_authenticate(input, "glyphboard-test", "the tests' pointer");
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0;
            double y = 0;
            words >> x >> y;
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (command == "press" || command == "release") {
            org_kde_kwin_fake_input_button(input, kLeftButton, command == "press" ? 1 : 0);
        } else if (command == "key") {
            std::uint32_t code = 0;
            words >> code;
            org_kde_kwin_fake_input_keyboard_key(input, code, 1);
            org_kde_kwin_fake_input_keyboard_key(input, code, 0);
        } else {
            std::cout << "error unknown command " << command << std::endl;
            continue;
        }
        // KWin has handled the requests once it answers the round trip.
        if (!connection->roundtrip()) {
            std::cout << "error the connection to KWin was lost" << std::endl;
            return 2;
        }
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(input);
    return 0;
}
