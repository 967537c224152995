#pragma once

// The state of the input method engine, shared by its files only: IBusTypingEngine.cpp (the
// bus, the engine's registration and the engine given back) and IBusTypingEngineFocus.cpp
// (the contexts that have the focus, and what is typed and deleted there).

#include <ibus.h>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Localization.h"
#include "ibustyping/CursorTextModel.h"
#include "ibustyping/EngineRecord.h"
#include "ibustyping/IBusTypingEngine.h"

namespace ibusengine {

inline constexpr const char* kComponentName = "org.glyphboard.glyphboard";
inline constexpr const char* kEngineName = "glyphboard";
// The daemon focuses a placeholder context of its own, with this client name, whenever
// no application has the focus; text committed there is lost. It is the first context the
// daemon makes, so it has the first path, until a focus with its client name says
// otherwise.
inline constexpr const char* kPlaceholderClient = "fake";
inline constexpr const char* kPlaceholderPath = "/org/freedesktop/IBus/InputContext_1";
// The input method keycode of BackSpace (the kernel's, eight below the X server's).
inline constexpr guint kBackSpaceKeycode = 14;
// The client name of an application's context that GTK 4's input method module makes;
// the keys an engine sends it never reach the application's text.
inline constexpr std::string_view kGtk4Client = "gtk4-im";
// How long the program waits at exit for the daemon to take the previous engine back, and
// how often it looks whether the daemon has seen it leave.
inline constexpr int kRestoreMilliseconds = 3000;
// A daemon that starts again is given an engine by the desktop too (GNOME gives it the
// input source's), maybe after this program gave it its own: for a while after the daemon
// came back the engine is made the global engine again when another replaces it. Later, a
// change is the person's choice.
inline constexpr gint64 kReclaimMicroseconds = 5'000'000;
inline constexpr int kMostReclaims = 3;
inline constexpr gulong kRestorePollMicroseconds = 10'000;
// How long keys wait, once the panel gave the keyboard's focus back, for the application to
// tell the daemon that its context has it again; after that they type nothing, rather than
// arrive in whichever context comes next.
inline constexpr guint kAwaitFocusMilliseconds = 1000;

inline const char* kNoFocus =
    trNoop("a key typed nothing: no application's text field has the focus");
inline const char* kNotInUse =
    trNoop("a key typed nothing: the input method daemon is not using the glyphboard engine now");
inline const char* kFocusNotBack = trNoop(
    "a key typed nothing: the window that got the focus back did not tell the input "
    "method daemon of it in time");
inline const char* kNoFocusSinceRestart = trNoop(
    "a key typed nothing: the input method daemon started again, and no application's "
    "text field has told it of its focus since (clicking another window and back tells it)");

// GLib objects as owned references.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectUnref>;

inline void ignoreLog(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* /*message*/,
                      gpointer /*data*/) {}

inline std::string errorText(GError* error) {
    std::string text = error && error->message ? error->message : "no reason given";
    g_clear_error(&error);
    return text;
}

}  // namespace ibusengine

struct IBusTypingEngine::Impl {
    explicit Impl(Options options);
    ~Impl();

    bool connect(std::string& whyNot);
    bool registerEngine(std::string& whyNot);
    void forgetEngines();
    void report(const std::string& reason);
    IBusEngine* focusedEngine();
    // What a key does in the application: types its text, or deletes (no text).
    struct Stroke {
        std::optional<std::string> text;
    };
    void type(const Stroke& stroke);
    void typeInto(IBusEngine* engine, const Stroke& stroke);
    void focusGoesBack();
    void typeWhatAwaitedTheFocus();
    static gboolean awaitedTooLong(gpointer self);
    static GDBusMessage* passKeysThrough(GDBusConnection* connection, GDBusMessage* message,
                                         gboolean incoming, gpointer self);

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
    bool restoreEngine(const std::string& engine, const std::string& leftConnection);
    void notePreviousEngine();

    Options options;
    EngineRecord record;
    ibusengine::Owned<IBusBus> bus;
    ibusengine::Owned<IBusFactory> factory;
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
    std::string placeholderPath = ibusengine::kPlaceholderPath;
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
    // The context that had the focus when the panel gave the keyboard's focus back to the
    // application ("" for none), while the keys wait for the application's context to have
    // it, and what waits, until awaitTimer ends the wait.
    std::optional<std::string> focusGoingFrom;
    std::deque<Stroke> awaitingFocus;
    guint awaitTimer = 0;
    // What an answer that comes later holds on to: empty once the engine is gone.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
};
