#include "vktyping/VirtualKeymapPlan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Keycode = VirtualKeymapPlan::Keycode;
using Keysym = VirtualKeymapPlan::Keysym;
using Keycodes = std::vector<Keycode>;

constexpr Keycode kBackSpaceKeycode = 14;
constexpr Keycode kFirst = 15;

// Letters stand for their own keysyms; '<' for BackSpace and '0' for none.
std::vector<Keysym> keysymsOf(const std::string& letters) {
    std::vector<Keysym> keysyms;
    for (const char letter : letters) {
        keysyms.push_back(letter == '<'   ? VirtualKeymapPlan::kBackSpace
                          : letter == '0' ? 0
                                          : static_cast<Keysym>(letter));
    }
    return keysyms;
}

// What typing one text took: its keys, in order, and the size and keymap change of each
// round.
struct Typed {
    Keycodes keycodes;
    std::vector<std::size_t> roundSizes;
    std::vector<bool> keymapChanges;
};

// Each round is typed once the last has rested, so that no round waits.
Typed type(VirtualKeymapPlan& plan, const std::string& letters, std::int64_t& now) {
    const std::vector<Keysym> keysyms = keysymsOf(letters);
    Typed typed;
    for (std::size_t from = 0; from < keysyms.size();) {
        const VirtualKeymapPlan::Round round = plan.planRound(keysyms, from, now);
        now += VirtualKeymapPlan::kRemapDelay;
        EXPECT_GT(round.taken, 0U);
        if (round.taken == 0) {
            break;
        }
        from += round.taken;
        typed.keycodes.insert(typed.keycodes.end(), round.keycodes.begin(), round.keycodes.end());
        typed.roundSizes.push_back(round.taken);
        typed.keymapChanges.push_back(round.keymapChanged);
        // Every key of the round types its keysym on the keymap of the round.
        const std::map<Keycode, Keysym> keymap = plan.keymap();
        std::size_t key = typed.keycodes.size() - round.keycodes.size();
        for (std::size_t index = from - round.taken; index < from; ++index) {
            if (keysyms[index] == 0) {
                continue;
            }
            EXPECT_EQ(keymap.at(typed.keycodes[key]), keysyms[index]) << "key " << index;
            ++key;
        }
    }
    return typed;
}

TEST(VirtualKeymapPlanTest, StartsWithBackSpaceAlone) {
    const VirtualKeymapPlan plan(kBackSpaceKeycode, kFirst, 3);
    EXPECT_EQ(plan.keymap(), (std::map<Keycode, Keysym>{{14, VirtualKeymapPlan::kBackSpace}}));
    EXPECT_EQ(plan.capacity(), 3U);
}

