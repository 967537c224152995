/*
 * Tests LentKeycodeRecord through its flat list of values, read three at a time as owner, keycode
 * and keysym. fromValues parses and filters that list, and entries and values give it back.
 * setLent replaces one owner's entries, and reclaim drops the entries of owners that a callback
 * reports gone. Each test compares what comes out with the expected list, so it checks the parsing
 * rules and also the order that entries keep.
 */
#include "xtyping/LentKeycodeRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Entry = LentKeycodeRecord::Entry;
using Keycode = LentKeycodeRecord::Keycode;
using Keysym = LentKeycodeRecord::Keysym;
using Values = std::vector<std::uint32_t>;

// Three distinct keysyms, so a case can tell which triple's keysym survived.
constexpr Keysym kAlpha = 0x10003B1;
constexpr Keysym kBeta = 0x10003B2;
constexpr Keysym kGamma = 0x10003B3;

TEST(LentKeycodeRecordTest, ReadsTriplesAndLeavesOutWhatCannotBeAnEntry) {
    struct Case {
        const char* name;
        Values values;
        std::vector<Entry> entries;
    };
    // In the last case, owner 7 and keycode 200 appear twice. The later triple replaces the
    // earlier one and takes the later place, while owner 9's entry on the same keycode stays.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"two entries", {7, 200, kAlpha, 9, 201, kBeta}, {{7, 200, kAlpha}, {9, 201, kBeta}}},
        {"a last triple cut short", {7, 200, kAlpha, 9, 201}, {{7, 200, kAlpha}}},
        {"no owner", {0, 200, kAlpha}, {}},
        {"keycode below the range", {7, 7, kAlpha}, {}},
        {"keycode above the range", {7, 256, kAlpha}, {}},
        {"no keysym", {7, 200, 0}, {}},
        {"an owner's keycode appended again",
         {7, 200, kAlpha, 9, 200, kBeta, 7, 201, kBeta, 7, 200, kGamma},
         {{9, 200, kBeta}, {7, 201, kBeta}, {7, 200, kGamma}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LentKeycodeRecord::fromValues(c.values).entries(), c.entries);
    }
}

TEST(LentKeycodeRecordTest, ReplacesOnlyTheOwnersEntriesAndWritesThemBack) {
    auto record = LentKeycodeRecord::fromValues({7, 200, kAlpha, 9, 201, kBeta});
    // The pair with keysym 0 is not kept, and owner 9's old keycode 201 goes, so only 202 stands
    // beside owner 7's untouched entry.
    record.setLent(9, {{202, kGamma}, {203, 0}});
    EXPECT_EQ(record.values(), (Values{7, 200, kAlpha, 9, 202, kGamma}));
    record.setLent(9, {});
    record.setLent(7, {});
    EXPECT_TRUE(record.empty());
}

TEST(LentKeycodeRecordTest, ReclaimsTheKeycodesOfGoneOwnersThatStillCarryTheirKeysym) {
    // Owner 7 is gone; owner 9 still runs. Of 7's keycodes, 200 still carries alpha, 201
    // was given another keysym by someone, and 202 is lent by 9 now.
    auto record = LentKeycodeRecord::fromValues(
        {7, 200, kAlpha, 7, 201, kBeta, 7, 202, kGamma, 9, 202, kAlpha, 9, 203, kBeta});
    const std::map<Keycode, Keysym> keymap = {
        {200, kAlpha}, {201, 'b'}, {202, kAlpha}, {203, kBeta}};
    std::vector<LentKeycodeRecord::Owner> asked;
    // Owner 7 is asked only once though it has three entries, and every one of its entries leaves
    // the record. Only 200 comes back, since the keymap no longer gives 201 and 202 the keysym
    // that 7 recorded.
    const auto reclaimed = record.reclaim(
        [&asked](LentKeycodeRecord::Owner owner) {
            asked.push_back(owner);
            return owner == 9;
        },
        [&keymap](Keycode keycode) { return keymap.at(keycode); });
    EXPECT_EQ(reclaimed, std::vector<Keycode>{200});
    EXPECT_EQ(asked, (std::vector<LentKeycodeRecord::Owner>{7, 9}));
    EXPECT_EQ(record.values(), (Values{9, 202, kAlpha, 9, 203, kBeta}));
}

TEST(LentKeycodeRecordTest, ReclaimsNothingWhileEveryOwnerRuns) {
    auto record = LentKeycodeRecord::fromValues({7, 200, kAlpha});
    const auto reclaimed = record.reclaim([](LentKeycodeRecord::Owner) { return true; },
                                          [](Keycode) { return kAlpha; });
    EXPECT_TRUE(reclaimed.empty());
    EXPECT_EQ(record.values(), (Values{7, 200, kAlpha}));
}

}  // namespace
