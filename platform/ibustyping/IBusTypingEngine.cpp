#include "ibustyping/IBusTypingEngine.h"

#include <ibus.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "foundation/Localization.h"
#include "ibustyping/CursorTextModel.h"

namespace {

constexpr const char* kComponentName = "org.glyphboard.Glyphboard";
constexpr const char* kEngineName = "glyphboard";
// The daemon focuses a placeholder context of its own, with this client name, whenever
// no application has the focus; text committed there is lost. It is the first context the
// daemon makes, so it has the first path, until a focus with its client name says
// otherwise.
constexpr const char* kPlaceholderClient = "fake";
constexpr const char* kPlaceholderPath = "/org/freedesktop/IBus/InputContext_1";
// The input method keycode of BackSpace (the kernel's, eight below the X server's).
constexpr guint kBackSpaceKeycode = 14;
// The client name of an application's context that GTK 4's input method module makes;
// the keys an engine sends it never reach the application's text.
constexpr std::string_view kGtk4Client = "gtk4-im";
// How long the program waits at exit for the daemon to take the previous engine back, and
// how often it looks whether the daemon has seen it leave.
constexpr int kRestoreMilliseconds = 3000;
// A daemon that starts again is given an engine by the desktop too (GNOME gives it the
// input source's), maybe after this program gave it its own: for a while after the daemon
// came back the engine is made the global engine again when another replaces it. Later, a
// change is the person's choice.
constexpr gint64 kReclaimMicroseconds = 5'000'000;
constexpr int kMostReclaims = 3;
constexpr gulong kRestorePollMicroseconds = 10'000;

const char* kNoFocus = trNoop("a key typed nothing: no application's text field has the focus");
const char* kNotInUse =
    trNoop("a key typed nothing: the input method daemon is not using the glyphboard engine now");
const char* kNoFocusSinceRestart = trNoop(
    "a key typed nothing: the input method daemon started again, and no application's "
    "text field has told it of its focus since (clicking another window and back tells it)");

// GLib objects as owned references.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectUnref>;

void ignoreLog(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* /*message*/,
               gpointer /*data*/) {}

std::string errorText(GError* error) {
    std::string text = error && error->message ? error->message : "no reason given";
    g_clear_error(&error);
    return text;
}

}  // namespace

struct IBusTypingEngine::Impl {
    Impl(std::string iconPath, Reporter reporter, CharacterStart characterStart = nullptr);
    ~Impl();

    bool connect(std::string& whyNot);
    bool registerEngine(std::string& whyNot);
    void forgetEngines();
    void report(const std::string& reason);
    IBusEngine* focusedEngine();

    static IBusEngine* createEngine(IBusFactory* factory, const gchar* name, gpointer self);
    static void focusInId(IBusEngine* engine, const gchar* path, const gchar* client,
                          gpointer self);
    static void focusOutId(IBusEngine* engine, const gchar* path, gpointer self);
    static void focusIn(IBusEngine* engine, gpointer self);
    static void focusOut(IBusEngine* engine, gpointer self);
    static void engineDestroyed(IBusEngine* engine, gpointer self);
    static void surroundingTextSet(IBusEngine* engine, IBusText* text, guint cursor, guint anchor,
                                   gpointer self);
    static void busConnected(IBusBus* bus, gpointer self);
    static void busDisconnected(IBusBus* bus, gpointer self);
    static void globalEngineChanged(IBusBus* bus, const gchar* name, gpointer self);
    void makeGlobal();
    static void globalEngineSet(GObject* bus, GAsyncResult* result, gpointer self);
    static void currentContextTold(GObject* bus, GAsyncResult* result, gpointer self);
    void focus(IBusEngine* engine, const std::string& path, const std::string& client = "");
    bool dropsForwardedKeys() const;
    void deleteAroundCursor(IBusEngine* engine);
    std::string globalEngine();
    void close();
    void restoreEngine(const std::string& engine, const std::string& leftConnection);

    std::string iconPath;
    Reporter reporter;
    CharacterStart characterStart;
    Owned<IBusBus> bus;
    Owned<IBusFactory> factory;
    // The engines that the daemon asked the factory for; the factory owns them.
    std::vector<IBusEngine*> engines;
    IBusEngine* focused = nullptr;
    // The focused context; empty while the daemon is still asked which one it is.
    std::string focusedPath;
    // The name its client gave, where the daemon told it.
    std::string focusedClient;
    // The text before its application's cursor, or its selection (cursor and anchor), as
    // the application told and the engine changed it.
    CursorTextModel cursorText;
    std::optional<std::pair<guint, guint>> selection;
    std::string placeholderPath = kPlaceholderPath;
    // The global engine before ours, set back at exit.
    std::string previousEngine;
    std::set<std::string> reported;
    unsigned engineSerial = 0;
    bool finished = false;
    // Until when, and how often yet, the engine is made the global engine again when
    // another replaces it (after the daemon started again).
    gint64 reclaimUntil = 0;
    int reclaimsLeft = 0;
    // Whether the daemon started again, and no context has had the focus since.
    bool restartedUnfocused = false;
    // What an answer that comes later holds on to: empty once the engine is gone.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
};

