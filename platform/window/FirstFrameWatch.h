#pragma once

#include <functional>
#include <utility>

// Whether input came before the first frame drawn reached the window, told once when it
// did: a picture read back then may show what that input changed, and is not worth keeping.
// Each host says which of its events are input (X11FirstFrameWatch for an X11 window's).
class FirstFrameWatch {
public:
    using Handler = std::function<void(bool inputBefore)>;

    // A handler given after the first frame reached the window is never called.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // Input was handled; after the first frame it changes nothing.
    void noteInput();
    // Says that a frame reached the window; only the first calls the handler.
    void frameShown();
    bool inputBefore() const { return inputBefore_; }

private:
    Handler handler_;
    bool inputBefore_ = false;
    bool shown_ = false;
};
