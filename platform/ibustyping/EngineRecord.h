#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// The input method engine that a panel replaced, kept where a later start finds it
// ($XDG_RUNTIME_DIR/glyphboard/input-method-engine, for the session's time): a panel that was
// killed cannot give the person's engine back, and the daemon is then left with none; the
// next start takes the person's engine from the record and gives it back when it ends. The
// file is read as what it may be, anything: a line of its own naming, then the engine and
// the process that wrote it, each bounded, or nothing.
class EngineRecord {
public:
    struct Entry {
        std::string engine;
        pid_t owner = 0;
        bool operator==(const Entry&) const = default;
    };

    static std::string encode(const Entry& entry);
    static std::optional<Entry> decode(std::string_view bytes);
    // The record's place in the session's runtime folder; empty where there is none.
    static std::string defaultPath();

    explicit EngineRecord(std::string path) : path_(std::move(path)) {}
    // The entry a panel left; none where there is none, or it is damaged or not a file.
    std::optional<Entry> read() const;
    // False with the reason where it could not be written.
    bool write(const Entry& entry, std::string& error) const;
    void remove() const;
    // Whether the process that wrote an entry still runs as this program.
    static bool ownerRuns(pid_t owner);

private:
    std::string path_;
};
