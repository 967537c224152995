/*
 * Checks PlistValue, which holds a string, integer, real, boolean, array or dictionary. The cases
 * cover which type each constructor picks, which isX predicates and asX readers answer for that
 * type, how equality weighs type and content, when asStringArray succeeds, and the compact JSON
 * that toJSON writes. Two helpers join the names of the predicates and readers that answer into
 * one string, so a single table of cases can check every accessor at once.
 */
#include "foundation/PlistValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Which readers give a value, as a string such as "integer real": exactly the readers
// that match the value's type, plus "real" for an integer.
std::string readersGivingValues(const PlistValue& value) {
    std::string readers;
    // Appends the name, with a leading space unless it is the first, so the names keep the fixed
    // order of the calls below, e.g. "integer real".
    auto add = [&](bool gives, const char* name) {
        if (gives) {
            readers += readers.empty() ? name : std::string(" ") + name;
        }
    };
    add(value.asString() != nullptr, "string");
    add(value.asInteger().has_value(), "integer");
    add(value.asReal().has_value(), "real");
    add(value.asBoolean().has_value(), "boolean");
    add(value.asArray() != nullptr, "array");
    add(value.asDictionary() != nullptr, "dictionary");
    return readers;
}

// Names each isX predicate that holds, in the same fixed order. Every case expects exactly one
// name: the value's own type.
std::string predicatesThatHold(const PlistValue& value) {
    std::string predicates;
    auto add = [&](bool holds, const char* name) {
        if (holds) {
            predicates += predicates.empty() ? name : std::string(" ") + name;
        }
    };
    add(value.isString(), "string");
    add(value.isInteger(), "integer");
    add(value.isReal(), "real");
    add(value.isBoolean(), "boolean");
    add(value.isArray(), "array");
    add(value.isDictionary(), "dictionary");
    return predicates;
}

}  // namespace

TEST(PlistValue, DefaultIsAnEmptyDictionary) {
    // A value built with no arguments is a dictionary with no entries, not a string or a null.
    const PlistValue value;
    ASSERT_TRUE(value.isDictionary());
    EXPECT_TRUE(value.asDictionary()->empty());
}

TEST(PlistValue, StringLiteralIsAStringNotABoolean) {
    // In C++ a const char* converts implicitly to bool, so this checks that a literal picks the
    // string type: "NO" stays text.
    const PlistValue literal = "NO";
    EXPECT_TRUE(literal.isString());
    EXPECT_FALSE(literal.isBoolean());
    const PlistValue::Array array{"a", "b"};
    EXPECT_TRUE(array[1].isString());
    // A literal and a std::string with the same text build equal values.
    EXPECT_EQ(PlistValue("x"), PlistValue(std::string("x")));
}

