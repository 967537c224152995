#include "foundation/PlistCoder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <string>
#include <vector>

#include "BinaryPlistBuilder.h"
#include "SmallStack.h"
#include "foundation/PlistNodeWalk.h"

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";

// A binary list whose root is a chain of arrays, each holding the next, levels deep.
std::string binaryChain(int levels) {
    BinaryPlistBuilder builder;
    for (int i = 0; i < levels; ++i) {
        builder.add("");
    }
    for (int i = 0; i + 1 < levels; ++i) {
        builder.replace(static_cast<std::uint32_t>(i),
                        BinaryPlistBuilder::array({static_cast<std::uint32_t>(i + 1)}));
    }
    builder.replace(static_cast<std::uint32_t>(levels - 1), BinaryPlistBuilder::array({}));
    return builder.build();
}

// An XML list nested levels deep whose arrays a naive scan misses: a CDATA section before
// them holds the start of a comment, and one after them its end.
std::string xmlChainBehindCDATA(int levels) {
    std::string bytes = kHead + "<array><string><![CDATA[<!--]]></string>";
    for (int i = 1; i < levels; ++i) {
        bytes += "<array>";
    }
    for (int i = 1; i < levels; ++i) {
        bytes += "</array>";
    }
    return bytes + "<string><![CDATA[-->]]></string></array></plist>";
}

std::optional<PlistValue> decode(const std::string& bytes, std::string* reason) {
    return PlistCoder::decode(bytes, reason, PlistCoder::Unrepresented::KeepOpaque);
}

}  // namespace

