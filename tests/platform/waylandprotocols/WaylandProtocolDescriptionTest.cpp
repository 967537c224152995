/*
 * Checks the generated client descriptions of the layer-shell, virtual-keyboard and
 * virtual-pointer interfaces against what compositors expect on the wire: each request's opcode,
 * name and signature, each interface's version and request and event counts, and the layer
 * surface's events and a few enum values. Each test walks a table of cases, naming the failing
 * entry with SCOPED_TRACE. In a signature, a leading digit is the version that added the message,
 * "?" marks a nullable argument, and the letters are the argument types: u, i, f, s, o, n and h
 * for uint, int, fixed, string, object, new id and file descriptor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "waylandprotocols/layer-shell-client.h"
#include "waylandprotocols/virtual-keyboard-client.h"
#include "waylandprotocols/virtual-pointer-client.h"

namespace {

// The compositor reads a request by its number alone, so every request of our descriptions
// must sit where the compositors put it, with the arguments they expect.
struct RequestCase {
    // The generated interface under test.
    const wl_interface* interface;
    // The request's number: its index into the interface's methods array.
    int opcode;
    const char* name;
    // The libwayland signature; for example "2u" is one uint, in a request added at version 2.
    const char* signature;
};

// A request moved or reshaped in the description would be sent as some other request, so each
// opcode constant must index a message with the expected name and signature.
TEST(WaylandProtocolDescription, RequestsSitAtTheCompositorsOpcodesWithTheirArguments) {
    const RequestCase cases[] = {
        {&zwlr_layer_shell_v1_interface, ZWLR_LAYER_SHELL_V1_GET_LAYER_SURFACE, "get_layer_surface",
         "no?ous"},
        {&zwlr_layer_shell_v1_interface, ZWLR_LAYER_SHELL_V1_DESTROY, "destroy", "3"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_SIZE, "set_size", "uu"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_ANCHOR, "set_anchor", "u"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_EXCLUSIVE_ZONE,
         "set_exclusive_zone", "i"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_MARGIN, "set_margin", "iiii"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_KEYBOARD_INTERACTIVITY,
         "set_keyboard_interactivity", "u"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_GET_POPUP, "get_popup", "o"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_ACK_CONFIGURE, "ack_configure",
         "u"},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_DESTROY, "destroy", ""},
        {&zwlr_layer_surface_v1_interface, ZWLR_LAYER_SURFACE_V1_SET_LAYER, "set_layer", "2u"},
        {&zwp_virtual_keyboard_manager_v1_interface,
         ZWP_VIRTUAL_KEYBOARD_MANAGER_V1_CREATE_VIRTUAL_KEYBOARD, "create_virtual_keyboard", "on"},
        {&zwp_virtual_keyboard_v1_interface, ZWP_VIRTUAL_KEYBOARD_V1_KEYMAP, "keymap", "uhu"},
        {&zwp_virtual_keyboard_v1_interface, ZWP_VIRTUAL_KEYBOARD_V1_KEY, "key", "uuu"},
        {&zwp_virtual_keyboard_v1_interface, ZWP_VIRTUAL_KEYBOARD_V1_MODIFIERS, "modifiers",
         "uuuu"},
        {&zwp_virtual_keyboard_v1_interface, ZWP_VIRTUAL_KEYBOARD_V1_DESTROY, "destroy", ""},
        {&zwlr_virtual_pointer_manager_v1_interface,
         ZWLR_VIRTUAL_POINTER_MANAGER_V1_CREATE_VIRTUAL_POINTER, "create_virtual_pointer", "?on"},
        {&zwlr_virtual_pointer_manager_v1_interface, ZWLR_VIRTUAL_POINTER_MANAGER_V1_DESTROY,
         "destroy", ""},
        {&zwlr_virtual_pointer_manager_v1_interface,
         ZWLR_VIRTUAL_POINTER_MANAGER_V1_CREATE_VIRTUAL_POINTER_WITH_OUTPUT,
         "create_virtual_pointer_with_output", "2?o?on"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_MOTION, "motion", "uff"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_MOTION_ABSOLUTE,
         "motion_absolute", "uuuuu"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_BUTTON, "button", "uuu"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_AXIS, "axis", "uuf"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_FRAME, "frame", ""},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_AXIS_SOURCE, "axis_source",
         "u"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_AXIS_STOP, "axis_stop", "uu"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_AXIS_DISCRETE, "axis_discrete",
         "uufi"},
        {&zwlr_virtual_pointer_v1_interface, ZWLR_VIRTUAL_POINTER_V1_DESTROY, "destroy", ""},
    };
    // The trace names the case as interface.request, for example zwlr_layer_surface_v1.set_layer.
    for (const RequestCase& request : cases) {
        SCOPED_TRACE(std::string(request.interface->name) + "." + request.name);
        // An ASSERT ends the test on failure, so the next line never indexes past the end of
        // methods.
        ASSERT_LT(request.opcode, request.interface->method_count);
        const wl_message& message = request.interface->methods[request.opcode];
        EXPECT_STREQ(message.name, request.name);
        EXPECT_STREQ(message.signature, request.signature);
    }
}

// The version a description declares, and how many requests (method_count) and events it lists.
struct InterfaceCase {
    const wl_interface* interface;
    int version;
    int requests;
    int events;
};

// A client binds no higher than the declared version, and a count that differs means messages were
// added or dropped.
TEST(WaylandProtocolDescription, InterfacesHaveTheVersionsAndCountsTheProgramUses) {
    const InterfaceCase cases[] = {
        {&zwlr_layer_shell_v1_interface, 4, 2, 0},
        {&zwlr_layer_surface_v1_interface, 4, 9, 2},
        {&zwp_virtual_keyboard_manager_v1_interface, 1, 1, 0},
        {&zwp_virtual_keyboard_v1_interface, 1, 4, 0},
        {&zwlr_virtual_pointer_manager_v1_interface, 2, 3, 0},
        {&zwlr_virtual_pointer_v1_interface, 2, 9, 0},
    };
    for (const InterfaceCase& expected : cases) {
        SCOPED_TRACE(expected.interface->name);
        // For example, the virtual pointer at 2 can send create_virtual_pointer_with_output and
        // axis_discrete, which have 2 as their signature prefix.
        EXPECT_EQ(expected.interface->version, expected.version);
        EXPECT_EQ(expected.interface->method_count, expected.requests);
        EXPECT_EQ(expected.interface->event_count, expected.events);
    }
}

// Events are indexed by number as requests are: configure at 0 carries a serial, a width and a
// height; closed at 1 carries nothing.
TEST(WaylandProtocolDescription, LayerSurfaceEventsCarryTheirArguments) {
    const wl_interface& surface = zwlr_layer_surface_v1_interface;
    EXPECT_STREQ(surface.events[0].name, "configure");
    EXPECT_STREQ(surface.events[0].signature, "uuu");
    EXPECT_STREQ(surface.events[1].name, "closed");
    // These enum values travel as bare uints, so they must match the protocol's numbers.
    EXPECT_EQ(ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM, 2);
    EXPECT_EQ(ZWLR_LAYER_SHELL_V1_LAYER_TOP, 2);
    EXPECT_EQ(ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE, 0);
}

}  // namespace
