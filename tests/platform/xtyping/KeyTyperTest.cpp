#include "xtyping/KeyTyper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/TextKeysyms.h"

namespace {

using Keycode = TypingKeyboard::Keycode;
using Keysym = TypingKeyboard::Keysym;
using KeyStroke = TypingKeyboard::KeyStroke;
using Keysyms = std::vector<Keysym>;

constexpr Keysym kAlpha = 0x10003B1;
constexpr Keysym kBeta = 0x10003B2;
constexpr Keysym kGamma = 0x10003B3;
constexpr Keysym kDelta = 0x10003B4;
constexpr Keysym kOmega = 0x10003C9;

// What the fake server holds and saw, shared between the test and the typer's keyboard.
struct FakeServer {
    // The keymap's own keys: the keysym each types, and the keycodes that remaps change.
    std::map<Keysym, KeyStroke> ownKeys;
    std::map<Keycode, Keysym> uniformKeycodes;
    bool changed = true;
    // How often the keymap was read, and the keyboard read ahead.
    int keymapReads = 0;
    int readsAhead = 0;
    bool refuseRemaps = false;
    bool refuseKeys = false;
    // A modifier that the keyboard cannot take away (held on a physical keyboard); the
    // strokes reckon with it once clearing found it.
    bool stuckModifier = false;
    bool stuckReckoned = false;
    // What the keyboard was asked, in order: "remap", "clear", "key", "restore".
    std::vector<std::string> calls;

    std::vector<std::vector<TypingKeyboard::Remap>> remapRequests;
    Keysyms typed;
    std::map<Keycode, std::int64_t> lastEvents;
    // Keycodes remapped less than 100 ms after their last key event.
    std::vector<Keycode> remappedTooSoon;

    Keysym keysymOfStroke(const KeyStroke& stroke) const {
        for (const auto& [keysym, own] : ownKeys) {
            if (own == stroke) {
                return keysym;
            }
        }
        const auto found = uniformKeycodes.find(stroke.keycode);
        return found == uniformKeycodes.end() ? 0 : found->second;
    }
};

class FakeTypingKeyboard : public TypingKeyboard {
public:
    explicit FakeTypingKeyboard(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}

    bool keymapChanged() override { return std::exchange(server_->changed, false); }
    bool takeNotices() override { return server_->changed; }
    void readAhead() override { ++server_->readsAhead; }
    std::vector<Remap> uniformKeycodes() override {
        ++server_->keymapReads;
        return {server_->uniformKeycodes.begin(), server_->uniformKeycodes.end()};
    }
    std::optional<KeyStroke> strokeFor(Keysym keysym) override {
        // Like the server's, the fake sees when the modifier is let go.
        server_->stuckReckoned = server_->stuckReckoned && server_->stuckModifier;
        if (server_->stuckReckoned) {
            return std::nullopt;
        }
        const auto found = server_->ownKeys.find(keysym);
        if (found == server_->ownKeys.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    bool remap(const std::vector<Remap>& remaps) override {
        if (server_->refuseRemaps) {
            return false;
        }
        const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
        for (const auto& [keycode, keysym] : remaps) {
            const auto last = server_->lastEvents.find(keycode);
            if (last != server_->lastEvents.end() &&
                now - last->second < SpareKeycodePool::kRemapDelay) {
                server_->remappedTooSoon.push_back(keycode);
            }
            server_->uniformKeycodes[keycode] = keysym;
        }
        server_->remapRequests.push_back(remaps);
        server_->calls.emplace_back("remap");
        server_->changed = true;
        return true;
    }
    bool clearModifiers() override {
        server_->calls.emplace_back("clear");
        const bool reckoned = server_->stuckReckoned == server_->stuckModifier;
        server_->stuckReckoned = server_->stuckModifier;
        return reckoned;
    }
    void restoreModifiers() override { server_->calls.emplace_back("restore"); }
    bool sendKey(const KeyStroke& stroke) override {
        server_->calls.emplace_back("key");
        server_->typed.push_back(server_->keysymOfStroke(stroke));
        server_->lastEvents[stroke.keycode] = NSRunLoop::mainRunLoop().nowNanoseconds();
        return true;
    }
    bool flush() override { return !server_->refuseKeys; }

private:
    std::shared_ptr<FakeServer> server_;
};

// A keymap with ".com" on keys of its own ("C" with Shift) and a pool of three spare
// keycodes, 200 to 202, on the virtual clock.
class KeyTyperTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        server_ = std::make_shared<FakeServer>();
        server_->ownKeys = {{'.', {60, false}}, {'c', {54, false}},
                            {'C', {54, true}},  {'o', {32, false}},
                            {'m', {58, false}}, {TextKeysyms::kBackSpace, {22, false}}};
        server_->uniformKeycodes = {{200, 0}, {201, 0}, {202, 0}};
        makeTyper();
    }
    void TearDown() override { typer_.reset(); }