TEST(PlistValue, EachTypeAnswersOnlyItsOwnReaders) {
    struct Case {
        const char* name;
        PlistValue value;
        const char* type;
        const char* readers;
    };
    // An integer also answers asReal, as "integer real" shows. Every other type answers only its
    // own reader.
    const std::vector<Case> cases = {
        {"string", PlistValue("\U0001F004\uFE0E"), "string", "string"},
        {"empty string", PlistValue(""), "string", "string"},
        {"int", PlistValue(7), "integer", "integer real"},
        {"long", PlistValue(-7L), "integer", "integer real"},
        {"long long", PlistValue(std::numeric_limits<long long>::min()), "integer", "integer real"},
        {"real", PlistValue(2.5), "real", "real"},
        {"true", PlistValue(true), "boolean", "boolean"},
        {"false", PlistValue(false), "boolean", "boolean"},
        {"array", PlistValue(PlistValue::Array{1, "a"}), "array", "array"},
        {"dictionary", PlistValue(PlistValue::Dictionary{{"k", 1}}), "dictionary", "dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one predicate must hold, and it must be the type named in the case.
        EXPECT_EQ(predicatesThatHold(c.value), c.type);
        EXPECT_EQ(readersGivingValues(c.value), c.readers);
    }
}

TEST(PlistValue, ReadersGiveTheStoredValues) {
    // Text beyond the Basic Multilingual Plane, followed by a variation selector, comes back byte
    // for byte.
    EXPECT_EQ(*PlistValue("\U0001F004\uFE0E").asString(), "\U0001F004\uFE0E");
    // The smallest long long reads back as the smallest int64_t, so nothing is lost at the limit.
    EXPECT_EQ(PlistValue(std::numeric_limits<long long>::min()).asInteger(),
              std::numeric_limits<std::int64_t>::min());
    // An integer read as a real is converted: -3 gives -3.0.
    EXPECT_EQ(PlistValue(-3).asReal(), -3.0);
    EXPECT_EQ(PlistValue(0.1).asReal(), 0.1);
    EXPECT_EQ(PlistValue(false).asBoolean(), false);
    EXPECT_EQ(PlistValue(PlistValue::Array{1, 2}).asArray()->at(1), PlistValue(2));
    EXPECT_EQ(PlistValue(PlistValue::Dictionary{{"k", "v"}}).asDictionary()->at("k"),
              PlistValue("v"));
}

TEST(PlistValue, StringArrayOnlyWhenEveryElementIsAString) {
    using Strings = std::vector<std::string>;
    struct Case {
        const char* name;
        PlistValue value;
        // nullopt where asStringArray must refuse: an array with any non-string element, a nested
        // array, or a value that is not an array at all. An empty array gives an empty list.
        std::optional<Strings> expected;
    };
    const std::vector<Case> cases = {
        {"strings", PlistValue::arrayOfStrings({"a", "\u2603\uFE0E"}),
         Strings{"a", "\u2603\uFE0E"}},
        {"empty array", PlistValue(PlistValue::Array{}), Strings{}},
        {"a number among strings", PlistValue(PlistValue::Array{"a", 1}), std::nullopt},
        {"nested array", PlistValue(PlistValue::Array{PlistValue::Array{"a"}}), std::nullopt},
        {"a string", PlistValue("a"), std::nullopt},
        {"a dictionary", PlistValue(PlistValue::Dictionary{{"a", "b"}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asStringArray(), c.expected);
    }
}

TEST(PlistValue, EqualityComparesTypeAndContent) {
    struct Case {
        const char* name;
        PlistValue left;
        PlistValue right;
        bool equal;
    };
    // Equal values need the same type as well as the same content: 1 and 1.0, true and 1, and an
    // empty array and an empty dictionary all differ.
    const std::vector<Case> cases = {
        {"same nested content", PlistValue::Dictionary{{"a", PlistValue::Array{"x", 1, 2.5, true}}},
         PlistValue::Dictionary{{"a", PlistValue::Array{"x", 1, 2.5, true}}}, true},
        {"integer and real", 1, 1.0, false},
        {"boolean and integer", true, 1, false},
        {"string and boolean", "true", true, false},
        {"variation selector matters", "\u2603", "\u2603\uFE0E", false},
        {"deep difference", PlistValue::Dictionary{{"a", PlistValue::Array{"x", 1}}},
         PlistValue::Dictionary{{"a", PlistValue::Array{"x", 2}}}, false},
        {"empty array and empty dictionary", PlistValue::Array{}, PlistValue::Dictionary{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair is compared both ways, so equality must hold symmetrically.
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

TEST(PlistValue, ToJSONIsCompactAndEscapesOnlyWhatItMust) {
    struct Case {
        const char* name;
        PlistValue value;
        std::string json;
    };
    // Quotes, backslashes, bytes below 0x20 and 0x7F are escaped, and newline, tab, CR, backspace
    // and form feed take their short forms. A whole real keeps a fraction (3.0, not 3) so it stays
    // distinct from an integer. NaN and infinity become null. Dictionary keys come out in
    // ascending order, so "a\n" comes before "b".
    const std::vector<Case> cases = {
        {"text beyond ASCII kept as is", "\U0001F004\uFE0E \u00e9", "\"\U0001F004\uFE0E \u00e9\""},
        {"quotes and backslashes", "a\"b\\c", R"("a\"b\\c")"},
        {"control characters", std::string("\n\t\r\b\f\x01\x1f\x7f", 8),
         R"("\n\t\r\b\f\u0001\u001f\u007f")"},
        {"negative integer", -42, "-42"},
        {"integer limits", std::numeric_limits<long long>::min(), "-9223372036854775808"},
        {"whole real keeps a fraction", 3.0, "3.0"},
        {"real in shortest form", 0.1, "0.1"},
        {"large real", 1e300, "1e+300"},
        {"not a number", std::nan(""), "null"},
        {"infinity", std::numeric_limits<double>::infinity(), "null"},
        {"booleans", PlistValue::Array{true, false}, "[true,false]"},
        {"empty containers", PlistValue::Array{PlistValue::Array{}, PlistValue::Dictionary{}},
         "[[],{}]"},
        {"dictionary keys in order, escaped",
         PlistValue::Dictionary{{"b", 1}, {"a\n", PlistValue::Array{"x", 2.5}}},
         R"({"a\n":["x",2.5],"b":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toJSON(), c.json);
    }
}
