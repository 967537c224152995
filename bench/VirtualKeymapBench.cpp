// Cost on the program's side of typing through the compositor's virtual keyboard: writing
// a keymap with xkbcommon (a full one of 233 characters, as after a long session of
// typing), and a click whose character the full keymap lacks, which plans, writes and sends
// a new keymap (here to a keyboard that drops everything), against a click of a character
// already on it.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/NSRunLoop.h"
#include "vktyping/VirtualKeyboardTyper.h"
#include "vktyping/VirtualKeymapText.h"

namespace {

// A keyboard that takes every request and sends nothing.
class NullVirtualKeyboard : public VirtualKeyboardDevice {
public:
    bool setKeymap(const std::string& /*text*/) override { return true; }
    bool keymapKept() override { return true; }
    bool clearModifiers() override { return true; }
    bool sendKey(Keycode /*keycode*/) override { return true; }
    bool flush() override { return true; }
};

// UTF-8 of a code point of the Basic Multilingual Plane beyond U+07FF.
std::string utf8(char32_t codePoint) {
    return {static_cast<char>(0xE0 | (codePoint >> 12)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
}

void BM_FullKeymapText(benchmark::State& state) {
    std::map<VirtualKeymapText::Keycode, VirtualKeymapText::Keysym> keys = {{14, 0xFF08}};
    for (VirtualKeymapText::Keycode index = 0; index < VirtualKeyboardTyper::kCharacterKeycodes;
         ++index) {
        keys[VirtualKeyboardTyper::kFirstCharacterKeycode + index] = 0x1002190 + index;
    }
    VirtualKeymapText maker;
    std::string error;
    std::size_t size = 0;
    for (auto _ : state) {
        const auto text = maker.textOf(keys, error);
        size = text ? text->size() : 0;
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FullKeymapText)->Unit(benchmark::kMillisecond);

// A typer whose keymap is full of arrows, mathematical operators and the like.
std::unique_ptr<VirtualKeyboardTyper> fullTyper() {
    NSRunLoop::resetMainRunLoop();
    auto typer =
        std::make_unique<VirtualKeyboardTyper>(std::make_unique<NullVirtualKeyboard>(), nullptr);
    std::string text;
    for (char32_t index = 0; index < VirtualKeyboardTyper::kCharacterKeycodes; ++index) {
        text += utf8(0x2190 + index);
    }
    typer->typeText(text);
    // The text goes in turns on the run loop.
    NSRunLoop::mainRunLoop().advance(1);
    return typer;
}

void BM_ClickOfANewCharacter(benchmark::State& state) {
    const auto typer = fullTyper();
    char32_t next = 0x2500;
    for (auto _ : state) {
        typer->typeText(utf8(next));
        next = next == 0x25FF ? 0x2500 : next + 1;
    }
}
BENCHMARK(BM_ClickOfANewCharacter)->Unit(benchmark::kMillisecond);

void BM_ClickOfACharacterOnTheKeymap(benchmark::State& state) {
    const auto typer = fullTyper();
    for (auto _ : state) {
        typer->typeText(utf8(0x2190));
    }
}
BENCHMARK(BM_ClickOfACharacterOnTheKeymap)->Unit(benchmark::kMicrosecond);

}  // namespace