    void makeTyper() {
        typer_ = std::make_unique<KeyTyper>(
            std::make_unique<FakeTypingKeyboard>(server_),
            [this](const std::string& reason) { reports_.push_back(reason); });
    }

    std::shared_ptr<FakeServer> server_;
    std::unique_ptr<KeyTyper> typer_;
    std::vector<std::string> reports_;
};

TEST_F(KeyTyperTest, TypesCharactersOfTheKeymapOnTheirOwnKeys) {
    typer_->typeText(".Com");
    typer_->deleteBackward();
    EXPECT_EQ(server_->typed, (Keysyms{'.', 'C', 'o', 'm', TextKeysyms::kBackSpace}));
    EXPECT_TRUE(server_->remapRequests.empty());
}

TEST_F(KeyTyperTest, TypesOtherCharactersOnSpareKeycodesRemappedInOneRequest) {
    typer_->typeText("\u03B1.\u03B2\u03B3");
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, '.', kBeta, kGamma}));
    ASSERT_EQ(server_->remapRequests.size(), 1u);
    EXPECT_EQ(server_->remapRequests[0],
              (std::vector<TypingKeyboard::Remap>{{200, kAlpha}, {201, kBeta}, {202, kGamma}}));
}

TEST_F(KeyTyperTest, ReusesTheKeycodeThatCarriesTheCharacter) {
    typer_->typeText("\u03C9\u03C9");
    NSRunLoop::mainRunLoop().advance(0.5);
    typer_->typeText("\u03C9");
    EXPECT_EQ(server_->typed, (Keysyms{kOmega, kOmega, kOmega}));
    ASSERT_EQ(server_->remapRequests.size(), 1u);
    EXPECT_EQ(server_->remapRequests[0].size(), 1u);
}

TEST_F(KeyTyperTest, MoreCharactersThanSpareKeycodesWaitUntilAKeycodeIsOldEnough) {
    typer_->typeText("\u03B1\u03B2\u03B3\u03B4\u03B1");
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, kBeta, kGamma}));
    EXPECT_EQ(typer_->pendingCount(), 2u);

    NSRunLoop::mainRunLoop().advance(0.099);
    EXPECT_EQ(server_->typed.size(), 3u);
    // Text typed meanwhile comes after what waits.
    typer_->typeText("m");
    EXPECT_EQ(server_->typed.size(), 3u);

    NSRunLoop::mainRunLoop().advance(0.001);
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, kBeta, kGamma, kDelta, kAlpha, 'm'}));
    EXPECT_EQ(typer_->pendingCount(), 0u);
    // Delta took alpha's keycode, so alpha went on the next oldest.
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[1],
              (std::vector<TypingKeyboard::Remap>{{200, kDelta}, {201, kAlpha}}));
    EXPECT_TRUE(server_->remappedTooSoon.empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(KeyTyperTest, SetsTheSpareKeycodesBackToNoKeysymAfterTenIdleSecondsInOneChange) {
    typer_->typeText("\u03B1\u03B2");
    NSRunLoop::mainRunLoop().advance(9.5);
    typer_->typeText("c");
    NSRunLoop::mainRunLoop().advance(9.999);
    EXPECT_EQ(server_->uniformKeycodes[200], kAlpha);
    EXPECT_EQ(typer_->keymapChangeCount(), 1u);

    NSRunLoop::mainRunLoop().advance(0.001);
    EXPECT_EQ(server_->uniformKeycodes, (std::map<Keycode, Keysym>{{200, 0}, {201, 0}, {202, 0}}));
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[1], (std::vector<TypingKeyboard::Remap>{{200, 0}, {201, 0}}));
    EXPECT_EQ(typer_->keymapChangeCount(), 2u);
}

