#include "ibustyping/IBusTypingEngine.h"

#include "typing/TypingPause.h"

#include "ibustyping/IBusTypingEngineImpl.h"

#include <unistd.h>

using namespace ibusengine;

IBusTypingEngine::Impl::Impl(Options given)
    : options(std::move(given)), record(options.recordPath) {}

IBusTypingEngine::Impl::~Impl() {
    forgetEngines();
    if (bus) {
        g_signal_handlers_disconnect_by_data(bus.get(), this);
    }
}

bool IBusTypingEngine::Impl::connect(std::string& whyNot) {
    ibus_init();
    bus.reset(ibus_bus_new());
    if (!bus || !ibus_bus_is_connected(bus.get())) {
        whyNot = tr("no input method daemon (ibus-daemon) answers on this session");
        return false;
    }
    g_signal_connect(bus.get(), "connected", G_CALLBACK(busConnected), this);
    g_signal_connect(bus.get(), "disconnected", G_CALLBACK(busDisconnected), this);
    ibus_bus_set_watch_ibus_signal(bus.get(), TRUE);
    g_signal_connect(bus.get(), "global-engine-changed", G_CALLBACK(globalEngineChanged), this);
    return true;
}

bool IBusTypingEngine::Impl::registerEngine(std::string& whyNot) {
    GDBusConnection* connection = ibus_bus_get_connection(bus.get());
    g_dbus_connection_add_filter(connection, passKeysThrough, nullptr, nullptr);
    factory.reset(ibus_factory_new(connection));
    g_object_ref_sink(factory.get());
    g_signal_connect(factory.get(), "create-engine", G_CALLBACK(createEngine), this);

    IBusComponent* component = ibus_component_new_varargs(
        "name", kComponentName, "description", "Glyphboard symbol keyboard", "version", "1.0",
        "license", "LicenseRef-proprietary", "author", "Glyphboard", "homepage", "", "command-line",
        "", "textdomain", "glyphboard", nullptr);
    IBusEngineDesc* description = ibus_engine_desc_new_varargs(
        "name", kEngineName, "longname", "Glyphboard symbols", "description",
        "Types the keys clicked on the Glyphboard panel", "language", "other", "license",
        "LicenseRef-proprietary", "author", "Glyphboard", "icon", options.iconPath.c_str(),
        "layout", "default", nullptr);
    ibus_component_add_engine(component, description);
    const bool registered = ibus_bus_register_component(bus.get(), component);
    g_object_unref(g_object_ref_sink(component));
    if (!registered) {
        whyNot = tr("the input method daemon refused the engine");
        return false;
    }
    if (previousEngine.empty()) {
        notePreviousEngine();
    }
    makeGlobal();
    return true;
}

// The engine in use before ours, and the record of it for a later start. Where the daemon
// has none, or ours (a panel that was killed left it so), the engine that panel replaced
// comes from its record.
void IBusTypingEngine::Impl::notePreviousEngine() {
    const std::string current = globalEngine();
    const std::optional<EngineRecord::Entry> recorded = record.read();
    if ((current.empty() || current == kEngineName) && recorded &&
        !EngineRecord::ownerRuns(recorded->owner)) {
        previousEngine = recorded->engine;
    } else if (current != kEngineName) {
        previousEngine = current;
    }
    std::string error;
    if (!previousEngine.empty() && !options.recordPath.empty() &&
        !record.write({previousEngine, ::getpid()}, error)) {
        report(Localization::format(
            tr("cannot record the engine %1 for a later start to give back: %2"),
            {previousEngine, error}));
    }
}

void IBusTypingEngine::Impl::makeGlobal() {
    // Asynchronously: the daemon calls back into this process to make the engine, so a
    // call that waited for its answer would wait for itself until it timed out.
    ibus_bus_set_global_engine_async(bus.get(), kEngineName, -1, nullptr, globalEngineSet,
                                     new std::weak_ptr<Impl*>(self));
}

void IBusTypingEngine::Impl::forgetEngines() {
    for (IBusEngine* engine : engines) {
        g_signal_handlers_disconnect_by_data(engine, this);
    }
    engines.clear();
    focused = nullptr;
    focusedPath.clear();
}

void IBusTypingEngine::Impl::report(const std::string& reason) {
    if (options.reporter && reported.insert(reason).second) {
        options.reporter(reason);
    }
}

// The daemon started again: it knows nothing of the engine, so it is registered again
// and made the global engine again.
void IBusTypingEngine::Impl::busConnected(IBusBus* /*bus*/, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->finished) {
        return;
    }
    self->forgetEngines();
    self->factory.reset();
    std::string whyNot;
    if (!self->registerEngine(whyNot)) {
        self->report(Localization::format(
            tr("the input method daemon started again and refused the engine: %1"), {whyNot}));
        return;
    }
    self->reclaimUntil = g_get_monotonic_time() + kReclaimMicroseconds;
    self->reclaimsLeft = kMostReclaims;
    self->restartedUnfocused = true;
}

void IBusTypingEngine::Impl::globalEngineChanged(IBusBus* /*bus*/, const gchar* name,
                                                 gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->finished || g_strcmp0(name, kEngineName) == 0 || self->reclaimsLeft == 0 ||
        g_get_monotonic_time() > self->reclaimUntil) {
        return;
    }
    --self->reclaimsLeft;
    self->makeGlobal();
}

