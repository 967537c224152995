#include "xtyping/KeyTyper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "xtyping/KeysymText.h"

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
    bool refuseRemaps = false;
    bool refuseKeys = false;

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
    std::vector<Remap> uniformKeycodes() override {
        return {server_->uniformKeycodes.begin(), server_->uniformKeycodes.end()};
    }
    std::optional<KeyStroke> strokeFor(Keysym keysym) override {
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
        server_->changed = true;
        return true;
    }
    bool sendKey(const KeyStroke& stroke) override {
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
                            {'m', {58, false}}, {KeysymText::kBackSpace, {22, false}}};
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
    EXPECT_EQ(server_->typed, (Keysyms{'.', 'C', 'o', 'm', KeysymText::kBackSpace}));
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

TEST_F(KeyTyperTest, SetsTheSpareKeycodesBackToNoKeysymAfterTwoIdleSeconds) {
    typer_->typeText("\u03B1\u03B2");
    NSRunLoop::mainRunLoop().advance(1.5);
    typer_->typeText("c");
    NSRunLoop::mainRunLoop().advance(1.999);
    EXPECT_EQ(server_->uniformKeycodes[200], kAlpha);

    NSRunLoop::mainRunLoop().advance(0.001);
    EXPECT_EQ(server_->uniformKeycodes, (std::map<Keycode, Keysym>{{200, 0}, {201, 0}, {202, 0}}));
    ASSERT_EQ(server_->remapRequests.size(), 2u);
    EXPECT_EQ(server_->remapRequests[1], (std::vector<TypingKeyboard::Remap>{{200, 0}, {201, 0}}));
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

TEST_F(KeyTyperTest, KeysTheServerRefusedAreToldOnce) {
    server_->refuseKeys = true;
    typer_->typeText("c");
    typer_->typeText("\u03B1");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("refused a key event"), std::string::npos);
}

}  // namespace
