/*
 * Splits one iteration of the default GLib main context into prepare, query, check and dispatch
 * around a wait that the caller runs. prepare keeps the priority that check needs and sets
 * prepared_. dispatch runs only after a prepare and clears the flag, so each prepare allows one
 * dispatch. The static_assert lets pollfd vectors be handed to GLib as they are.
 */
#include "ibustyping/GLibContextPump.h"

#include <glib.h>

#include <algorithm>

static_assert(sizeof(GPollFD) == sizeof(pollfd), "GLib's descriptors are the system's");

// Acquiring fails when another thread owns the context; owned_ then keeps the destructor from
// releasing it.
GLibContextPump::GLibContextPump() : owned_(g_main_context_acquire(nullptr) != FALSE) {}

GLibContextPump::~GLibContextPump() {
    if (owned_) {
        g_main_context_release(nullptr);
    }
}

int GLibContextPump::prepare(std::vector<pollfd>& descriptors) {
    GMainContext* context = g_main_context_default();
    g_main_context_prepare(context, &maxPriority_);
    prepared_ = true;
    int timeout = -1;
    // The context says how many descriptors it has; a second query fits them all.
    descriptors.resize(std::max<std::size_t>(descriptors.size(), 4));
    // query answers how many descriptors it has even when they do not fit. With 4 slots and 6
    // descriptors it answers 6, the vector grows to 6, and the second query fills them.
    for (;;) {
        const int count = g_main_context_query(context, maxPriority_, &timeout,
                                               reinterpret_cast<GPollFD*>(descriptors.data()),
                                               static_cast<int>(descriptors.size()));
        if (count <= static_cast<int>(descriptors.size())) {
            descriptors.resize(static_cast<std::size_t>(count));
            return timeout;
        }
        descriptors.resize(static_cast<std::size_t>(count));
    }
}

void GLibContextPump::dispatch(const std::vector<pollfd>& descriptors) {
    if (!prepared_) {
        return;
    }
    prepared_ = false;
    GMainContext* context = g_main_context_default();
    // Copied because check takes a writable array.
    std::vector<pollfd> found = descriptors;
    // Dispatches only when check finds a ready source.
    if (g_main_context_check(context, maxPriority_, reinterpret_cast<GPollFD*>(found.data()),
                             static_cast<int>(found.size()))) {
        g_main_context_dispatch(context);
    }
}
