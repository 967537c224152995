#include "xtyping/XTestTypingKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

// Errors come back from the server after the request; a handler of ours notes them for
// the time of one round trip, and gives the handler it replaced back at once.
Display* watchedDisplay = nullptr;
bool watchedError = false;

int noteError(Display* display, XErrorEvent* /*error*/) {
    if (display == watchedDisplay) {
        watchedError = true;
    }
    return 0;
}

bool syncedWithoutError(Display* display) {
    watchedDisplay = display;
    watchedError = false;
    const auto previous = XSetErrorHandler(noteError);
    XSync(display, False);
    XSetErrorHandler(previous);
    watchedDisplay = nullptr;
    return !watchedError;
}

bool isWaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (session && std::string_view(session) == "wayland");
}

}  // namespace

struct XTestTypingKeyboard::Impl {
    ~Impl() {
        if (xkb) {
            XkbFreeKeyboard(xkb, 0, True);
        }
        XCloseDisplay(display);
    }

    void forgetKeymap() {
        if (xkb) {
            XkbFreeKeyboard(xkb, 0, True);
            xkb = nullptr;
        }
        indexValid = false;
    }

    void buildIndex(unsigned mods, int group) {
        index.clear();
        indexMods = mods;
        indexGroup = group;
        indexValid = true;
        if (!xkb) {
            xkb = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
        }
        shiftKeycode = XKeysymToKeycode(display, XK_Shift_L);
        if (!xkb) {
            return;
        }
        // Keys that type the keysym as things stand come first; those that need Shift
        // added only where no key types it without.
        const bool shiftHeld = (mods & ShiftMask) != 0;
        const int passes = shiftHeld || shiftKeycode == 0 ? 1 : 2;
        for (int pass = 0; pass < passes; ++pass) {
            const unsigned state = XkbBuildCoreState(mods | (pass ? ShiftMask : 0), group);
            for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
                unsigned consumed = 0;
                KeySym keysym = NoSymbol;
                if (XkbTranslateKeyCode(xkb, static_cast<KeyCode>(keycode), state, &consumed,
                                        &keysym) &&
                    keysym != NoSymbol) {
                    index.emplace(static_cast<Keysym>(keysym),
                                  KeyStroke{static_cast<Keycode>(keycode), pass == 1});
                }
            }
        }
    }

    Display* display = nullptr;
    int xkbEventBase = 0;
    int minKeycode = 0;
    int maxKeycode = 0;
    int keysymsPerKeycode = 0;
    XkbDescPtr xkb = nullptr;
    bool changed = true;
    std::unordered_map<Keysym, KeyStroke> index;
    bool indexValid = false;
    unsigned indexMods = 0;
    int indexGroup = 0;
    KeyCode shiftKeycode = 0;
};

std::unique_ptr<XTestTypingKeyboard> XTestTypingKeyboard::open(std::string& whyNot) {
    if (isWaylandSession()) {
        whyNot = "this is a Wayland session, where applications take no keys from XTEST";
        return nullptr;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        whyNot = "there is no X display ($DISPLAY is not set)";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        whyNot = std::string("the X display ") + name + " cannot be opened";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        whyNot = "the X server has no XTEST extension";
        return nullptr;
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &impl->xkbEventBase, &error, &major, &minor)) {
        whyNot = "the X server has no XKB extension";
        return nullptr;
    }
    // A new layout or a remap by anyone makes the keymap be read again.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                    XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
    XDisplayKeycodes(display, &impl->minKeycode, &impl->maxKeycode);
    return std::unique_ptr<XTestTypingKeyboard>(new XTestTypingKeyboard(std::move(impl)));
}

XTestTypingKeyboard::XTestTypingKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestTypingKeyboard::~XTestTypingKeyboard() = default;

bool XTestTypingKeyboard::keymapChanged() {
    Display* display = impl_->display;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            impl_->changed = true;
        } else if (event.type == impl_->xkbEventBase) {
            impl_->changed = true;
        }
    }
    const bool changed = impl_->changed;
    if (changed) {
        impl_->changed = false;
        impl_->forgetKeymap();
        XDisplayKeycodes(display, &impl_->minKeycode, &impl_->maxKeycode);
    }
    return changed;
}

