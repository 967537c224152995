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
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "kwin-fake-input-client.h"

namespace {

constexpr std::uint32_t kLeftButton = 0x110;

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
    std::uint32_t version = 0;
};

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !globals->input) {
        globals->version = version < 4 ? version : 4;
        globals->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, globals->version));
    }
}

void removed(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {&announced, &removed};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cout << "error no Wayland compositor to connect to" << std::endl;
        return 2;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    // Absolute motion came with version 3, keys with version 4.
    if (!globals.input || globals.version < 4) {
        std::cout << "error KWin does not offer org_kde_kwin_fake_input version 4 to this program"
                  << std::endl;
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(globals.input, "glyphboard-test", "the tests' pointer");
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
            org_kde_kwin_fake_input_pointer_motion_absolute(globals.input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (command == "press" || command == "release") {
            org_kde_kwin_fake_input_button(globals.input, kLeftButton, command == "press" ? 1 : 0);
        } else if (command == "key") {
            std::uint32_t code = 0;
            words >> code;
            org_kde_kwin_fake_input_keyboard_key(globals.input, code, 1);
            org_kde_kwin_fake_input_keyboard_key(globals.input, code, 0);
        } else {
            std::cout << "error unknown command " << command << std::endl;
            continue;
        }
        // KWin has handled the requests once it answers the round trip.
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error the connection to KWin was lost" << std::endl;
            return 2;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
