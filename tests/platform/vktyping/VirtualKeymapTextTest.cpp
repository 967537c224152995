#include "vktyping/VirtualKeymapText.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using Keycode = VirtualKeymapText::Keycode;
using Keysym = VirtualKeymapText::Keysym;

struct ContextRelease {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapRelease {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapRelease>;

// The keymap as an application compiles it: with no include files, as it comes.
Keymap compile(const std::string& text) {
    const std::unique_ptr<xkb_context, ContextRelease> context(
        xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
    return Keymap(xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// The keysyms that a key of the compiled keymap types with no modifier.
std::vector<Keysym> keysymsOfKey(xkb_keymap* keymap, Keycode evdevKeycode) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(
        keymap, evdevKeycode + VirtualKeymapText::kEvdevOffset, 0, 0, &syms);
    return {syms, syms + std::max(count, 0)};
}

TEST(VirtualKeymapTextTest, MapsEachKeycodeToItsKeysymInACompiledKeymap) {
    const std::map<Keycode, Keysym> keys = {
        {14, 0xFF08},     // BackSpace
        {15, 0xE9},       // é, Latin-1
        {16, 0x100263A},  // ☺
        {17, 0x100FE0E},  // the text-style variation selector
        {18, 0x101F600},  // beyond the Basic Multilingual Plane
        {19, 0xAE6},      // a legacy keysym: •
        {20, 0xFF0D},     // Return
        {247, 0x20AC},    // the highest keycode of the core protocol: €
    };
    VirtualKeymapText maker;
    std::string error;
    const std::optional<std::string> text = maker.textOf(keys, error);
    ASSERT_TRUE(text) << error;
    // Complete in itself: the compositor and the applications have no include files to read.
    EXPECT_EQ(text->find("include"), std::string::npos);
    const Keymap keymap = compile(*text);
    ASSERT_TRUE(keymap);
    for (const auto& [keycode, keysym] : keys) {
        SCOPED_TRACE(keycode);
        EXPECT_EQ(keysymsOfKey(keymap.get(), keycode), std::vector<Keysym>{keysym});
    }
    // No other key types anything.
    EXPECT_TRUE(keysymsOfKey(keymap.get(), 21).empty());
    EXPECT_TRUE(keysymsOfKey(keymap.get(), 1).empty());
}

TEST(VirtualKeymapTextTest, TypesTheSameKeysymWhateverTheModifiers) {
    VirtualKeymapText maker;
    std::string error;
    const std::optional<std::string> text = maker.textOf({{15, 0x61}}, error);
    ASSERT_TRUE(text) << error;
    const Keymap keymap = compile(*text);
    ASSERT_TRUE(keymap);
    EXPECT_EQ(xkb_keymap_num_levels_for_key(keymap.get(), 15 + 8, 0), 1U);
}

TEST(VirtualKeymapTextTest, DescribesOnlyTheKeysGiven) {
    const std::string description = VirtualKeymapText::descriptionOf({{14, 0xFF08}});
    EXPECT_NE(description.find("<K22> = 22;"), std::string::npos);
    EXPECT_NE(description.find("key <K22> { [ BackSpace ] };"), std::string::npos);
    EXPECT_EQ(description.find("<K23>"), std::string::npos);
}

}  // namespace
