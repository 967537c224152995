#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

// Runs the work on a thread of its own whose stack is small (1 MiB unless told), and waits
// for it: the store may be loaded on any thread, and an input that drives a recursion one
// level per element crashes there long before it would on the main thread's 8 MiB.
// Returns false when the thread could not be made.
inline bool runOnSmallStack(const std::function<void()>& work,
                            std::size_t stackSize = std::size_t{1} << 20) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setstacksize(&attributes, stackSize);
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    pthread_t thread;
    const bool started =
        ::pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0;
    ::pthread_attr_destroy(&attributes);
    if (started) {
        ::pthread_join(thread, nullptr);
    }
    return started;
}
