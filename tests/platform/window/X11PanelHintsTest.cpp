/*
 * Checks that videoDriver asks for x11 only when no driver was chosen (unset or empty) and the
 * display name is set and non-empty. A chosen driver, even x11 itself, or a missing or empty
 * display gives none.
 */
#include "window/X11PanelHints.h"

#include <gtest/gtest.h>

#include <string>

TEST(X11PanelHints, AsksForTheX11DriverWhereThereIsAnXDisplayAndNoDriverWasChosen) {
    struct Case {
        const char* chosenDriver;
        const char* display;
        const char* driver;
    } cases[] = {
        {nullptr, ":0", "x11"}, {"", ":1", "x11"},           {"wayland", ":0", nullptr},
        {"x11", ":0", nullptr}, {"dummy", nullptr, nullptr}, {nullptr, nullptr, nullptr},
        {nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosenDriver ? c.chosenDriver : "(unset)") + " " +
                     (c.display ? c.display : "(unset)"));
        const char* driver = X11PanelHints::videoDriver(c.chosenDriver, c.display);
        EXPECT_EQ(driver ? std::string(driver) : "(none)", c.driver ? c.driver : "(none)");
    }
}
