/*
 * Tests DesktopColorSchemeReader::read against a fake settings portal on a session bus started for
 * each test. The fixture starts dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it. Each case
 * then builds a FakePortal, whose constructor blocks until its thread has connected, exported the
 * Settings object and taken the portal's bus name, and only then calls the reader. The portal
 * answers org.freedesktop.appearance color-scheme with a uint32, wrapped in one variant or in two,
 * and the cases check how the reader maps each value. A last test checks that the reader gives no
 * answer when there is no portal, and none when there is no bus to find.
 */
#include "window/DesktopColorScheme.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "app/ChildProcess.h"

namespace {

// A session bus of the test's own, started with dbus-daemon and ended with the test.
class PrivateSessionBus {
public:
    // Both the address and the pid go to stdout, so one pipe carries both lines. If popen fails,
    // pid_ stays -1 and isRunning is false.
    PrivateSessionBus() {
        FILE* pipe = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!pipe) {
            return;
        }
        // One line has the address, the other the daemon's process id.
        char line[512];
        // The loop reads lines until the pipe reaches end of file.
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text = line;
            // Strips the trailing newline. On a line of only "\n", find_last_not_of gives npos,
            // and npos + 1 wraps to 0, so erase(0) leaves the text empty.
            text.erase(text.find_last_not_of('\n') + 1);
            // An address such as "unix:path=..." has a colon, and a pid never does.
            if (text.find(':') != std::string::npos) {
                address_ = text;
            } else if (!text.empty()) {
                // atoi gives 0 for text that is not a number, which isRunning treats as no daemon.
                pid_ = std::atoi(text.c_str());
            }
        }
        ::pclose(pipe);
    }
    // SIGTERM is sent only when a pid was read; the daemon is not waited for.
    ~PrivateSessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
        }
    }
    // Copying is deleted so that only one object sends the daemon its SIGTERM.
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return pid_ > 0 && !address_.empty(); }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    int pid_ = -1;
};

// Introspection data for the one exported method: two strings in, a variant out. handleCall reads
// the arguments with the matching "(&s&s)".
constexpr const char* kSettingsInterface = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
  </interface>
</node>)";

// The desktop's settings portal, answering the colour scheme with a number, wrapped in a
// variant once or (as older portals do) twice, on a thread of its own.
class FakePortal {
public:
    // Blocks on the future until serve has registered, or failed to, so the reader never runs
    // before the portal has its name. Capturing ready by reference is sound because get() returns
    // only after serve is done with it.
    FakePortal(const std::string& address, std::uint32_t value, bool wrappedTwice)
        : value_(value), wrappedTwice_(wrappedTwice) {
        std::promise<bool> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, address, &ready] { serve(address, ready); });
        ready_ = started.get();
    }
    // serve assigns loop_ before it fulfils the promise, so loop_ is set once the constructor
    // returns. Quitting the loop lets serve clean up, and join waits for it to finish.
    ~FakePortal() {
        if (loop_) {
            g_main_loop_quit(loop_);
        }
        thread_.join();
    }

    bool isReady() const { return ready_; }

