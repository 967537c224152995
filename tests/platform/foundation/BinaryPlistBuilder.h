#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Binary property lists ("bplist00") put together object by object, so that a test can
// make the odd ones a damaged or hostile file holds: deep chains, shared objects, loops,
// strings of any bytes. References and offsets take four bytes each.
class BinaryPlistBuilder {
public:
    // Adds an object from its encoded bytes; gives its number.
    std::uint32_t add(std::string encoded) {
        objects_.push_back(std::move(encoded));
        return static_cast<std::uint32_t>(objects_.size() - 1);
    }
    // Changes an object added before, to refer to objects added after it.
    void replace(std::uint32_t object, std::string encoded) {
        objects_[object] = std::move(encoded);
    }
    std::size_t count() const { return objects_.size(); }

    static std::string array(const std::vector<std::uint32_t>& references) {
        std::string bytes = marker(0xA0, references.size());
        for (const std::uint32_t reference : references) {
            bytes += bigEndian(reference, 4);
        }
        return bytes;
    }
    static std::string dictionary(const std::vector<std::uint32_t>& keys,
                                  const std::vector<std::uint32_t>& values) {
        std::string bytes = marker(0xD0, keys.size());
        for (const std::uint32_t key : keys) {
            bytes += bigEndian(key, 4);
        }
        for (const std::uint32_t value : values) {
            bytes += bigEndian(value, 4);
        }
        return bytes;
    }
    // A string of one-byte characters, whatever its bytes are.
    static std::string string(std::string_view bytes) {
        return marker(0x50, bytes.size()) + std::string(bytes);
    }

    std::string build(std::uint32_t root = 0) const {
        std::string file = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const std::string& object : objects_) {
            offsets.push_back(file.size());
            file += object;
        }
        const std::uint64_t table = file.size();
        for (const std::uint64_t offset : offsets) {
            file += bigEndian(offset, 4);
        }
        file += std::string(6, '\0');
        file += '\x04';  // offset size
        file += '\x04';  // reference size
        file += bigEndian(objects_.size(), 8);
        file += bigEndian(root, 8);
        file += bigEndian(table, 8);
        return file;
    }

    static std::string bigEndian(std::uint64_t value, int size) {
        std::string bytes;
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
        return bytes;
    }

private:
    // A type's marker with its count, the count following as a four-byte integer when it
    // does not fit in the marker.
    static std::string marker(unsigned type, std::size_t count) {
        if (count < 15) {
            return std::string(1, static_cast<char>(type | count));
        }
        return std::string(1, static_cast<char>(type | 0x0F)) + '\x12' + bigEndian(count, 4);
    }

    std::vector<std::string> objects_;
};