IBusTypingEngine::Impl::Impl(std::string icon, Reporter report, CharacterStart start)
    : iconPath(std::move(icon)), reporter(std::move(report)), characterStart(std::move(start)) {}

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
        "LicenseRef-proprietary", "author", "Glyphboard", "icon", iconPath.c_str(), "layout",
        "default", nullptr);
    ibus_component_add_engine(component, description);
    const bool registered = ibus_bus_register_component(bus.get(), component);
    g_object_unref(g_object_ref_sink(component));
    if (!registered) {
        whyNot = tr("the input method daemon refused the engine");
        return false;
    }
    // The engine in use before ours, unless it is ours already (left by a run that ended
    // without setting it back).
    if (previousEngine.empty()) {
        const std::string current = globalEngine();
        if (current != kEngineName) {
            previousEngine = current;
        }
    }
    makeGlobal();
    return true;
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
    if (reporter && reported.insert(reason).second) {
        reporter(reason);
    }
}

// The engine of the application's focused context; none, with why told once, when the
// text would go nowhere.
IBusEngine* IBusTypingEngine::Impl::focusedEngine() {
    if (!focused || focusedPath.empty()) {
        report(tr(engines.empty()      ? kNotInUse
                  : restartedUnfocused ? kNoFocusSinceRestart
                                       : kNoFocus));
        return nullptr;
    }
    return focused;
}

// The engine has the focus of the context at the path: an application's, or the daemon's
// placeholder, which counts as no focus.
void IBusTypingEngine::Impl::focus(IBusEngine* engine, const std::string& path,
                                   const std::string& client) {
    if (path == placeholderPath) {
        if (focused == engine) {
            focused = nullptr;
            focusedPath.clear();
        }
        return;
    }
    focused = engine;
    focusedPath = path;
    focusedClient = client;
    restartedUnfocused = false;
    cursorText.forget();
    selection.reset();
    if (dropsForwardedKeys()) {
        // Asking for the text around the cursor makes the application tell it from now on,
        // whenever it changes.
        ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
    }
}

bool IBusTypingEngine::Impl::dropsForwardedKeys() const {
    return focusedClient.substr(0, kGtk4Client.size()) == kGtk4Client;
}

// Deletes what BackSpace would of the text before the application's cursor: its
// selection, else its last character; one code point where nothing is known of the text.
void IBusTypingEngine::Impl::deleteAroundCursor(IBusEngine* engine) {
    if (selection) {
        const auto [cursor, anchor] = *selection;
        ibus_engine_delete_surrounding_text(
            engine, static_cast<gint>(std::min(cursor, anchor)) - static_cast<gint>(cursor),
            std::max(cursor, anchor) - std::min(cursor, anchor));
        // Where the cursor is now, the application tells next.
        selection.reset();
        cursorText.forget();
        return;
    }
    const std::optional<std::string>& before = cursorText.beforeCursor();
    if (!before || !characterStart) {
        ibus_engine_delete_surrounding_text(engine, -1, 1);
        return;
    }
    const std::size_t start = std::min(characterStart(*before, before->size()), before->size());
    const glong codePoints =
        g_utf8_strlen(before->data() + start, static_cast<gssize>(before->size() - start));
    if (codePoints > 0) {
        ibus_engine_delete_surrounding_text(engine, -static_cast<gint>(codePoints),
                                            static_cast<guint>(codePoints));
        cursorText.deleted(before->size() - start);
    }
}

IBusEngine* IBusTypingEngine::Impl::createEngine(IBusFactory* /*factory*/, const gchar* name,
                                                 gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (g_strcmp0(name, kEngineName) != 0) {
        return nullptr;
    }
    const std::string path = "/org/freedesktop/IBus/Engine/" + std::to_string(++self->engineSerial);
    // A plain engine: its own handling of the computer's keys passes every one through.
    // With the focus identified, it learns which context has the focus, and so can tell
    // the daemon's placeholder from an application.
    auto* engine = IBUS_ENGINE(g_object_new(
        IBUS_TYPE_ENGINE, "engine-name", name, "object-path", path.c_str(), "connection",
        ibus_bus_get_connection(self->bus.get()), "has-focus-id", TRUE, nullptr));
    g_signal_connect(engine, "focus-in-id", G_CALLBACK(focusInId), self);
    g_signal_connect(engine, "focus-out-id", G_CALLBACK(focusOutId), self);
    g_signal_connect(engine, "focus-in", G_CALLBACK(focusIn), self);
    g_signal_connect(engine, "focus-out", G_CALLBACK(focusOut), self);
    g_signal_connect(engine, "destroy", G_CALLBACK(engineDestroyed), self);
    g_signal_connect(engine, "set-surrounding-text", G_CALLBACK(surroundingTextSet), self);
    self->engines.push_back(engine);
    return engine;
}

