#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class HostSession;

// What every fuzz target shares: the process set up once as the headless program sets
// itself up (the drawing back end, the keyboard's classes, the resources), quiet logs, a
// folder of its own (in memory where the system has a folder there) that the targets which
// write files empty for each input, and one keyboard for the targets that only read it.
class FuzzSession {
public:
    // Sets the process up on the first call; later calls only answer the folder.
    static const std::string& folder();
    // Empties the folder, so that nothing of one input is left for the next.
    static void clearFolder();
    // Writes the bytes to a file in the folder and answers its path.
    static std::string writeFile(const std::string& name, const std::uint8_t* data,
                                 std::size_t size);
    // A fresh run loop and a session on the store at the given path, started and shown.
    static std::shared_ptr<HostSession> start(const std::string& storePath);
    // One keyboard for the whole process, started on a store of its own on the first call
    // and settled (its start's timers and animations run to their end). Only targets that
    // change nothing of it may share it: each input then finds it as the first one did.
    static HostSession& sharedSession();
};
