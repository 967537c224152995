/*
 * Runs a clipboard manager on its own thread and X connection. The constructor spins until the
 * thread has either failed to open the display or tried to own CLIPBOARD_MANAGER, so isRunning
 * means something once it returns. The thread then polls the connection every 20 ms until the
 * destructor sets stop_. A SAVE_TARGETS request makes it convert CLIPBOARD to UTF8_STRING into its
 * own window. The SelectionNotify for that conversion stores the text, takes CLIPBOARD over and
 * answers the saved request. saved() reads the text under mutex_.
 */
#include "app/ClipboardManagerStandIn.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <vector>

namespace {

struct Atoms {
    Atom clipboard;
    Atom manager;
    Atom saveTargets;
    Atom targets;
    Atom utf8;
    Atom copy;
    Atom null;
};

// Answers a selection request, echoing its selection, target and time so the requestor can match
// it; a property of None tells it the conversion was refused.
void notify(Display* x, const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(x, request.requestor, False, NoEventMask, &reply);
}

// Reads up to 1 << 20 32-bit units of the property, whatever its type, and deletes it (the True
// argument). For 8-bit text, count is the number of bytes. Gives nullopt when the read fails or
// the property is absent, since data stays null.
std::optional<std::string> readText(Display* x, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return text;
}

}  // namespace

ClipboardManagerStandIn::ClipboardManagerStandIn(const std::string& display) : display_(display) {
    // Lives on the constructor's stack and is captured by reference. The thread sets it once,
    // before its loop, and the constructor returns only after that. Every path sets it, a failed
    // XOpenDisplay included; otherwise the constructor would spin forever.
    std::atomic<bool> ready{false};
    thread_ = std::thread([this, &ready] {
        Display* x = XOpenDisplay(display_.c_str());
        if (x == nullptr) {
            ready = true;
            return;
        }
        const Atoms atoms{
            XInternAtom(x, "CLIPBOARD", False),    XInternAtom(x, "CLIPBOARD_MANAGER", False),
            XInternAtom(x, "SAVE_TARGETS", False), XInternAtom(x, "TARGETS", False),
            XInternAtom(x, "UTF8_STRING", False),  XInternAtom(x, "STAND_IN_COPY", False),
            XInternAtom(x, "NULL", False)};
        // A 1x1 window that is never mapped: the owner of the selections and the target of the
        // conversion.
        const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(x, atoms.manager, window, CurrentTime);
        // XSetSelectionOwner reports nothing, so ownership is checked by asking back.
        running_ = XGetSelectionOwner(x, atoms.manager) == window;
        ready = true;
        // The request to save that waits for the copy; a plain value and a flag, which the
        // optimiser follows where it would take an optional's value for uninitialised.
        XSelectionRequestEvent saving{};
        bool isSaving = false;
        // The last text copied, served for later UTF8_STRING requests on CLIPBOARD; empty before
        // the first save.
        std::string text;
        while (!stop_) {
            while (XPending(x) > 0) {
                XEvent event;
                XNextEvent(x, &event);
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    // A requestor that gives no property is answered on the property named by the
                    // target, as ICCCM says.
                    const Atom property =
                        request.property != None ? request.property : request.target;
                    // The reply is held back until the clipboard's owner has answered the
                    // conversion started here.
                    if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
                        // Copy what the clipboard's owner serves now.
                        saving = request;
                        isSaving = true;
                        XConvertSelection(x, atoms.clipboard, atoms.utf8, atoms.copy, window,
                                          request.time);
                    } else if (request.selection == atoms.clipboard &&
                               request.target == atoms.utf8) {
                        // Before any save this serves an empty property.
                        XChangeProperty(x, request.requestor, property, atoms.utf8, 8,
                                        PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
                        notify(x, request, property);
                    } else if (request.selection == atoms.clipboard &&
                               request.target == atoms.targets) {
                        // Lists, as 32-bit atoms, the two targets this owner answers.
                        const Atom offered[] = {atoms.targets, atoms.utf8};
                        XChangeProperty(x, request.requestor, property, XA_ATOM, 32,
                                        PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(offered), 2);
                        notify(x, request, property);
                    } else {
                        // Any other selection or target is refused.
                        notify(x, request, None);
                    }
                } else if (event.type == SelectionNotify && isSaving &&
                           event.xselection.selection == atoms.clipboard) {
                    // A notify with no property means the clipboard's owner refused; answer then
                    // stays None and the program learns the save failed.
                    const std::optional<std::string> copied = event.xselection.property == None
                                                                  ? std::nullopt
                                                                  : readText(x, window, atoms.copy);
                    Atom answer = None;
                    if (copied) {
                        text = *copied;
                        {
                            const std::lock_guard lock(mutex_);
                            saved_ = text;
                        }
                        // Taken only after the copy, so from then on CLIPBOARD requests come here
                        // and are served from text.
                        XSetSelectionOwner(x, atoms.clipboard, window, CurrentTime);
                        answer = saving.property;
                        // A save is answered with an empty NULL-typed property on the requestor's
                        // property, then a notify naming it.
                        XChangeProperty(x, saving.requestor, answer, atoms.null, 32,
                                        PropModeReplace, nullptr, 0);
                    }
                    notify(x, saving, answer);
                    // Later CLIPBOARD notifies are ignored until another save request.
                    isSaving = false;
                }
            }
            // Sends the replies the handlers queued before sleeping. The poll on the connection's
            // socket wakes on new events or after 20 ms, so stop_ is seen within about that.
            XFlush(x);
            pollfd ready{ConnectionNumber(x), POLLIN, 0};
            ::poll(&ready, 1, 20);
        }
        XDestroyWindow(x, window);
        XCloseDisplay(x);
    });
    while (!ready) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ClipboardManagerStandIn::~ClipboardManagerStandIn() {
    // The loop ends within one poll, and the thread closes its window and display before join
    // returns.
    stop_ = true;
    thread_.join();
}

std::optional<std::string> ClipboardManagerStandIn::saved() const {
    // The thread writes saved_ concurrently, so it is copied under the lock.
    const std::lock_guard lock(mutex_);
    return saved_;
}
