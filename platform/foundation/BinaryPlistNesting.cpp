#include "foundation/BinaryPlistNesting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 8;  // "bplist00"
constexpr std::size_t kTrailerSize = 32;
// The marker's high half: what the object is.
constexpr unsigned kArray = 0xA0;
constexpr unsigned kSet = 0xC0;
constexpr unsigned kDictionary = 0xD0;
constexpr unsigned kInteger = 0x10;
// A count of 15 or more follows the marker as an integer object.
constexpr unsigned kCountFollows = 0x0F;

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// An array's, set's or dictionary's references: where they start and how many there are
// (a dictionary's keys and values together).
struct References {
    std::size_t start = 0;
    std::uint64_t count = 0;
};

struct Frame {
    std::uint64_t object;
    References references;
    std::uint64_t next = 0;
};

class Walk {
public:
    explicit Walk(std::string_view bytes) : bytes_(bytes) {}

    // The trailer's fields, checked as the parser checks them (and sizes of more than eight
    // bytes, which it cannot read either, refused); false when they are unusable.
    bool readTrailer();
    std::optional<std::string> walk(int levels, std::size_t values);

private:
    // The object's offset, or none when the table or the offset lies outside the file.
    std::optional<std::size_t> offsetOf(std::uint64_t object) const;
    // The object's references; none for an object that holds none; false when they lie
    // outside the objects.
    bool referencesAt(std::size_t offset, std::optional<References>& found) const;

    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t referenceSize_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t root_ = 0;
    std::size_t offsetTable_ = 0;
};

bool Walk::readTrailer() {
    if (bytes_.size() < kHeaderSize + kTrailerSize) {
        return false;
    }
    const std::size_t trailer = bytes_.size() - kTrailerSize;
    offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
    referenceSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
    objects_ = bigEndian(bytes_, trailer + 8, 8);
    root_ = bigEndian(bytes_, trailer + 16, 8);
    const std::uint64_t table = bigEndian(bytes_, trailer + 24, 8);
    if (objects_ == 0 || offsetSize_ == 0 || offsetSize_ > 8 || referenceSize_ == 0 ||
        referenceSize_ > 8 || root_ >= objects_ || table < kHeaderSize || table >= trailer) {
        return false;
    }
    offsetTable_ = static_cast<std::size_t>(table);
    // The table must fit between its start and the trailer.
    return objects_ <= (trailer - offsetTable_) / offsetSize_;
}

std::optional<std::size_t> Walk::offsetOf(std::uint64_t object) const {
    if (object >= objects_) {
        return std::nullopt;
    }
    const std::uint64_t offset = bigEndian(
        bytes_, offsetTable_ + static_cast<std::size_t>(object) * offsetSize_, offsetSize_);
    if (offset >= offsetTable_) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(offset);
}

bool Walk::referencesAt(std::size_t offset, std::optional<References>& found) const {
    const unsigned marker = static_cast<unsigned char>(bytes_[offset]);
    const unsigned type = marker & 0xF0;
    found.reset();
    if (type != kArray && type != kSet && type != kDictionary) {
        return true;
    }
    References references;
    references.start = offset + 1;
    references.count = marker & 0x0F;
    if (references.count == kCountFollows) {
        if (references.start >= offsetTable_) {
            return false;
        }
        const unsigned countMarker = static_cast<unsigned char>(bytes_[references.start]);
        const std::size_t size = std::size_t{1} << (countMarker & 0x0F);
        ++references.start;
        if ((countMarker & 0xF0) != kInteger || size > 8 ||
            size > offsetTable_ - references.start) {
            return false;
        }
        references.count = bigEndian(bytes_, references.start, size);
        references.start += size;
    }
    const std::uint64_t room = (offsetTable_ - references.start) / referenceSize_;
    const std::uint64_t perEntry = type == kDictionary ? 2 : 1;
    if (references.count > room / perEntry) {
        return false;
    }
    references.count *= perEntry;
    found = references;
    return true;
}

std::optional<std::string> Walk::walk(int levels, std::size_t values) {
    std::vector<Frame> path;
    std::size_t built = 0;
    // Visits one object, pushing it when it holds references; a problem when it cannot be.
    auto visit = [&](std::uint64_t object) -> std::optional<std::string> {
        if (++built > values) {
            return "holds more than " + std::to_string(values) + " values";
        }
        const auto offset = offsetOf(object);
        std::optional<References> references;
        if (!offset || !referencesAt(*offset, references)) {
            return std::string("a damaged binary property list");
        }
        if (!references) {
            return std::nullopt;
        }
        if (std::any_of(path.begin(), path.end(),
                        [object](const Frame& frame) { return frame.object == object; })) {
            return std::string("holds itself");
        }
        if (path.size() >= static_cast<std::size_t>(levels)) {
            return "nested deeper than " + std::to_string(levels) + " levels";
        }
        path.push_back(Frame{object, *references});
        return std::nullopt;
    };
    if (auto problem = visit(root_)) {
        return problem;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.references.count) {
            path.pop_back();
            continue;
        }
        const std::size_t at =
            frame.references.start + static_cast<std::size_t>(frame.next) * referenceSize_;
        ++frame.next;
        if (auto problem = visit(bigEndian(bytes_, at, referenceSize_))) {
            return problem;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> BinaryPlistNesting::problemWith(std::string_view bytes, int levels,
                                                           std::size_t values) {
    Walk walk(bytes);
    if (!walk.readTrailer()) {
        return std::string("a damaged binary property list");
    }
    return walk.walk(levels, values);
}
