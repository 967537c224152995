/*
 * Encodes and parses the record of the replaced engine, and reads, writes and removes it at the
 * path given at construction through CacheFile. decode accepts only one exact shape: the magic
 * line, an engine line and an owner line in that order and nothing after, with a printable name
 * and a positive decimal process number. ownerRuns tells a record whose panel still lives from a
 * stale one.
 */
#include "ibustyping/EngineRecord.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "foundation/CacheFile.h"
#include "foundation/ProcessName.h"

namespace {

// A record must begin with exactly this line.
constexpr std::string_view kMagic = "glyphboard input method engine 1\n";
// An engine's name is a word of printable characters (such as "xkb:us::eng"), and a record
// a few lines.
constexpr std::size_t kLongestName = 256;
// The byte bound passed to CacheFile::readWhole for a record.
constexpr std::size_t kLargestRecord = 1024;

bool isName(std::string_view name) {
    // Refuses spaces, control bytes and every byte from 0x7F up, whether char is signed or not.
    return !name.empty() && name.size() <= kLongestName &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Takes the line after the prefix off the front of the text.
std::optional<std::string_view> takeLine(std::string_view& text, std::string_view prefix) {
    const std::size_t end = text.find('\n');
    // A last line with no newline fails, as does a wrong prefix. Taking "engine " from "engine
    // xkb:us::eng\nowner 12\n" gives "xkb:us::eng" and leaves "owner 12\n".
    if (end == std::string_view::npos || text.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::string_view value = text.substr(prefix.size(), end - prefix.size());
    text.remove_prefix(end + 1);
    return value;
}

}  // namespace

// The name is written as given; decode returns none for one that isName refuses.
std::string EngineRecord::encode(const Entry& entry) {
    return std::string(kMagic) + "engine " + entry.engine + "\nowner " +
           std::to_string(entry.owner) + "\n";
}

std::optional<EngineRecord::Entry> EngineRecord::decode(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    const std::optional<std::string_view> engine = takeLine(bytes, "engine ");
    // A failed takeLine leaves the text as it was, so the owner line is then looked for at the
    // wrong place and fails too.
    const std::optional<std::string_view> owner = takeLine(bytes, "owner ");
    Entry entry;
    // Anything after the owner line makes the record bad.
    if (!engine || !owner || !bytes.empty() || !isName(*engine)) {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(owner->data(), owner->data() + owner->size(), entry.owner);
    // The whole line must be digits: "12x" and an out-of-range number fail, and "-3" parses but is
    // refused as not positive.
    if (error != std::errc() || end != owner->data() + owner->size() || entry.owner <= 0) {
        return std::nullopt;
    }
    entry.engine = *engine;
    return entry;
}

std::string EngineRecord::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative runtime folder is refused too; the empty path then makes read, write and remove
    // do nothing.
    if (runtime == nullptr || runtime[0] != '/') {
        return {};
    }
    return std::string(runtime) + "/glyphboard/input-method-engine";
}

std::optional<EngineRecord::Entry> EngineRecord::read() const {
    std::string bytes;
    int error = 0;
    // Every failure to read, whatever its reason, counts as no record.
    if (path_.empty() || !CacheFile::readWhole(path_, kLargestRecord, bytes, error)) {
        return std::nullopt;
    }
    return decode(bytes);
}

bool EngineRecord::write(const Entry& entry, std::string& error) const {
    if (path_.empty()) {
        error = "there is no runtime folder ($XDG_RUNTIME_DIR is not set)";
        return false;
    }
    return CacheFile::writeWhole(path_, encode(entry), error);
}

void EngineRecord::remove() const {
    // A failed unlink is ignored.
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

bool EngineRecord::ownerRuns(pid_t owner) {
    // Signal 0 sends nothing and only checks the process. EPERM means it exists under another
    // user, so it still counts as running.
    if (owner <= 0 || (::kill(owner, 0) != 0 && errno != EPERM)) {
        return false;
    }
    // A process of that number may be another program by now.
    return ProcessName::of(owner) == "glyphboard";
}
