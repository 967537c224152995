#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class HostSession;

// What every fuzz target shares: the process set up once as the headless program sets
// itself up (the drawing back end, the keyboard's classes, the resources), quiet logs, and
// a folder of its own that each input starts empty.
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
    // Ends a session and drops every piece of work it left on the run loop.
    static void stop(std::shared_ptr<HostSession>& session);
};