TEST(PlistCoder, RefusesListsTooDeepBeforeTheLibrarySeesThemOnASmallStack) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"XML behind CDATA", xmlChainBehindCDATA(204'000), "nested deeper than 64 levels"},
        {"XML one level too deep", xmlChainBehindCDATA(65), "nested deeper than 64 levels"},
        {"binary", binaryChain(74'000), "nested deeper than 64 levels"},
        {"binary one level too deep", binaryChain(65), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        bool decoded = true;
        ASSERT_TRUE(runOnSmallStack([&] { decoded = decode(c.bytes, &reason).has_value(); }));
        EXPECT_FALSE(decoded);
        EXPECT_EQ(reason, c.reason);
    }
    for (const std::string& deepest : {xmlChainBehindCDATA(64), binaryChain(64)}) {
        std::string reason;
        std::optional<PlistValue> value;
        ASSERT_TRUE(runOnSmallStack([&] { value = decode(deepest, &reason); }));
        EXPECT_TRUE(value.has_value()) << reason;
    }
}

TEST(PlistCoder, RefusesBinaryListsThatLoopOrMultiplyOrPointOutside) {
    BinaryPlistBuilder loop;
    loop.add(BinaryPlistBuilder::array({1}));
    loop.add(BinaryPlistBuilder::array({0}));

    // Forty levels that each refer to the next twice: a trillion values once copied.
    BinaryPlistBuilder doubling;
    for (std::uint32_t i = 0; i < 40; ++i) {
        doubling.add(BinaryPlistBuilder::array({i + 1, i + 1}));
    }
    doubling.add(BinaryPlistBuilder::string("leaf"));

    BinaryPlistBuilder outside;
    outside.add(BinaryPlistBuilder::array({7}));

    std::string badTrailer = binaryChain(3);
    badTrailer[badTrailer.size() - 25] = '\x09';  // references of nine bytes

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a loop", loop.build(), "holds itself"},
        {"shared objects", doubling.build(), "holds more than 1048576 values"},
        {"a reference outside", outside.build(), "a damaged binary property list"},
        {"a damaged trailer", badTrailer, "a damaged binary property list"},
        {"too short for a trailer", "bplist00", "a damaged binary property list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(decode(c.bytes, &reason).has_value());
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(PlistCoder, ReadsASoundBinaryList) {
    BinaryPlistBuilder builder;
    const auto key = builder.add(BinaryPlistBuilder::string("list"));
    const auto a = builder.add(BinaryPlistBuilder::string("a"));
    // The same object twice in a list is two equal values.
    const auto list = builder.add(BinaryPlistBuilder::array({a, a}));
    const auto root = builder.add(BinaryPlistBuilder::dictionary({key}, {list}));
    std::string reason;
    const auto value = decode(builder.build(root), &reason);
    ASSERT_TRUE(value.has_value()) << reason;
    EXPECT_EQ(*value,
              PlistValue(PlistValue::Dictionary{{"list", PlistValue::arrayOfStrings({"a", "a"})}}));
}

TEST(PlistCoder, ReadsStringsByTheirLengthAndMendsWhatIsNotUTF8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"bytes that are no UTF-8", "a\xff\xfe\xfd", "a\uFFFD\uFFFD\uFFFD"},
        {"a cut sequence", "b\xe2\x82", "b\uFFFD"},
        {"sound text", "\u2190", "\u2190"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryPlistBuilder builder;
        const auto text = builder.add(BinaryPlistBuilder::string(c.bytes));
        builder.add(BinaryPlistBuilder::array({text}));
        std::string reason;
        const auto value = decode(builder.build(1), &reason);
        ASSERT_TRUE(value.has_value()) << reason;
        ASSERT_EQ(value->asArray()->size(), 1u);
        EXPECT_EQ(value->asArray()->front(), PlistValue(c.expected));
        // Written out, the text ends where the string does.
        const std::string xml = PlistCoder::encodeXML(*value);
        EXPECT_EQ(xml.find('\xff'), std::string::npos);
    }
    const auto mended =
        decode(kHead + "<dict><key>k\xff</key><string>v\xc0</string></dict></plist>", nullptr);
    ASSERT_TRUE(mended.has_value());
    EXPECT_EQ(*mended, PlistValue(PlistValue::Dictionary{{"k\uFFFD", "v\uFFFD"}}));
}

TEST(PlistCoder, NeverReadsPastAStringWithANulByte) {
    // libplist copies the text before a NUL byte into the string, pads the rest of that
    // part with NUL bytes and adds the CDATA section after it: seven bytes whose C string is
    // "ab", past whose copy (three bytes) writing the node out would read.
    const std::string xml = kHead + "<array><string>ab" + std::string(1, '\0') +
                            "cd<![CDATA[\xff\xfe]]></string></array></plist>";
    std::string reason;
    const auto value = decode(xml, &reason);
    ASSERT_TRUE(value.has_value()) << reason;
    ASSERT_EQ(value->asArray()->size(), 1u);
    EXPECT_EQ(value->asArray()->front(), PlistValue(std::string("ab\0\0\0", 5) + "\uFFFD\uFFFD"));
    // Written out, what a file cannot hold becomes U+FFFD: nothing after a NUL is cut off,
    // so that the text reads back as long as it was (a catalogue's key stays a key).
    const std::string written = PlistCoder::encodeXML(*value);
    EXPECT_NE(written.find("<string>ab\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD</string>"), std::string::npos)
        << written;
    const std::string key = std::string("k\0", 2) + "\x1B";
    const std::string dictionary =
        PlistCoder::encodeXML(PlistValue::Dictionary{{key, std::string("\0\u2117", 4)}});
    EXPECT_NE(dictionary.find("<key>k\uFFFD\uFFFD</key>"), std::string::npos) << dictionary;
    EXPECT_NE(dictionary.find("<string>\uFFFD\u2117</string>"), std::string::npos) << dictionary;
}

TEST(PlistCoder, SkipsAByteOrderMark) {
    std::string reason;
    const auto value = decode("\xEF\xBB\xBF" + kHead +
                                  "<dict><key>a</key><string>b</string>"
                                  "</dict></plist>",
                              &reason);
    ASSERT_TRUE(value.has_value()) << reason;
    EXPECT_EQ(*value, PlistValue(PlistValue::Dictionary{{"a", "b"}}));
}

TEST(PlistNodeWalk, MeasuresAndFreesATreeTooDeepForLibplistOnASmallStack) {
    // Built through libplist itself, as a tree that slipped past the scans would be: a
    // dictionary and an array on each of 100,000 steps, the root array on top, 200,001
    // levels in all, with a short branch beside each step.
    plist_t root = plist_new_array();
    plist_t deepest = root;
    for (int i = 0; i < 100'000; ++i) {
        plist_t inner = plist_new_dict();
        plist_t branch = plist_new_array();
        plist_array_append_item(branch, plist_new_string("leaf"));
        plist_dict_set_item(inner, "branch", branch);
        plist_array_append_item(deepest, inner);
        plist_t next = plist_new_array();
        plist_dict_set_item(inner, "next", next);
        deepest = next;
    }
    bool deeper = false;
    bool shallow = true;
    ASSERT_TRUE(runOnSmallStack([&] {
        deeper = PlistNodeWalk::isDeeperThan(root, 64);
        shallow = PlistNodeWalk::isDeeperThan(root, 200'001);
        PlistNodeWalk::free(root);
    }));
    EXPECT_TRUE(deeper);
    EXPECT_FALSE(shallow);
}

TEST(PlistCoder, RefusesATextSoFullOfCharacterReferencesThatParsingItWouldTakeMinutes) {
    // libplist moves the rest of a text for each reference it replaces: 400,000 of them in
    // one text of 2 MB would take minutes.
    std::string many;
    for (int i = 0; i < 400'000; ++i) {
        many += "&amp;";
    }
    std::string reason;
    EXPECT_FALSE(
        decode(kHead + "<dict><key>a</key><string>" + many + "</string></dict></plist>", &reason)
            .has_value());
    EXPECT_EQ(reason, "holds too many character references");

    // A hundred texts of a thousand references each are read as they are.
    std::string thousand;
    for (int i = 0; i < 1000; ++i) {
        thousand += "&lt;";
    }
    std::string list = kHead + "<dict><key>a</key><array>";
    for (int i = 0; i < 100; ++i) {
        list += "<string>" + thousand + "</string>";
    }
    const auto value = decode(list + "</array></dict></plist>", &reason);
    ASSERT_TRUE(value.has_value()) << reason;
    EXPECT_EQ(value->asDictionary()->at("a").asArray()->front(),
              PlistValue(std::string(1000, '<')));
}
