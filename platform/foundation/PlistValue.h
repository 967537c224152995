#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One value of a property list: a string, an integer, a real, a boolean, an array or a
// dictionary. Values are plain data: copies are independent and compare by content.
//
// The typed readers give no value for a value of another type, so that a store holding
// something unexpected reads as "absent" instead of as a wrong value.
//
// A value read from a file that this type does not represent (a date, data, an
// identifier, a string that is not UTF-8) is kept opaque: it has none of the types above
// and is written back exactly as it was read, so that loading and saving a file loses
// nothing of it.
class PlistValue {
public:
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;
    struct Opaque {
        std::string kind;     // what it is, for messages: "date", "data", "string", ...
        std::string encoded;  // the value as the coder wrote it, to be written back
        bool operator==(const Opaque& other) const = default;
    };

    // An empty dictionary, the value a fresh property list starts from.
    PlistValue();
    PlistValue(std::string value);
    // Takes a string literal as a string: without this overload the literal would
    // convert to bool, a standard conversion that beats the user-defined std::string one.
    PlistValue(const char* value);
    PlistValue(bool value);
    PlistValue(int value);
    PlistValue(long value);
    PlistValue(long long value);
    PlistValue(double value);
    PlistValue(Array value);
    PlistValue(Dictionary value);
    PlistValue(Opaque value);

    static PlistValue arrayOfStrings(const std::vector<std::string>& strings);

    bool isString() const;
    bool isInteger() const;
    bool isReal() const;
    bool isBoolean() const;
    bool isArray() const;
    bool isDictionary() const;
    bool isOpaque() const;

    const std::string* asString() const;
    std::optional<std::int64_t> asInteger() const;
    // A real, or an integer converted to a real.
    std::optional<double> asReal() const;
    std::optional<bool> asBoolean() const;
    const Array* asArray() const;
    const Dictionary* asDictionary() const;
    const Opaque* asOpaque() const;
    // Changeable access, for building or editing a value in place.
    Array* asArray();
    Dictionary* asDictionary();
    // An array whose every element is a string (an empty array included).
    std::optional<std::vector<std::string>> asStringArray() const;

    // Compact JSON. UTF-8 text is kept as it is, and bytes that are no UTF-8 become U+FFFD,
    // so the result is always well-formed; quotes, backslashes and control characters are
    // escaped. Reals always show a fraction or an exponent so that they
    // stay apart from integers; a real that JSON cannot hold (NaN, infinity) and an opaque
    // value are null.
    std::string toJSON() const;

    bool operator==(const PlistValue& other) const;

private:
    void appendJSON(std::string& out) const;

    std::variant<Dictionary, std::string, std::int64_t, double, bool, Array, Opaque> storage_;
};

// Writes the value's JSON, so that test failures and logs show it readably.
std::ostream& operator<<(std::ostream& stream, const PlistValue& value);
