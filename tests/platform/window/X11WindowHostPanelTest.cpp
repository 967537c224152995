#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"
#include "uikit/UIWindow.h"
#include "window/X11WindowHost.h"
#include "window/X11WindowHostProbe.h"

namespace {

TEST(X11WindowHostPanel, APanelNeverAsksForTheFocusNorTakesItWhenShown) {
    XvfbServer server;
    if (!server.isRunning()) {
        GTEST_SKIP() << "no X server for the window: " << server.failure();
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    X11TestDisplay x(server.display());
    ASSERT_TRUE(x.isOpen());
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel" : "window");
        const std::string title = panel ? "Panel" : "Window";
        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 60));
        X11WindowHost::Options options;
        options.title = title;
        options.panel = panel;
        auto host = std::make_unique<X11WindowHost>(window, options);
        ASSERT_TRUE(X11WindowHostProbe(*host).runFrames(2));
        EXPECT_EQ(host->panelFailure(), "");
        const auto shown = x.mappedWindowNamed(title);
        ASSERT_TRUE(shown);
        // A panel decides itself whether it takes the focus when it is clicked, and never
        // does; a window is given it, and asked as well.
        EXPECT_EQ(x.inputModel(*shown), panel ? X11TestDisplay::InputModel::GloballyActive
                                              : X11TestDisplay::InputModel::LocallyActive);
        // Without a window manager a window that is shown gives itself the focus; a panel
        // leaves it where it was.
        EXPECT_EQ(x.focusIsOnNoClient(), panel);
        host.reset();
        x.focus(1);  // PointerRoot
    }
    unsetenv("DISPLAY");
    NSRunLoop::resetMainRunLoop();
}

}  // namespace
