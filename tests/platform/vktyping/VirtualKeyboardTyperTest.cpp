/*
 * Drives VirtualKeyboardTyper against a fake virtual keyboard whose FakeCompositor compiles each
 * keymap with xkbcommon, reads each key back through it, and records every call in order. The
 * tests check when the typer sends a keymap and that it clears the modifiers after each one. They
 * also cover how it flushes between batches of keys, spreads a long text over run-loop turns,
 * waits before giving a keycode another character, and reports a refused keymap or a lost
 * connection. The main run loop is reset before each test and advanced by hand to run scheduled
 * work.
 */
#include "vktyping/VirtualKeyboardTyper.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"

namespace {

// What the fake compositor holds and saw, shared between the test and the typer's keyboard.
// It reads each key as an application would: through the keymap it was last given,
// compiled by xkbcommon.
struct FakeCompositor {
    // XKB_CONTEXT_NO_DEFAULT_INCLUDES keeps the system's keymap files out, so only the text the
    // typer sends decides what each key reads as.
    FakeCompositor() : context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES)) {}
    ~FakeCompositor() {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    // A copy would unref the same context and keymap a second time.
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    xkb_context* context;
    xkb_keymap* keymap = nullptr;
    // What the keyboard was asked, in order: "keymap", "modifiers", "key", "flush".
    std::vector<std::string> calls;
    // The text the keys typed; BackSpace is "\b", Return "\r", as their keysyms' text.
    std::string typed;
    // Keys whose keycode the keymap had no keysym for.
    int unknownKeys = 0;
    // How many keymaps are still to be refused; each refusal uses one before anything is compiled.
    int refuseKeymaps = 0;
    bool connectionLost = false;
    // Set when the compositor gives the keyboard a keymap of its own, as sway does when its
    // configuration is reloaded.
    bool keymapReplaced = false;

    bool setKeymap(const std::string& text) {
        calls.emplace_back("keymap");
        if (refuseKeymaps > 0) {
            --refuseKeymaps;
            return false;
        }
        xkb_keymap* compiled = xkb_keymap_new_from_string(
            context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        EXPECT_TRUE(compiled);
        // The old keymap is dropped even when compiling failed, which leaves the compositor with
        // no keymap and every later key unknown.
        xkb_keymap_unref(keymap);
        keymap = compiled;
        return compiled != nullptr;
    }
    void key(std::uint32_t keycode) {
        calls.emplace_back("key");
        const xkb_keysym_t* syms = nullptr;
        const int count =
            keymap ? xkb_keymap_key_get_syms_by_level(keymap, keycode + 8, 0, 0, &syms) : 0;
        if (count != 1) {
            ++unknownKeys;
            return;
        }
        // The zeroed array of eight bytes holds any character's UTF-8 with its final zero, and it
        // stays an empty string if the keysym gives no text.
        std::array<char, 8> text{};
        xkb_keysym_to_utf8(syms[0], text.data(), text.size());
        typed += text.data();
    }
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

class FakeVirtualKeyboard : public VirtualKeyboardDevice {
public:
    explicit FakeVirtualKeyboard(std::shared_ptr<FakeCompositor> compositor)
        : compositor_(std::move(compositor)) {}

    // A keymap the compositor takes is the typer's own again, which clears keymapReplaced.
    bool setKeymap(const std::string& text) override {
        // A lost connection returns before the compositor sees the call, so no "keymap" is
        // recorded then.
        if (compositor_->connectionLost || !compositor_->setKeymap(text)) {
            return false;
        }
        compositor_->keymapReplaced = false;
        return true;
    }
    // The typer asks this to learn whether the compositor still holds its keymap, and each
    // question is recorded as "kept?".
    bool keymapKept() override {
        compositor_->calls.emplace_back("kept?");
        return !compositor_->keymapReplaced;
    }
    bool clearModifiers() override {
        compositor_->calls.emplace_back("modifiers");
        return !compositor_->connectionLost;
    }
    bool sendKey(Keycode keycode) override {
        // A key is recorded only when it reaches the compositor, which it does only while the
        // connection stands.
        if (compositor_->connectionLost) {
            return false;
        }
        compositor_->key(keycode);
        return true;
    }
    bool flush() override {
        compositor_->calls.emplace_back("flush");
        return !compositor_->connectionLost;
    }

private:
    std::shared_ptr<FakeCompositor> compositor_;
};

class VirtualKeyboardTyperTest : public ::testing::Test {
protected:
    // The main run loop is shared by all tests, so work a test left scheduled is cleared before
    // the next test starts.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }

    // characterKeycodes is how many keycodes the typer may give to characters; small values force
    // the rounds tested below.
    std::unique_ptr<VirtualKeyboardTyper> makeTyper(
        std::size_t characterKeycodes = VirtualKeyboardTyper::kCharacterKeycodes) {
        // makeTyper shares compositor_ as it is at the time of the call, so a test that replaces
        // compositor_ must call it again.
        return std::make_unique<VirtualKeyboardTyper>(
            std::make_unique<FakeVirtualKeyboard>(compositor_),
            [this](const std::string& reason) { reports_.push_back(reason); }, characterKeycodes);
    }

    // The compositor is shared with the keyboard, so the test can still read what it saw after the
    // typer, which owns the keyboard, is gone.
    std::shared_ptr<FakeCompositor> compositor_ = std::make_shared<FakeCompositor>();
    std::vector<std::string> reports_;
};

// Building the typer alone sends the first keymap, clears the modifiers and flushes, with no key.
TEST_F(VirtualKeyboardTyperTest, GivesTheKeyboardItsFirstKeymapAtOnce) {
    const auto typer = makeTyper();
    EXPECT_EQ(compositor_->calls, (std::vector<std::string>{"keymap", "modifiers", "flush"}));
    EXPECT_EQ(typer->keymapCount(), 1U);
    ASSERT_TRUE(compositor_->keymap);
    typer->deleteBackward();
    EXPECT_EQ(compositor_->typed, "\b");
    // BackSpace was on the first keymap.
    EXPECT_EQ(typer->keymapCount(), 1U);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(VirtualKeyboardTyperTest, TypesTextThatTheApplicationReadsBack) {
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    const Case cases[] = {
        {"a Latin-1 symbol", "\u00A7", "\u00A7"},
        {"a symbol with its text-style selector", "\u263A\uFE0E", "\u263A\uFE0E"},
        {"a character beyond the Basic Multilingual Plane", "\U0001F600", "\U0001F600"},
        {"a string key", "\u2192 \u2190", "\u2192 \u2190"},
        {"a legacy keysym's character", "\u2022\u20AC", "\u2022\u20AC"},
        {"a newline types Return", "a\nb", "a\rb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new compositor and a typer built on it, so its typed text starts empty.
        compositor_ = std::make_shared<FakeCompositor>();
        const auto typer = makeTyper();
        typer->typeText(c.text);
        EXPECT_EQ(compositor_->typed, c.read);
        EXPECT_EQ(compositor_->unknownKeys, 0);
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(VirtualKeyboardTyperTest, ChangesTheKeymapOnlyForACharacterItLacks) {
    const auto typer = makeTyper();
    // "ab" needs a second keymap, while "ba", BackSpace and "b" reuse it; only "c" needs a third.
    typer->typeText("ab");
    typer->typeText("ba");
    typer->deleteBackward();
    typer->typeText("b");
    EXPECT_EQ(typer->keymapCount(), 2U);
    typer->typeText("c");
    EXPECT_EQ(typer->keymapCount(), 3U);
    EXPECT_EQ(compositor_->typed, "abba\bbc");
}

TEST_F(VirtualKeyboardTyperTest, ClearsTheModifiersAfterEveryKeymapBeforeAnyKey) {
    // With two character keycodes, "abcde" takes several keymaps, and advancing one second lets
    // every round after the first one run.
    const auto typer = makeTyper(2);
    typer->typeText("abcde");
    NSRunLoop::mainRunLoop().advance(1);
    ASSERT_EQ(compositor_->typed, "abcde");
    // Each "keymap" must be followed directly by "modifiers", and the two counts must match, so no
    // key is sent between a keymap and the clearing that follows it.
    for (std::size_t index = 0; index < compositor_->calls.size(); ++index) {
        if (compositor_->calls[index] == "keymap") {
            ASSERT_LT(index + 1, compositor_->calls.size());
            EXPECT_EQ(compositor_->calls[index + 1], "modifiers") << "call " << index;
        }
    }
    EXPECT_EQ(compositor_->count("keymap"), compositor_->count("modifiers"));
}

// A keycode takes another character only once its last key has rested, so each round
// after the first waits for that; what comes meanwhile types after it.
TEST_F(VirtualKeyboardTyperTest, TypesMoreCharactersThanAKeymapHoldsInRounds) {
    // On three keycodes, "abc" types at once and the rest waits for the keycodes to rest; the
    // later "a" queues behind it even though "a" is on the keymap.
    const auto typer = makeTyper(3);
    typer->typeText("abcdefgabc");
    EXPECT_EQ(compositor_->typed, "abc");
    typer->typeText("a");
    EXPECT_EQ(compositor_->typed, "abc");
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    // kRemapDelay is in nanoseconds and advance takes seconds. At 99% of the rest nothing more has
    // typed, and at the full rest "def" does; "gab" and "ca" follow after later rests.
    constexpr double kRest = VirtualKeymapPlan::kRemapDelay / 1e9;
    runLoop.advance(kRest * 0.99);
    EXPECT_EQ(compositor_->typed, "abc");
    runLoop.advance(kRest * 0.01);
    EXPECT_EQ(compositor_->typed, "abcdef");
    runLoop.advance(kRest * 3);
    EXPECT_EQ(compositor_->typed, "abcdefgabca");
    // The first keymap, then "abc", "def", "gab" and "ca".
    EXPECT_EQ(typer->keymapCount(), 5U);
    EXPECT_EQ(compositor_->unknownKeys, 0);
    EXPECT_EQ(runLoop.scheduledWorkCount(), 0U);
}

TEST_F(VirtualKeyboardTyperTest, WaitsForTheCompositorBetweenManyKeys) {
    const auto typer = makeTyper();
    // The flush sent while building the typer is cleared so that it is not counted.
    compositor_->calls.clear();
    // Twice kKeysPerWait minus one keys give one flush after the first full batch and one after
    // the shorter remainder.
    typer->typeText(std::string(VirtualKeyboardTyper::kKeysPerWait * 2 - 1, 'x'));
    // One wait after the full batch, and one at the end.
    EXPECT_EQ(compositor_->count("flush"), 2U);
    EXPECT_EQ(compositor_->calls.back(), "flush");
}

TEST_F(VirtualKeyboardTyperTest, TypesALongTextInTurnsOnTheRunLoop) {
    const auto typer = makeTyper();
    constexpr std::size_t kTurn = VirtualKeyboardTyper::kKeysPerTurn;
    std::string text;
    for (std::size_t index = 0; index < kTurn * 2 + 10; ++index) {
        // The letters cycle through "a" to "e", and unknownKeys must stay zero through every turn.
        text += static_cast<char>('a' + index % 5);
    }
    typer->typeText(text);
    // The first turn types kKeysPerTurn keys; the other kKeysPerTurn plus 10 stay pending.
    EXPECT_EQ(compositor_->typed, text.substr(0, kTurn));
    EXPECT_EQ(typer->pendingCount(), kTurn + 10);
    // What comes meanwhile waits its turn.
    typer->deleteBackward();
    typer->typeText("z");
    EXPECT_EQ(compositor_->typed.size(), kTurn);
    // The next turn comes 0.05 s later, so at 0.049 s nothing more has typed. The third turn types
    // the last ten letters, then BackSpace and "z" in the order they came.
    NSRunLoop::mainRunLoop().advance(0.049);
    EXPECT_EQ(compositor_->typed.size(), kTurn);
    NSRunLoop::mainRunLoop().advance(0.001);
    EXPECT_EQ(compositor_->typed, text.substr(0, kTurn * 2));
    NSRunLoop::mainRunLoop().advance(0.05);
    EXPECT_EQ(compositor_->typed, text + "\bz");
    EXPECT_EQ(typer->pendingCount(), 0U);
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 0U);
    EXPECT_EQ(compositor_->unknownKeys, 0);
}

TEST_F(VirtualKeyboardTyperTest, LeavesNothingOnTheRunLoopWhenItGoes) {
    auto typer = makeTyper();
    typer->typeText(std::string(VirtualKeyboardTyper::kKeysPerTurn + 1, 'x'));
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 1U);
    // Destroying the typer must take its scheduled turn off the run loop, so advancing afterwards
    // types nothing more.
    typer.reset();
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 0U);
    NSRunLoop::mainRunLoop().advance(1);
    EXPECT_EQ(compositor_->typed.size(), VirtualKeyboardTyper::kKeysPerTurn);
}

TEST_F(VirtualKeyboardTyperTest, SendsAKeymapThatFailedToGoAgainWithTheNextKeys) {
    const auto typer = makeTyper();
    // With one keymap refused, the "a" is not typed and a report is made; the next typeText sends
    // the keymap again and types.
    compositor_->refuseKeymaps = 1;
    typer->typeText("a");
    // Not typed on a keymap without it.
    EXPECT_EQ(compositor_->typed, "");
    EXPECT_EQ(reports_,
              (std::vector<std::string>{"the virtual keyboard's keymap could not be sent"}));
    typer->typeText("a");
    EXPECT_EQ(compositor_->typed, "a");
    EXPECT_EQ(compositor_->unknownKeys, 0);
}

TEST_F(VirtualKeyboardTyperTest, GivesItsKeymapAgainWhenTheCompositorReplacedIt) {
    const auto typer = makeTyper();
    typer->typeText("ab");
    const std::uint64_t keymaps = typer->keymapCount();
    // A keymap of the compositor's own, with other keysyms on the same keycodes.
    compositor_->setKeymap(
        "xkb_keymap { xkb_keycodes { <A> = 23; <B> = 24; }; xkb_types { type \"ONE_LEVEL\" { "
        "modifiers = none; level_name[Level1] = \"Any\"; }; }; xkb_compat { }; xkb_symbols { "
        "key <A> { [ Tab ] }; key <B> { [ q ] }; }; };");
    compositor_->keymapReplaced = true;
    typer->typeText("ab");
    EXPECT_EQ(compositor_->typed, "abab");
    EXPECT_EQ(typer->keymapCount(), keymaps + 1);
    // Kept, it is not given again.
    typer->typeText("ba");
    EXPECT_EQ(typer->keymapCount(), keymaps + 1);
    EXPECT_EQ(compositor_->typed, "ababba");
}

TEST_F(VirtualKeyboardTyperTest, TellsOfALostConnectionOnce) {
    const auto typer = makeTyper();
    // Three attempts on a lost connection give a single report.
    compositor_->connectionLost = true;
    typer->typeText("a");
    typer->typeText("b");
    typer->deleteBackward();
    EXPECT_EQ(reports_, (std::vector<std::string>{"the connection to the compositor was lost"}));
}

}  // namespace

namespace {

TEST(VirtualKeyboardTyperSettingTest, ReadsTheNumberOfKeycodes) {
    struct Case {
        const char* setting;
        std::optional<std::size_t> count;
        bool refused;
    };
    // Unset gives no count and no error. Counts from 1 through 233 are accepted, while 0, 234, an
    // empty string, a negative number, trailing characters and a number too large to hold are each
    // refused with a message.
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"1", 1, false},
        {"4", 4, false},
        {"233", 233, false},
        {"0", std::nullopt, true},
        {"234", std::nullopt, true},
        {"", std::nullopt, true},
        {"-3", std::nullopt, true},
        {"4x", std::nullopt, true},
        {"99999999999999999999", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        std::string error;
        EXPECT_EQ(VirtualKeyboardTyper::characterKeycodesFrom(c.setting, error), c.count);
        EXPECT_EQ(!error.empty(), c.refused) << error;
    }
}

}  // namespace