TEST(VirtualKeymapPlanTest, PlansEachTextOnKeycodesOfTheKeymap) {
    struct Step {
        std::string letters;
        Keycodes keycodes;
        std::vector<std::size_t> roundSizes;
        std::vector<bool> keymapChanges;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<Keycode, Keysym> keymap;
    };
    const Case cases[] = {
        {"each new character takes a free keycode",
         {{"ab", {15, 16}, {2}, {true}}},
         {{14, 0xFF08}, {15, 'a'}, {16, 'b'}}},
        {"a character on the keymap keeps its keycode and needs no change",
         {{"ab", {15, 16}, {2}, {true}}, {"ba", {16, 15}, {2}, {false}}},
         {{14, 0xFF08}, {15, 'a'}, {16, 'b'}}},
        {"a repeated character is one keycode",
         {{"aaa", {15, 15, 15}, {3}, {true}}},
         {{14, 0xFF08}, {15, 'a'}}},
        {"the keycode used longest ago goes to the new character",
         {{"abc", {15, 16, 17}, {3}, {true}},
          {"ab", {15, 16}, {2}, {false}},
          {"d", {17}, {1}, {true}},
          {"e", {15}, {1}, {true}}},
         {{14, 0xFF08}, {15, 'e'}, {16, 'b'}, {17, 'd'}}},
        {"a character that the text needs is never given away, however old",
         {{"abc", {15, 16, 17}, {3}, {true}}, {"da", {16, 15}, {2}, {true}}},
         {{14, 0xFF08}, {15, 'a'}, {16, 'd'}, {17, 'c'}}},
        {"BackSpace has its own keycode and takes none of the characters'",
         {{"a<b<c<", {15, 14, 16, 14, 17, 14}, {6}, {true}}, {"<", {14}, {1}, {false}}},
         {{14, 0xFF08}, {15, 'a'}, {16, 'b'}, {17, 'c'}}},
        {"a keysym of none types nothing",
         {{"a0a", {15, 15}, {3}, {true}}},
         {{14, 0xFF08}, {15, 'a'}}},
        {"more distinct characters than the keymap holds go in rounds",
         {{"abcabde", {15, 16, 17, 15, 16, 17, 15}, {5, 2}, {true, true}}},
         {{14, 0xFF08}, {15, 'e'}, {16, 'b'}, {17, 'd'}}},
        {"a round keeps the characters of the last that it needs",
         {{"abcdc", {15, 16, 17, 15, 17}, {3, 2}, {true, true}}},
         {{14, 0xFF08}, {15, 'd'}, {16, 'b'}, {17, 'c'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualKeymapPlan plan(kBackSpaceKeycode, kFirst, 3);
        std::int64_t now = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.letters);
            const Typed typed = type(plan, step.letters, now);
            EXPECT_EQ(typed.keycodes, step.keycodes);
            EXPECT_EQ(typed.roundSizes, step.roundSizes);
            EXPECT_EQ(typed.keymapChanges, step.keymapChanges);
        }
        EXPECT_EQ(plan.keymap(), c.keymap);
    }
}

TEST(VirtualKeymapPlanTest, TypesALongTextOfManyCharactersInTheFewestRounds) {
    VirtualKeymapPlan plan(kBackSpaceKeycode, kFirst, 4);
    std::string letters;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        letters += letter;
    }
    std::int64_t now = 0;
    const Typed typed = type(plan, letters + letters, now);
    // 52 keys of 26 distinct characters on four keycodes: 13 rounds of four, no fewer.
    EXPECT_EQ(typed.keycodes.size(), 52U);
    EXPECT_EQ(typed.roundSizes.size(), 13U);
    for (const std::size_t size : typed.roundSizes) {
        EXPECT_EQ(size, 4U);
    }
}

TEST(VirtualKeymapPlanTest, KeepsBackSpaceOutOfTheCharactersRange) {
    // A range over BackSpace's keycode leaves it to BackSpace.
    VirtualKeymapPlan plan(kBackSpaceKeycode, 13, 3);
    EXPECT_EQ(plan.capacity(), 2U);
    std::int64_t now = 0;
    const Typed typed = type(plan, "ab<", now);
    EXPECT_EQ(typed.keycodes, (Keycodes{13, 15, 14}));
}

// An X server may look a key up after it read the next keymap, so a keycode takes another
// character only once its last key has rested; characters on the keymap type meanwhile.
TEST(VirtualKeymapPlanTest, GivesAKeycodeAnotherCharacterOnlyOnceItsLastKeyRested) {
    constexpr std::int64_t kRest = VirtualKeymapPlan::kRemapDelay;
    struct Step {
        std::int64_t at;
        std::string letters;
        std::size_t taken;
        Keycodes keycodes;
        std::int64_t nextRemap;
    };
    const Step steps[] = {
        {0, "abc", 3, {15, 16, 17}, kRest},
        // Every keycode is fresh: the new character waits, one on the keymap does not.
        {0, "d", 0, {}, kRest},
        {kRest / 2, "bx", 1, {16}, kRest},
        {kRest - 1, "x", 0, {}, kRest},
        // The keycode used longest ago of those that rested.
        {kRest, "x", 1, {15}, kRest / 2 + kRest},
        {kRest, "yb", 2, {17, 16}, 2 * kRest},
    };
    VirtualKeymapPlan plan(kBackSpaceKeycode, kFirst, 3);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.letters + " at " + std::to_string(step.at));
        const VirtualKeymapPlan::Round round = plan.planRound(keysymsOf(step.letters), 0, step.at);
        EXPECT_EQ(round.taken, step.taken);
        EXPECT_EQ(round.keycodes, step.keycodes);
        EXPECT_EQ(plan.nextRemapTime(step.at), step.nextRemap);
    }
    EXPECT_EQ(plan.keymap(),
              (std::map<Keycode, Keysym>{{14, 0xFF08}, {15, 'x'}, {16, 'b'}, {17, 'y'}}));
}

}  // namespace