TEST_F(KeyTyperTest, TypesTheCharactersOfOneKeyInOneKeymapChange) {
    // A symbol with its variation selector needs two keycodes.
    typer_->typeText("\u2600\uFE0E");
    EXPECT_EQ(server_->typed, (Keysyms{0x1002600, 0x100FE0E}));
    ASSERT_EQ(server_->remapRequests.size(), 1u);
    EXPECT_EQ(server_->remapRequests[0],
              (std::vector<TypingKeyboard::Remap>{{200, 0x1002600}, {201, 0x100FE0E}}));
    EXPECT_EQ(typer_->keymapChangeCount(), 1u);
}

// The server tells every client once of a change to a range of keycodes, but once for each
// keyboard device of a change to scattered ones: two new characters take spare keycodes side
// by side where the keymap has such, one takes the lowest free.
TEST_F(KeyTyperTest, LendsKeycodesSideBySideToTheCharactersOfOneKey) {
    server_->uniformKeycodes = {{93, 0}, {97, 0}, {103, 0}, {183, 0}, {184, 0}};
    server_->changed = true;
    typer_->typeText("©");
    typer_->typeText("☀︎");
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[0], (std::vector<TypingKeyboard::Remap>{{93, 0xA9}}));
    EXPECT_EQ(server_->remapRequests[1],
              (std::vector<TypingKeyboard::Remap>{{183, 0x1002600}, {184, 0x100FE0E}}));
    EXPECT_EQ(server_->typed, (Keysyms{0xA9, 0x1002600, 0x100FE0E}));
}

// Some applications take a character beyond the Basic Multilingual Plane by another path
// than the keys before it, which it would overtake: it waits a moment after keys of other
// characters of its text, on the run loop, and its keycode is lent with the others.
TEST_F(KeyTyperTest, LetsTheKeysBeforeACharacterBeyondTheBasicPlaneArriveFirst) {
    constexpr Keysym kMahjong = 0x101F004;
    // The keys before it came with a keymap change, which the application reads first.
    constexpr double kPause = KeyTyper::kPauseBeforeAstralAfterRemap / 1e9;
    typer_->typeText(".\U0001F004\U0001F004\u00A9.");
    EXPECT_EQ(server_->typed, (Keysyms{'.'}));
    ASSERT_EQ(server_->remapRequests.size(), 1u);
    EXPECT_EQ(server_->remapRequests[0],
              (std::vector<TypingKeyboard::Remap>{{200, kMahjong}, {201, 0xA9}}));
    NSRunLoop::mainRunLoop().advance(kPause * 0.9);
    EXPECT_EQ(server_->typed, (Keysyms{'.'}));
    NSRunLoop::mainRunLoop().advance(kPause * 0.1);
    EXPECT_EQ(server_->typed, (Keysyms{'.', kMahjong, kMahjong, 0xA9, '.'}));
    EXPECT_EQ(typer_->keymapChangeCount(), 1u);
    // Without a keymap change the pause is shorter; one that leads its text goes at once,
    // and so do those after it.
    server_->typed.clear();
    NSRunLoop::mainRunLoop().advance(1);
    typer_->typeText(".\U0001F004");
    EXPECT_EQ(server_->typed, (Keysyms{'.'}));
    NSRunLoop::mainRunLoop().advance(KeyTyper::kPauseBeforeAstral / 1e9);
    EXPECT_EQ(server_->typed, (Keysyms{'.', kMahjong}));
    EXPECT_EQ(typer_->keymapChangeCount(), 1u);
    server_->typed.clear();
    typer_->typeText("\U0001F004.");
    EXPECT_EQ(server_->typed, (Keysyms{kMahjong, '.'}));
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 1u);  // the idle reset
}

TEST_F(KeyTyperTest, KeepsLentCharactersWhileTypingGoesOnSoThatTheyNeedNoChange) {
    // A click every few seconds for a minute keeps the characters lent.
    typer_->typeText("\u2600\uFE0E");
    for (int click = 0; click < 12; ++click) {
        SCOPED_TRACE(click);
        NSRunLoop::mainRunLoop().advance(5);
        typer_->typeText(click % 2 ? "\u2600\uFE0E" : "\uFE0E.");
        EXPECT_EQ(typer_->keymapChangeCount(), 1u);
    }
    EXPECT_EQ(server_->uniformKeycodes[200], 0x1002600u);
    EXPECT_EQ(server_->uniformKeycodes[201], 0x100FE0Eu);
}

