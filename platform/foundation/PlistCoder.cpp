#include "foundation/PlistCoder.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "foundation/BinaryPlistNesting.h"
#include "foundation/PlistNesting.h"
#include "foundation/PlistNodeWalk.h"
#include "foundation/StoreValueCheck.h"
#include "foundation/Utf8Validation.h"

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// The values a binary property list may make. Its objects can be referred to many times
// and libplist builds a copy for each reference, so a small file could make a huge tree; a
// real store holds a few thousand values.
constexpr std::size_t kMostBinaryValues = std::size_t{1} << 20;

// The bytes libplist may move to replace character references in XML text, about a tenth
// of a second's work: it moves the rest of a text for each reference, which no real store
// makes much of (its texts are short), but a long text full of them would keep the parser
// busy for minutes.
constexpr std::uint64_t kMostReferenceWork = std::uint64_t{1} << 34;

// Editors may put a UTF-8 byte-order mark before the XML declaration; libplist does not
// expect one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// libplist hands out strings allocated with malloc.
std::string takeString(char* text) {
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

const char* typeName(plist_type type) {
    switch (type) {
        case PLIST_DATE:
            return "date";
        case PLIST_DATA:
            return "data";
        case PLIST_UID:
            return "uid";
        default:
            return "unknown";
    }
}

std::string toXML(plist_t root) {
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string result(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return result;
}

// A value kept as libplist writes it, to be parsed back and written unchanged.
PlistValue opaque(plist_t node, plist_type type) {
    PlistNode copy(plist_copy(node));
    return PlistValue(PlistValue::Opaque{typeName(type), toXML(copy.get())});
}

// A string node's text, read by its own length and no further: a damaged file may hold a
// NUL byte inside a string, which the copying getter refuses with an assertion that ends
// the program, and libplist's own copy of such a node (plist_copy) is shorter than its
// length says. Bytes that are not UTF-8 become U+FFFD, so that the text is one that the
// store can show and write.
std::string stringOf(plist_t node) {
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text) {
        return {};
    }
    return Utf8Validation::replacingInvalid(
        std::string_view(text, static_cast<std::size_t>(length)));
}

struct Decoding {
    bool keepOpaque;
    std::string* reason;
};

std::optional<PlistValue> fromNode(plist_t node, int depth, const Decoding& decoding);

std::optional<PlistValue> fromContainer(plist_t node, plist_type type, int depth,
                                        const Decoding& decoding) {
    std::string* reason = decoding.reason;
    if (depth > PlistCoder::kMaximumNesting) {
        if (reason) {
            *reason =
                "nested deeper than " + std::to_string(PlistCoder::kMaximumNesting) + " levels";
        }
        return std::nullopt;
    }
    if (type == PLIST_ARRAY) {
        PlistValue::Array array;
        const std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto element = fromNode(plist_array_get_item(node, i), depth + 1, decoding);
            if (!element) {
                return std::nullopt;
            }
            array.push_back(std::move(*element));
        }
        return PlistValue(std::move(array));
    }
    PlistValue::Dictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    while (true) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        std::string keyString = Utf8Validation::replacingInvalid(takeString(key));
        auto element = fromNode(item, depth + 1, decoding);
        if (!element) {
            return std::nullopt;
        }
        dictionary.insert_or_assign(std::move(keyString), std::move(*element));
    }
    return PlistValue(std::move(dictionary));
}

