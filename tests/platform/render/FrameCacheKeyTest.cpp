/*
 * Tests that FrameCacheKey round-trips through serialized and parse, tells apart keys that differ
 * in any single field, and rejects text that is not exactly a serialized key. They also check that
 * digest can be chained, so one text can be hashed in pieces.
 */
#include "render/FrameCacheKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every field holds a distinct value that is not its default, so a field that is written or read
// wrongly shows up. The store value spans all sixteen hex digits, and the settings value uses all
// 64 bits.
FrameCacheKey sampleKey() {
    FrameCacheKey key;
    key.program = "1.2.3 4711 815";
    key.pixelWidth = 640;
    key.pixelHeight = 480;
    key.scale = 1.25;
    key.appearance = 2;
    key.store = 0x0123456789abcdefull;
    key.fonts = 42;
    key.settings = 0xffffffffffffffffull;
    return key;
}

TEST(FrameCacheKey, ReadsBackWhatItWrote) {
    const FrameCacheKey key = sampleKey();
    const std::optional<FrameCacheKey> parsed = FrameCacheKey::parse(key.serialized());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, key);
}

// Each case changes exactly one field. The changed key must differ from the sample both before and
// after the round trip, and must come back equal to itself.
TEST(FrameCacheKey, DiffersInEachField) {
    const struct {
        const char* field;
        std::function<void(FrameCacheKey&)> change;
    } cases[] = {
        {"program", [](FrameCacheKey& k) { k.program += "1"; }},
        {"width", [](FrameCacheKey& k) { k.pixelWidth += 1; }},
        {"height", [](FrameCacheKey& k) { k.pixelHeight += 1; }},
        {"scale", [](FrameCacheKey& k) { k.scale = 2; }},
        {"appearance", [](FrameCacheKey& k) { k.appearance = 1; }},
        {"store", [](FrameCacheKey& k) { k.store += 1; }},
        {"fonts", [](FrameCacheKey& k) { k.fonts += 1; }},
        {"settings", [](FrameCacheKey& k) { k.settings -= 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        FrameCacheKey changed = sampleKey();
        c.change(changed);
        EXPECT_NE(changed, sampleKey());
        const std::optional<FrameCacheKey> parsed = FrameCacheKey::parse(changed.serialized());
        ASSERT_TRUE(parsed);
        EXPECT_NE(*parsed, sampleKey());
        EXPECT_EQ(*parsed, changed);
    }
}

TEST(FrameCacheKey, RefusesTextThatIsNoKey) {
    // Every case is derived from a valid serialization, so each one breaks a single rule.
    const std::string whole = sampleKey().serialized();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"without its last newline", whole.substr(0, whole.size() - 1)},
        {"with more after it", whole + "extra=1\n"},
        {"a field renamed", "programme" + whole.substr(7)},
        {"a number that is none",
         std::string(whole).replace(whole.find("width=640"), 9, "width=6x0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(FrameCacheKey::parse(c.text));
    }
}

TEST(FrameCacheKey, KeepsTheProgramOnOneLine) {
    FrameCacheKey key = sampleKey();
    // A newline in the program would break the line-per-field layout, so it comes back as a space:
    // "a\nb" is read as "a b".
    key.program = "a\nb";
    const std::optional<FrameCacheKey> parsed = FrameCacheKey::parse(key.serialized());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->program, "a b");
}

TEST(FrameCacheKey, DigestsDependOnEveryByteAndContinue) {
    EXPECT_EQ(FrameCacheKey::digest(""), FrameCacheKey::kDigestStart);
    EXPECT_NE(FrameCacheKey::digest("ab"), FrameCacheKey::digest("ba"));
    // The second argument seeds the digest, so a seed of 1 gives a different result from the
    // default start.
    EXPECT_NE(FrameCacheKey::digest("a"), FrameCacheKey::digest("a", 1));
    // Digesting "b" from where "a" left off equals digesting "ab" at once.
    EXPECT_EQ(FrameCacheKey::digest("b", FrameCacheKey::digest("a")), FrameCacheKey::digest("ab"));
}

}  // namespace