TEST_F(KeyTyperTest, LendsTheKeycodeUsedLongestAgoWhenEveryOneIsLent) {
    typer_->typeText("\u03B1\u03B2\u03B3");
    struct Step {
        const char* text;
        std::vector<TypingKeyboard::Remap> remaps;
    };
    // Alpha is typed again, so beta's keycode is the one used longest ago, then gamma's,
    // then delta's.
    const Step steps[] = {
        {"\u03B1", {}},
        {"\u03B4", {{201, kDelta}}},
        {"\u03C9\u03B1", {{202, kOmega}}},
        {"\u03B2", {{201, kBeta}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        const std::size_t before = server_->remapRequests.size();
        NSRunLoop::mainRunLoop().advance(0.2);
        typer_->typeText(step.text);
        EXPECT_EQ(typer_->pendingCount(), 0u);
        if (step.remaps.empty()) {
            EXPECT_EQ(server_->remapRequests.size(), before);
        } else {
            ASSERT_EQ(server_->remapRequests.size(), before + 1);
            EXPECT_EQ(server_->remapRequests.back(), step.remaps);
        }
    }
    EXPECT_EQ(server_->typed,
              (Keysyms{kAlpha, kBeta, kGamma, kAlpha, kDelta, kOmega, kAlpha, kBeta}));
    EXPECT_TRUE(server_->remappedTooSoon.empty());
}

TEST_F(KeyTyperTest, FinishingSetsTheSpareKeycodesBackAndDropsWhatWaits) {
    typer_->typeText("\u03B1\u03B2\u03B3\u03B4");
    typer_->finish();
    EXPECT_EQ(server_->uniformKeycodes, (std::map<Keycode, Keysym>{{200, 0}, {201, 0}, {202, 0}}));
    EXPECT_EQ(typer_->pendingCount(), 0u);
    NSRunLoop::mainRunLoop().advance(3);
    EXPECT_EQ(server_->typed.size(), 3u);
}

TEST_F(KeyTyperTest, WithoutSpareKeycodesSaysWhyOnceAndStillTypesTheKeymapsCharacters) {
    server_->uniformKeycodes.clear();
    typer_->typeText("\u03B1c\u03B2");
    typer_->typeText("\u03B3");
    EXPECT_EQ(server_->typed, Keysyms{'c'});
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("no spare keycode"), std::string::npos);
}

TEST_F(KeyTyperTest, ARefusedRemapTypesNothingOfItsBatchAndIsToldOnce) {
    server_->refuseRemaps = true;
    typer_->typeText("\u03B1");
    typer_->typeText("\u03B2");
    EXPECT_TRUE(server_->typed.empty());
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(typer_->pool().keycodeCarrying(kAlpha), std::nullopt);

    server_->refuseRemaps = false;
    typer_->typeText("\u03B1");
    EXPECT_EQ(server_->typed, Keysyms{kAlpha});
}

TEST_F(KeyTyperTest, ReadsTheKeymapAgainAfterItChanged) {
    typer_->typeText("\u03B1");
    // The user's new layout puts a keysym of its own on keycode 201 and types alpha on a
    // key of its own.
    server_->uniformKeycodes[201] = 0x61;
    server_->ownKeys[kAlpha] = {40, false};
    server_->changed = true;
    NSRunLoop::mainRunLoop().advance(0.5);
    typer_->typeText("\u03B2\u03B1");
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, kBeta, kAlpha}));
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[1], (std::vector<TypingKeyboard::Remap>{{202, kBeta}}));
    EXPECT_EQ(server_->uniformKeycodes[201], 0x61u);
}

TEST_F(KeyTyperTest, ReadsTheKeymapAtTheRunLoopsFirstTurnSoThatTheFirstKeyNeedsNoRead) {
    EXPECT_EQ(server_->keymapReads, 0);
    NSRunLoop::mainRunLoop().advance(0);
    EXPECT_EQ(server_->keymapReads, 1);
    EXPECT_EQ(server_->readsAhead, 1);
    typer_->typeText("α.");
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, '.'}));
    EXPECT_EQ(server_->keymapReads, 1);
}

