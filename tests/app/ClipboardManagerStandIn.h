#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A clipboard manager for the tests, on a thread and an X connection of its own: it owns
// the CLIPBOARD_MANAGER selection, and when a program asks it to save the clipboard (a
// conversion to SAVE_TARGETS) it copies the clipboard's text, takes the clipboard over,
// serves the copy from then on, and tells the program it is done.
class ClipboardManagerStandIn {
public:
    explicit ClipboardManagerStandIn(const std::string& display);
    ~ClipboardManagerStandIn();
    ClipboardManagerStandIn(const ClipboardManagerStandIn&) = delete;
    ClipboardManagerStandIn& operator=(const ClipboardManagerStandIn&) = delete;

    // Whether it owns the manager's selection.
    bool isRunning() const { return running_; }
    // The text it saved, once it has.
    std::optional<std::string> saved() const;

private:
    void serve();

    std::string display_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::optional<std::string> saved_;
    std::thread thread_;
};
