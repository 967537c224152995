// A test's typist: types through the program's own virtual keyboard typer, without the
// panel, into whichever window the compositor of WAYLAND_DISPLAY has focused. It makes its
// keyboard at once and then reads commands, one a line, from its standard input:
//   type TEXT   types the rest of the line, with "\n" for a newline and "\\" for a backslash
//   delete      types BackSpace
// and answers "done" on its standard output after each. It ends at the end of its input,
// with status 1 when a key typed nothing (the reason on standard error).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "vktyping/VirtualKeyboardTyper.h"
#include "vktyping/WaylandVirtualKeyboard.h"

namespace {

std::string unescaped(const std::string& text) {
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\\' && index + 1 < text.size()) {
            ++index;
            result += text[index] == 'n' ? '\n' : text[index];
        } else {
            result += text[index];
        }
    }
    return result;
}

}  // namespace

int main() {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    std::string whyNot;
    auto keyboard = WaylandVirtualKeyboard::open(whyNot);
    if (!keyboard) {
        std::cerr << "typist: " << whyNot << "\n";
        return 1;
    }
    int status = 0;
    std::string error;
    const std::size_t keycodes = VirtualKeyboardTyper::characterKeycodesFrom(
                                     std::getenv("GLYPHBOARD_VIRTUAL_KEYCODES"), error)
                                     .value_or(VirtualKeyboardTyper::kCharacterKeycodes);
    VirtualKeyboardTyper typer(
        std::move(keyboard),
        [&status](const std::string& reason) {
            std::cerr << "typist: " << reason << "\n";
            status = 1;
        },
        keycodes);
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("type ", 0) == 0) {
            typer.typeText(unescaped(line.substr(5)));
        } else if (line == "delete") {
            typer.deleteBackward();
        } else {
            std::cerr << "typist: no such command: " << line << "\n";
            status = 1;
        }
        // A long text goes in turns on the run loop.
        NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
        while (typer.pendingCount() > 0) {
            if (const auto next = runLoop.nextWorkNanoseconds()) {
                std::this_thread::sleep_for(std::chrono::nanoseconds(
                    std::max<std::int64_t>(*next - runLoop.nowNanoseconds(), 0)));
            }
            runLoop.runDueWork();
        }
        std::cout << "done" << std::endl;
    }
    return status;
}
