#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// A file of the program's cache folder ($XDG_CACHE_HOME/glyphboard, else
// ~/.cache/glyphboard), such as the last start's picture and the fonts' answers: read whole
// up to a bound, or its head alone, and written whole through a temporary file renamed over
// it, so that a reader never finds half of one. Numbers in the files are little-endian. The
// reads serve any file the program reads whole and must not wait on (the artwork pack, the
// input method's record).
class CacheFile {
public:
    // The file's path in the cache folder; empty where there is none (neither variable
    // holds an absolute path).
    static std::string pathOf(std::string_view name);

    // The error of a file that is neither a regular file nor a folder (a named pipe, a
    // device), which errno has no number for.
    static constexpr int kNotRegular = -1;
    // The file's bytes; false with errno's error (of the open or the read), EISDIR for a
    // folder, kNotRegular for another file that is no regular one, and EFBIG for a file
    // longer than the limit.
    static bool readWhole(const std::string& path, std::uint64_t limit, std::string& bytes,
                          int& error);
    // What readWhole's error says, in a few words.
    static std::string errorText(int error);
    // Up to count bytes from the file's start; none where it cannot be opened or is no
    // regular file. Neither read waits on what is no file (a named pipe in a file's place).
    static std::optional<std::string> readHead(const std::string& path, std::size_t count);
    // Makes the folder where needed and puts the bytes in the file's place at once; false
    // with the reason.
    static bool writeWhole(const std::string& path, const std::string& bytes, std::string& error);
    // The same with the bytes in parts, written one after the other, so that a large part
    // (a picture's pixels) is not copied to join them.
    static bool writeWhole(const std::string& path, std::initializer_list<std::string_view> parts,
                           std::string& error);

    // A file's seal: the checksum (CRC-32) of all its bytes before it, so that a reader
    // refuses a file that a single flipped bit changed, however plausible the rest.
    static constexpr std::size_t kSealSize = 4;
    static std::string sealOf(std::initializer_list<std::string_view> parts);
    // Takes the seal off the end of the bytes; false, leaving them, when there is none or it
    // does not match them.
    static bool takeSeal(std::string_view& bytes);

    template <typename Number>
    static void appendNumber(std::string& bytes, Number value) {
        for (std::size_t shift = 0; shift < 8 * sizeof(Number); shift += 8) {
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    }
    // Takes a number off the bytes' front; false where too few are left.
    template <typename Number>
    static bool takeNumber(std::string_view& bytes, Number& value) {
        if (bytes.size() < sizeof(Number)) {
            return false;
        }
        value = 0;
        for (std::size_t index = sizeof(Number); index-- > 0;) {
            value = static_cast<Number>((value << 8) | static_cast<unsigned char>(bytes[index]));
        }
        bytes.remove_prefix(sizeof(Number));
        return true;
    }
};
