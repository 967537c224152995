#include <algorithm>

#include "ibustyping/IBusTypingEngineImpl.h"

using namespace ibusengine;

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

void IBusTypingEngine::Impl::type(const Stroke& stroke) {
    // The context that had the focus when the panel gave it back is the panel's own, or
    // none: the keys wait for the application's.
    if (focusGoingFrom && (!focused || focusedPath.empty() || focusedPath == *focusGoingFrom)) {
        awaitingFocus.push_back(stroke);
        return;
    }
    if (IBusEngine* engine = focusedEngine()) {
        typeInto(engine, stroke);
    }
}

void IBusTypingEngine::Impl::typeInto(IBusEngine* engine, const Stroke& stroke) {
    if (stroke.text) {
        ibus_engine_commit_text(engine, ibus_text_new_from_string(stroke.text->c_str()));
        cursorText.committed(*stroke.text);
    } else if (cursorText.beforeCursor() || selection || dropsForwardedKeys()) {
        deleteAroundCursor(engine);
    } else {
        ibus_engine_forward_key_event(engine, IBUS_KEY_BackSpace, kBackSpaceKeycode, 0);
        ibus_engine_forward_key_event(engine, IBUS_KEY_BackSpace, kBackSpaceKeycode,
                                      IBUS_RELEASE_MASK);
    }
}

void IBusTypingEngine::Impl::focusGoesBack() {
    focusGoingFrom = focused ? focusedPath : std::string();
    if (awaitTimer != 0) {
        g_source_remove(awaitTimer);
    }
    awaitTimer = g_timeout_add(kAwaitFocusMilliseconds, awaitedTooLong, this);
}

// An application's context has the focus after the panel gave it back.
void IBusTypingEngine::Impl::typeWhatAwaitedTheFocus() {
    focusGoingFrom.reset();
    if (awaitTimer != 0) {
        g_source_remove(awaitTimer);
        awaitTimer = 0;
    }
    std::deque<Stroke> strokes;
    strokes.swap(awaitingFocus);
    for (const Stroke& stroke : strokes) {
        typeInto(focused, stroke);
    }
}

gboolean IBusTypingEngine::Impl::awaitedTooLong(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->awaitTimer = 0;
    self->focusGoingFrom.reset();
    if (!self->awaitingFocus.empty()) {
        self->awaitingFocus.clear();
        self->report(tr(kFocusNotBack));
    }
    return G_SOURCE_REMOVE;
}

// Every key of the computer's keyboard passes through the engine unchanged, so the daemon's
// question about a key is answered at once, on the connection's own thread: the panel's own
// window asks it about the keys of its query and waits for the answer, and so would wait for
// the program's main thread, which is waiting for that window.
GDBusMessage* IBusTypingEngine::Impl::passKeysThrough(GDBusConnection* connection,
                                                      GDBusMessage* message, gboolean incoming,
                                                      gpointer /*self*/) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
        g_strcmp0(g_dbus_message_get_interface(message), IBUS_INTERFACE_ENGINE) != 0 ||
        g_strcmp0(g_dbus_message_get_member(message), "ProcessKeyEvent") != 0) {
        return message;
    }
    GDBusMessage* reply = g_dbus_message_new_method_reply(message);
    g_dbus_message_set_body(reply, g_variant_new("(b)", FALSE));
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                   nullptr);
    g_object_unref(reply);
    g_object_unref(message);
    return nullptr;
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
    // Asking for the text around the cursor makes the application tell it from now on,
    // whenever it changes (where it can): a delete then deletes in that text what a person
    // sees as one character, in every toolkit alike, as the keyboard's own field does.
    ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
    if (focusGoingFrom && path != *focusGoingFrom) {
        typeWhatAwaitedTheFocus();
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
    if (!before || !options.characterStart) {
        ibus_engine_delete_surrounding_text(engine, -1, 1);
        return;
    }
    const std::size_t start =
        std::min(options.characterStart(*before, before->size()), before->size());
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
