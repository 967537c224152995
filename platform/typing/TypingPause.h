#pragma once

#include <chrono>
#include <thread>

// After keys went out to another application, the typer that sent them gives way for a
// moment: the main thread sleeps, finishing neither the click (the recently used list, the
// store, the feedback frame) nor anything else, so that the window system and the application
// that takes the key have the processors first. On a machine with few, that work would run
// beside them and delay the character; done a few milliseconds later, it is not seen.
class TypingPause {
public:
    static constexpr std::chrono::milliseconds kGiveWay{3};
    static void giveWay() { std::this_thread::sleep_for(kGiveWay); }
};