std::vector<TypingKeyboard::Remap> XTestTypingKeyboard::uniformKeycodes() {
    const int count = impl_->maxKeycode - impl_->minKeycode + 1;
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(impl_->display, static_cast<KeyCode>(impl_->minKeycode),
                                          count, &perKeycode);
    std::vector<Remap> uniform;
    if (!keysyms) {
        return uniform;
    }
    impl_->keysymsPerKeycode = perKeycode;
    for (int index = 0; index < count; ++index) {
        const KeySym* row = keysyms + static_cast<std::ptrdiff_t>(index) * perKeycode;
        // The server keeps a keysym written in every column in the columns its own layout
        // of groups and levels uses, and reports none in the others.
        const KeySym* first =
            std::find_if(row, row + perKeycode, [](KeySym keysym) { return keysym != NoSymbol; });
        const KeySym only = first == row + perKeycode ? NoSymbol : *first;
        if (std::all_of(row, row + perKeycode,
                        [only](KeySym keysym) { return keysym == NoSymbol || keysym == only; })) {
            uniform.emplace_back(static_cast<Keycode>(impl_->minKeycode + index),
                                 static_cast<Keysym>(only));
        }
    }
    XFree(keysyms);
    return uniform;
}

std::optional<TypingKeyboard::KeyStroke> XTestTypingKeyboard::strokeFor(Keysym keysym) {
    XkbStateRec state{};
    if (XkbGetState(impl_->display, XkbUseCoreKbd, &state) != Success) {
        return std::nullopt;
    }
    if (!impl_->indexValid || impl_->indexMods != state.mods || impl_->indexGroup != state.group) {
        impl_->buildIndex(state.mods, state.group);
    }
    const auto found = impl_->index.find(keysym);
    if (found == impl_->index.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool XTestTypingKeyboard::remap(const std::vector<Remap>& remaps) {
    if (remaps.empty()) {
        return true;
    }
    if (impl_->keysymsPerKeycode <= 0) {
        uniformKeycodes();
    }
    const int perKeycode = std::max(1, impl_->keysymsPerKeycode);
    std::vector<Remap> sorted = remaps;
    std::sort(sorted.begin(), sorted.end());
    // Keycodes next to each other change in one request.
    std::size_t start = 0;
    while (start < sorted.size()) {
        std::size_t end = start + 1;
        while (end < sorted.size() && sorted[end].first == sorted[end - 1].first + 1) {
            ++end;
        }
        std::vector<KeySym> keysyms;
        for (std::size_t index = start; index < end; ++index) {
            keysyms.insert(keysyms.end(), static_cast<std::size_t>(perKeycode),
                           static_cast<KeySym>(sorted[index].second));
        }
        XChangeKeyboardMapping(impl_->display, static_cast<int>(sorted[start].first), perKeycode,
                               keysyms.data(), static_cast<int>(end - start));
        start = end;
    }
    return syncedWithoutError(impl_->display);
}

bool XTestTypingKeyboard::sendKey(const KeyStroke& stroke) {
    Display* display = impl_->display;
    const auto keycode = static_cast<unsigned>(stroke.keycode);
    const bool shift = stroke.shift && impl_->shiftKeycode != 0;
    bool sent = true;
    if (shift) {
        sent = XTestFakeKeyEvent(display, impl_->shiftKeycode, True, CurrentTime) && sent;
    }
    sent = XTestFakeKeyEvent(display, keycode, True, CurrentTime) && sent;
    sent = XTestFakeKeyEvent(display, keycode, False, CurrentTime) && sent;
    if (shift) {
        sent = XTestFakeKeyEvent(display, impl_->shiftKeycode, False, CurrentTime) && sent;
    }
    return sent;
}

bool XTestTypingKeyboard::flush() {
    return syncedWithoutError(impl_->display);
}