// GCC 12 inlines the destruction of each returned value's variant and then warns that the
// string of its opaque alternative would be freed from the stack, on paths where that
// alternative is never the one held: a false positive of the compiler, not of this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
// depth is the nesting level of the containers that node would open.
std::optional<PlistValue> fromNode(plist_t node, int depth, const Decoding& decoding) {
    const plist_type type = plist_get_node_type(node);
    switch (type) {
        case PLIST_STRING:
            return PlistValue(stringOf(node));
        case PLIST_UINT: {
            // Integers are kept as 64-bit patterns; negative ones come back through the
            // two's-complement cast, which is how libplist writes them.
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistValue(static_cast<long long>(static_cast<std::int64_t>(value)));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue(value);
        }
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue(value != 0);
        }
        case PLIST_ARRAY:
        case PLIST_DICT:
            return fromContainer(node, type, depth, decoding);
        default:
            if (decoding.keepOpaque) {
                return opaque(node, type);
            }
            if (decoding.reason) {
                *decoding.reason = std::string("holds a value of a type that is not kept (") +
                                   typeName(type) + ")";
            }
            return std::nullopt;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

plist_t toNode(const PlistValue& value);

plist_t toNode(const PlistValue::Dictionary& dictionary) {
    plist_t node = plist_new_dict();
    for (const auto& [key, element] : dictionary) {
        plist_dict_set_item(node, StoreValueCheck::writableText(key).c_str(), toNode(element));
    }
    return node;
}

plist_t fromOpaque(const PlistValue::Opaque& value) {
    plist_t node = nullptr;
    plist_from_xml(value.encoded.data(), static_cast<std::uint32_t>(value.encoded.size()), &node);
    // The coder wrote these bytes itself, so they parse; an empty string stands in if not.
    return node ? node : plist_new_string("");
}

plist_t toNode(const PlistValue& value) {
    if (const std::string* string = value.asString()) {
        // Text that the store carries through as it read it may hold what a file cannot (a
        // NUL would end it there); such characters are written as U+FFFD, never cut off.
        return plist_new_string(StoreValueCheck::writableText(*string).c_str());
    }
    if (value.isInteger()) {
        return plist_new_uint(static_cast<std::uint64_t>(*value.asInteger()));
    }
    if (value.isReal()) {
        return plist_new_real(*value.asReal());
    }
    if (value.isBoolean()) {
        return plist_new_bool(*value.asBoolean() ? 1 : 0);
    }
    if (const PlistValue::Opaque* kept = value.asOpaque()) {
        return fromOpaque(*kept);
    }
    if (const PlistValue::Array* array = value.asArray()) {
        plist_t node = plist_new_array();
        for (const PlistValue& element : *array) {
            plist_array_append_item(node, toNode(element));
        }
        return node;
    }
    return toNode(*value.asDictionary());
}

// What libplist parses as a binary list; anything else it parses as XML.
bool isBinary(std::string_view bytes) {
    return bytes.starts_with("bplist00");
}

}  // namespace

std::optional<PlistValue> PlistCoder::decode(std::string_view bytes, std::string* reason,
                                             Unrepresented unrepresented) {
    auto refuse = [reason](std::string why) -> std::optional<PlistValue> {
        if (reason) {
            *reason = std::move(why);
        }
        return std::nullopt;
    };
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return refuse("too large to be a property list");
    }
    // libplist recurses once per level when it parses a binary list and when it frees any
    // tree, so a list too deep for the stack is refused before it is parsed at all.
    if (isBinary(bytes)) {
        if (auto problem =
                BinaryPlistNesting::problemWith(bytes, kMaximumNesting, kMostBinaryValues)) {
            return refuse(std::move(*problem));
        }
    } else {
        const PlistNesting::Measure measure = PlistNesting::measureXML(bytes, kMaximumNesting);
        if (measure.deepest > kMaximumNesting) {
            return refuse("nested deeper than " + std::to_string(kMaximumNesting) + " levels");
        }
        if (measure.referenceWork > kMostReferenceWork) {
            return refuse("holds too many character references");
        }
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (root && PlistNodeWalk::isDeeperThan(root, kMaximumNesting)) {
        PlistNodeWalk::free(root);
        return refuse("nested deeper than " + std::to_string(kMaximumNesting) + " levels");
    }
    PlistNode owner(root);
    if (!root) {
        return refuse(bytes.empty() ? "empty file" : "not a property list");
    }
    return fromNode(root, 1, Decoding{unrepresented == Unrepresented::KeepOpaque, reason});
}

std::string PlistCoder::encodeXML(const PlistValue& value) {
    PlistNode root(toNode(value));
    return toXML(root.get());
}

std::string PlistCoder::encodeXML(const PlistValue::Dictionary& dictionary) {
    PlistNode root(toNode(dictionary));
    return toXML(root.get());
}
