#include "foundation/PlistCoder.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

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

std::optional<PlistValue> fromNode(plist_t node, std::string* reason) {
    const plist_type type = plist_get_node_type(node);
    switch (type) {
        case PLIST_STRING: {
            // The string's own length: a damaged file may hold a NUL byte inside a string,
            // which the copying getter refuses with an assertion that ends the program.
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return PlistValue(text ? std::string(text, static_cast<std::size_t>(length))
                                   : std::string());
        }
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
        case PLIST_ARRAY: {
            PlistValue::Array array;
            const std::uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto element = fromNode(plist_array_get_item(node, i), reason);
                if (!element) {
                    return std::nullopt;
                }
                array.push_back(std::move(*element));
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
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
                std::string keyString = takeString(key);
                auto element = fromNode(item, reason);
                if (!element) {
                    return std::nullopt;
                }
                dictionary.insert_or_assign(std::move(keyString), std::move(*element));
            }
            return PlistValue(std::move(dictionary));
        }
        default:
            if (reason) {
                *reason = std::string("holds a value of a type that is not kept (") +
                          typeName(type) + ")";
            }
            return std::nullopt;
    }
}

plist_t toNode(const PlistValue& value);

plist_t toNode(const PlistValue::Dictionary& dictionary) {
    plist_t node = plist_new_dict();
    for (const auto& [key, element] : dictionary) {
        plist_dict_set_item(node, key.c_str(), toNode(element));
    }
    return node;
}

plist_t toNode(const PlistValue& value) {
    if (const std::string* string = value.asString()) {
        return plist_new_string(string->c_str());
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
    if (const PlistValue::Array* array = value.asArray()) {
        plist_t node = plist_new_array();
        for (const PlistValue& element : *array) {
            plist_array_append_item(node, toNode(element));
        }
        return node;
    }
    return toNode(*value.asDictionary());
}

std::string toXML(plist_t root) {
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string result(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return result;
}

}  // namespace

std::optional<PlistValue> PlistCoder::decode(std::string_view bytes, std::string* reason) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        if (reason) {
            *reason = "too large to be a property list";
        }
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistNode owner(root);
    if (!root) {
        if (reason) {
            *reason = bytes.empty() ? "empty file" : "not a property list";
        }
        return std::nullopt;
    }
    return fromNode(root, reason);
}

std::string PlistCoder::encodeXML(const PlistValue& value) {
    PlistNode root(toNode(value));
    return toXML(root.get());
}

std::string PlistCoder::encodeXML(const PlistValue::Dictionary& dictionary) {
    PlistNode root(toNode(dictionary));
    return toXML(root.get());
}