void IBusTypingEngine::Impl::focusInId(IBusEngine* engine, const gchar* path, const gchar* client,
                                       gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string context = path ? path : "";
    if (g_strcmp0(client, kPlaceholderClient) == 0) {
        self->placeholderPath = context;
    }
    self->focus(engine, context, client ? client : "");
}

void IBusTypingEngine::Impl::focusOutId(IBusEngine* engine, const gchar* path, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->focused == engine && self->focusedPath == (path ? path : "")) {
        self->focused = nullptr;
        self->focusedPath.clear();
    }
}

// Until the daemon has learnt that the engine tells contexts apart (its first focus of a
// new engine comes before that), it focuses the engine without saying which context has the
// focus; the daemon is asked which one it is, and until it answers the focus counts as none.
void IBusTypingEngine::Impl::focusIn(IBusEngine* engine, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->focused = engine;
    self->focusedPath.clear();
    ibus_bus_current_input_context_async(self->bus.get(), -1, nullptr, currentContextTold,
                                         new std::weak_ptr<Impl*>(self->self));
}

void IBusTypingEngine::Impl::currentContextTold(GObject* bus, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::weak_ptr<Impl*>> owner(static_cast<std::weak_ptr<Impl*>*>(data));
    GError* error = nullptr;
    gchar* path = ibus_bus_current_input_context_async_finish(IBUS_BUS(bus), result, &error);
    g_clear_error(&error);
    const std::shared_ptr<Impl*> alive = owner->lock();
    if (alive && path) {
        Impl& self = **alive;
        // Only a focus still waiting for its context takes the answer.
        if (self.focused && self.focusedPath.empty()) {
            self.focus(self.focused, path);
        }
    }
    g_free(path);
}

void IBusTypingEngine::Impl::focusOut(IBusEngine* engine, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->focused == engine) {
        self->focused = nullptr;
        self->focusedPath.clear();
    }
}

void IBusTypingEngine::Impl::surroundingTextSet(IBusEngine* engine, IBusText* text, guint cursor,
                                                guint anchor, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const gchar* utf8 = text ? ibus_text_get_text(text) : nullptr;
    if (self->focused != engine || !utf8) {
        return;
    }
    const glong length = g_utf8_strlen(utf8, -1);
    if (cursor > length || anchor > length) {
        return;
    }
    if (cursor != anchor) {
        self->cursorText.forget();
        self->selection = std::make_pair(cursor, anchor);
        return;
    }
    self->selection.reset();
    const gchar* end = g_utf8_offset_to_pointer(utf8, cursor);
    self->cursorText.told(std::string(utf8, static_cast<std::size_t>(end - utf8)));
}

void IBusTypingEngine::Impl::engineDestroyed(IBusEngine* engine, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    g_signal_handlers_disconnect_by_data(engine, self);
    std::erase(self->engines, engine);
    if (self->focused == engine) {
        self->focused = nullptr;
        self->focusedPath.clear();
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
void IBusTypingEngine::Impl::restoreEngine(const std::string& engine,
                                           const std::string& leftConnection) {
    const gchar* address = ibus_get_address();
    if (!address) {
        report(Localization::format(
            tr("the input method daemon is gone; the engine %1 was not set back"), {engine}));
        return;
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
        return;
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
        return;
    }
    g_variant_unref(reply);
}

bool IBusTypingEngine::daemonReachable(std::string& whyNot) {
    Impl probe("", nullptr);
    return probe.connect(whyNot);
}

std::unique_ptr<IBusTypingEngine> IBusTypingEngine::open(const std::string& iconPath,
                                                         Reporter reporter,
                                                         CharacterStart characterStart,
                                                         std::string& whyNot) {
    auto impl = std::make_unique<Impl>(iconPath, std::move(reporter), std::move(characterStart));
    if (!impl->connect(whyNot) || !impl->registerEngine(whyNot)) {
        return nullptr;
    }
    return std::unique_ptr<IBusTypingEngine>(new IBusTypingEngine(std::move(impl)));
}

IBusTypingEngine::IBusTypingEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

IBusTypingEngine::~IBusTypingEngine() {
    finish();
}

void IBusTypingEngine::commitText(const std::string& text) {
    IBusEngine* engine = impl_->focusedEngine();
    if (!engine) {
        return;
    }
    ibus_engine_commit_text(engine, ibus_text_new_from_string(text.c_str()));
    impl_->cursorText.committed(text);
}

void IBusTypingEngine::deleteBackward() {
    IBusEngine* engine = impl_->focusedEngine();
    if (!engine) {
        return;
    }
    if (impl_->dropsForwardedKeys()) {
        impl_->deleteAroundCursor(engine);
        return;
    }
    ibus_engine_forward_key_event(engine, IBUS_KEY_BackSpace, kBackSpaceKeycode, 0);
    ibus_engine_forward_key_event(engine, IBUS_KEY_BackSpace, kBackSpaceKeycode, IBUS_RELEASE_MASK);
}

void IBusTypingEngine::finish() {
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
    if (!engine.empty()) {
        impl.restoreEngine(engine, connectionName);
    }
}