private:
    // Any other method, namespace or key gets the portal's NotFound error rather than a value.
    static void handleCall(GDBusConnection*, const char*, const char*, const char*,
                           const char* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
        auto* portal = static_cast<FakePortal*>(data);
        const char* space = nullptr;
        const char* key = nullptr;
        // The &s format borrows the strings from parameters instead of copying them.
        g_variant_get(parameters, "(&s&s)", &space, &key);
        if (std::string(method) != "Read" || std::string(space) != "org.freedesktop.appearance" ||
            std::string(key) != "color-scheme") {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
            return;
        }
        GVariant* value = g_variant_new_uint32(portal->value_);
        // Wrapping twice gives (v) holding v holding u, in place of (v) holding u.
        if (portal->wrappedTwice_) {
            value = g_variant_new_variant(value);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    }

    // Runs on the portal thread. Pushing a fresh thread-default context makes the connection
    // deliver this object's calls to the loop run below, not to the main thread.
    void serve(const std::string& address, std::promise<bool>& ready) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        // The MESSAGE_BUS_CONNECTION flag makes GDBus say Hello to the daemon, so the connection
        // gets a unique name and may own well-known ones.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        bool registered = false;
        if (connection) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kSettingsInterface, nullptr);
            static const GDBusInterfaceVTable vtable = {handleCall, nullptr, nullptr, {}};
            registered = g_dbus_connection_register_object(
                             connection, "/org/freedesktop/portal/desktop", node->interfaces[0],
                             &vtable, this, nullptr, nullptr) != 0;
            g_dbus_node_info_unref(node);
            // Takes the name that portal clients call. The portal counts as ready only if the
            // object was registered and the call returned a reply within 2000 ms.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), nullptr,
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            registered = registered && reply;
            if (reply) {
                g_variant_unref(reply);
            }
        }
        // The loop is created even if the connection failed, so the destructor can always quit it
        // and join.
        loop_ = g_main_loop_new(context, FALSE);
        ready.set_value(registered);
        // Serves calls until the destructor quits the loop, then closes the connection and
        // restores the thread's default context.
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::uint32_t value_;
    bool wrappedTwice_;
    bool ready_ = false;
    // Written by the portal thread and read by the destructor.
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

class DesktopColorSchemeTest : public ::testing::Test {
protected:
    // Each test gets its own daemon. The address is exported so that the reader, which takes the
    // bus from the environment, reaches this one.
    void SetUp() override {
        if (!ChildProcess::onPath("dbus-daemon")) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        bus_.emplace();
        if (!bus_->isRunning()) {
            GTEST_SKIP() << "no session bus could be started";
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    }
    void TearDown() override {
        // Unsets the address before the daemon ends, so later tests do not reach a dead bus.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        bus_.reset();
    }

    // Optional so that the bus is started only after the check for dbus-daemon passes.
    std::optional<PrivateSessionBus> bus_;
};

TEST_F(DesktopColorSchemeTest, ReadsThePortalsPreferenceHoweverItIsWrapped) {
    struct Case {
        std::uint32_t value;
        bool wrappedTwice;
        DesktopColorScheme scheme;
    };
    // 1 is read as Dark and 2 as Light; 0 and an unknown value such as 7 both give NoPreference.
    const Case cases[] = {
        {1, false, DesktopColorScheme::Dark},         {2, true, DesktopColorScheme::Light},
        {1, true, DesktopColorScheme::Dark},          {0, false, DesktopColorScheme::NoPreference},
        {7, false, DesktopColorScheme::NoPreference},
    };
    for (const Case& c : cases) {
        // Labels the case, for example "2 wrapped twice".
        SCOPED_TRACE(std::to_string(c.value) + (c.wrappedTwice ? " wrapped twice" : ""));
        // A fresh portal per case: it takes the name anew, and its destructor at the end of the
        // iteration closes the connection, which gives up the name.
        FakePortal portal(bus_->address(), c.value, c.wrappedTwice);
        ASSERT_TRUE(portal.isReady());
        EXPECT_EQ(DesktopColorSchemeReader::read(), c.scheme);
    }
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalOrABusThereIsNoAnswer) {
    // The bus is up, but nothing owns the portal's name yet.
    EXPECT_EQ(DesktopColorSchemeReader::read(), std::nullopt);
    // No bus at all: the reader must not start one of its own.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is saved so that the environment can be put back as it was after the check.
    const std::optional<std::string> savedRuntime =
        runtime ? std::optional<std::string>(runtime) : std::nullopt;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no address and a runtime directory that does not exist, there is no session bus to
    // find.
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    EXPECT_EQ(DesktopColorSchemeReader::read(), std::nullopt);
    // Restores the variable, or leaves it unset if it was unset before.
    if (savedRuntime) {
        setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