// Another program changes the keymap between two keys: its notice makes the typer read the
// keymap once the last keys had their time, and the next key types on the new keymap
// without reading it; a change whose notice was not taken yet is read by the key itself.
TEST_F(KeyTyperTest, ReadsAChangedKeymapAheadOfTheNextKeyAfterTheLastKeysHadTheirTime) {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    runLoop.advance(0);
    typer_->typeText("c");
    const int reads = server_->keymapReads;

    // The new layout moves "c" to a key of its own and types alpha on another.
    server_->ownKeys['c'] = {70, false};
    server_->ownKeys[kAlpha] = {40, false};
    server_->changed = true;
    typer_->takeNotices();
    runLoop.advance(static_cast<double>(KeyTyper::kReadAheadDelay) / 2e9);
    EXPECT_EQ(server_->keymapReads, reads) << "read while the last keys still arrive";
    runLoop.advance(static_cast<double>(KeyTyper::kReadAheadDelay) / 1e9);
    EXPECT_EQ(server_->keymapReads, reads + 1);
    typer_->typeText("\u03B1c");
    EXPECT_EQ(server_->keymapReads, reads + 1);
    EXPECT_EQ(server_->typed, (Keysyms{'c', kAlpha, 'c'}));
    EXPECT_TRUE(server_->lastEvents.count(70));
    EXPECT_TRUE(server_->remapRequests.empty());

    // Another layout, whose notice has not been taken when the key comes.
    server_->ownKeys['c'] = {71, false};
    server_->changed = true;
    runLoop.advance(0.5);
    typer_->typeText("c");
    EXPECT_EQ(server_->keymapReads, reads + 2);
    EXPECT_EQ(server_->typed.back(), static_cast<Keysym>('c'));
    EXPECT_TRUE(server_->lastEvents.count(71));
}

TEST_F(KeyTyperTest, ClearsTheModifiersAroundTheKeysAfterTheKeymapChange) {
    using Calls = std::vector<std::string>;
    typer_->typeText("\u03B1.");
    typer_->typeText("c");
    // A carriage return types nothing, so the modifiers stay as they are.
    typer_->typeText("\r");
    EXPECT_EQ(server_->calls,
              (Calls{"remap", "clear", "key", "key", "restore", "clear", "key", "restore"}));
}

TEST_F(KeyTyperTest, WhileAModifierStaysInEffectTypesEveryCharacterOnASpareKeycode) {
    using Calls = std::vector<std::string>;
    server_->stuckModifier = true;
    typer_->typeText(".c\u03B1");
    EXPECT_EQ(server_->typed, (Keysyms{'.', 'c', kAlpha}));
    // The first plan put "." and "c" on their own keys and alpha on a spare keycode.
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[1],
              (std::vector<TypingKeyboard::Remap>{{201, '.'}, {202, 'c'}}));
    EXPECT_EQ(server_->calls, (Calls{"remap", "clear", "restore", "remap", "clear", "key", "key",
                                     "key", "restore"}));

    // Once the modifier is let go, the keymap's own keys type again.
    server_->stuckModifier = false;
    server_->calls.clear();
    NSRunLoop::mainRunLoop().advance(0.2);
    typer_->typeText("m");
    EXPECT_EQ(server_->calls, (Calls{"clear", "key", "restore"}));
    EXPECT_EQ(server_->typed.back(), static_cast<Keysym>('m'));
    EXPECT_EQ(typer_->keymapChangeCount(), 2u);
}

TEST_F(KeyTyperTest, KeysTheServerRefusedAreToldOnce) {
    server_->refuseKeys = true;
    typer_->typeText("c");
    typer_->typeText("\u03B1");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("refused a key event"), std::string::npos);
}

TEST_F(KeyTyperTest, DestroyedWhileTextWaitsTypesNothingMoreAndLeavesNoWork) {
    typer_->typeText("\u03B1\u03B2\u03B3\u03B4\u03B1");
    ASSERT_EQ(typer_->pendingCount(), 2u);
    ASSERT_GT(NSRunLoop::mainRunLoop().scheduledWorkCount(), 0u);
    typer_.reset();
    const std::size_t remaps = server_->remapRequests.size();
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 0u);
    NSRunLoop::mainRunLoop().advance(20);
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, kBeta, kGamma}));
    EXPECT_EQ(server_->remapRequests.size(), remaps);
}

TEST_F(KeyTyperTest, OutlivingItsRunLoopLeavesTheWorkOfTheNextOneAlone) {
    typer_->typeText("\u03B1\u03B2\u03B3\u03B4");
    ASSERT_EQ(typer_->pendingCount(), 1u);
    NSRunLoop::resetMainRunLoop();
    int runs = 0;
    NSRunLoop::mainRunLoop().scheduleAfter(1, [&] { ++runs; });
    typer_.reset();
    NSRunLoop::mainRunLoop().advance(20);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(server_->typed, (Keysyms{kAlpha, kBeta, kGamma}));
}

}  // namespace