void IBusTypingEngine::Impl::busDisconnected(IBusBus* /*bus*/, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->forgetEngines();
}

void IBusTypingEngine::Impl::globalEngineSet(GObject* bus, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::weak_ptr<Impl*>> owner(static_cast<std::weak_ptr<Impl*>*>(data));
    GError* error = nullptr;
    if (!ibus_bus_set_global_engine_async_finish(IBUS_BUS(bus), result, &error)) {
        const std::string reason = errorText(error);
        if (const std::shared_ptr<Impl*> self = owner->lock()) {
            (*self)->report(Localization::format(
                tr("the input method daemon did not switch to the engine: %1"), {reason}));
        }
    }
}

// The name of the daemon's global engine; empty when it has none. Nothing calls back into
// the program to answer this, so the call waits for its answer.
std::string IBusTypingEngine::Impl::globalEngine() {
    // A daemon with no engine yet answers with an error that the library would print.
    const guint quiet = g_log_set_handler("IBUS", G_LOG_LEVEL_WARNING, ignoreLog, nullptr);
    IBusEngineDesc* current = ibus_bus_get_global_engine(bus.get());
    g_log_remove_handler("IBUS", quiet);
    std::string name;
    if (current) {
        const gchar* text = ibus_engine_desc_get_name(current);
        name = text ? text : "";
        g_object_unref(current);
    }
    return name;
}

// Leaves the bus: the daemon destroys the engine and forgets the component.
void IBusTypingEngine::Impl::close() {
    if (awaitTimer != 0) {
        g_source_remove(awaitTimer);
        awaitTimer = 0;
    }
    forgetEngines();
    factory.reset();
    if (!bus) {
        return;
    }
    g_signal_handlers_disconnect_by_data(bus.get(), this);
    if (GDBusConnection* connection = ibus_bus_get_connection(bus.get())) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
    }
    bus.reset();
}

// The daemon drops the focused context's engine when a connection that registered a
// component goes, whatever engine that is; so the previous engine is set back only once
// the daemon has seen the program's own connection go, from a connection of its own that
// registers nothing. Nothing calls back into the program now, so the calls may wait for
// their answers, for a bounded time.
bool IBusTypingEngine::Impl::restoreEngine(const std::string& engine,
                                           const std::string& leftConnection) {
    const gchar* address = ibus_get_address();
    if (!address) {
        report(Localization::format(
            tr("the input method daemon is gone; the engine %1 was not set back"), {engine}));
        return false;
    }
    GError* error = nullptr;
    Owned<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    if (!connection) {
        report(Localization::format(tr("cannot set the engine %1 back: %2"),
                                    {engine, errorText(error)}));
        return false;
    }
    const auto deadline = g_get_monotonic_time() + kRestoreMilliseconds * 1000;
    while (!leftConnection.empty() && g_get_monotonic_time() < deadline) {
        GVariant* reply = g_dbus_connection_call_sync(
            connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", leftConnection.c_str()),
            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kRestoreMilliseconds, nullptr, nullptr);
        if (!reply) {
            break;
        }
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        if (!owned) {
            break;
        }
        g_usleep(kRestorePollMicroseconds);
    }
    GVariant* reply = g_dbus_connection_call_sync(
        connection.get(), "org.freedesktop.IBus", "/org/freedesktop/IBus", "org.freedesktop.IBus",
        "SetGlobalEngine", g_variant_new("(s)", engine.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
        kRestoreMilliseconds, nullptr, &error);
    if (!reply) {
        report(
            Localization::format(tr("the input method daemon did not take back the engine %1: %2"),
                                 {engine, errorText(error)}));
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool IBusTypingEngine::daemonReachable(std::string& whyNot) {
    Impl probe(Options{});
    return probe.connect(whyNot);
}

std::unique_ptr<IBusTypingEngine> IBusTypingEngine::open(Options options, std::string& whyNot) {
    auto impl = std::make_unique<Impl>(std::move(options));
    if (!impl->connect(whyNot) || !impl->registerEngine(whyNot)) {
        return nullptr;
    }
    return std::unique_ptr<IBusTypingEngine>(new IBusTypingEngine(std::move(impl)));
}

IBusTypingEngine::IBusTypingEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

IBusTypingEngine::~IBusTypingEngine() {
    leave();
}

void IBusTypingEngine::typeText(const std::string& text) {
    impl_->type({text});
    TypingPause::giveWay();
}

void IBusTypingEngine::deleteBackward() {
    impl_->type({std::nullopt});
    TypingPause::giveWay();
}

void IBusTypingEngine::focusReturned() {
    impl_->focusGoesBack();
}

void IBusTypingEngine::leave() {
    Impl& impl = *impl_;
    if (impl.finished) {
        return;
    }
    impl.finished = true;
    if (!impl.bus || !ibus_bus_is_connected(impl.bus.get())) {
        impl.close();
        return;
    }
    const gchar* unique =
        g_dbus_connection_get_unique_name(ibus_bus_get_connection(impl.bus.get()));
    const std::string connectionName = unique ? unique : "";
    // An engine that the person chose while the panel was open stays; otherwise the one
    // from before the panel comes back.
    const std::string current = impl.globalEngine();
    const std::string engine =
        current.empty() || current == kEngineName ? impl.previousEngine : current;
    impl.close();
    if (!engine.empty() && impl.restoreEngine(engine, connectionName)) {
        impl.record.remove();
    }
}
