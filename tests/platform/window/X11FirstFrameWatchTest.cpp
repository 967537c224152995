/*
 * Checks X11FirstFrameWatch, which is fed raw X events through noteEvent and, at the first
 * frameShown, calls its handler once with whether any of those events counted as input. Events
 * come from X11TestEvents as byte buffers and are read in place as xcb generic events. After the
 * first frame, input no longer counts, later frames call nothing, and the handler is released.
 */
#include "window/X11FirstFrameWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/window/X11TestEvents.h"

namespace {

using Events = X11TestEvents;

// The input extension's opcode, as a server might give it.
constexpr std::uint8_t kInputOpcode = 131;

// The buffer must outlive the returned reference; every caller here uses it within one full
// expression or from a vector that outlives the call.
const xcb_generic_event_t& eventIn(const Events::Bytes& bytes) {
    return *reinterpret_cast<const xcb_generic_event_t*>(bytes.data());
}

// One finger, numbered 1, at (5, 5), in a generic event carrying the same opcode the watch is
// given.
Events::Bytes finger(std::uint16_t type) {
    return Events::touch(kInputOpcode, type, 1, 5, 5);
}

}  // namespace

TEST(X11FirstFrameWatch, TellsWhetherInputCameBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        std::vector<Events::Bytes> events;
        bool inputBefore;
    };
    // Plain motion and a lone key release do not count. Motion with the first button held, a key
    // press, the wheel, either button edge and every touch phase do. A touch counts only when its
    // opcode matches the watch's. Once input is seen the answer stays set, as the last row shows.
    const Case cases[] = {
        {"nothing", {}, false},
        {"the window's own events", {Events::expose(10, 10), Events::keyRelease(38)}, false},
        {"a pointer passing over", {Events::motion(5, 5, 0)}, false},
        {"a pointer dragging", {Events::motion(5, 5, XCB_BUTTON_MASK_1)}, true},
        {"a key", {Events::key(true, 38, 0)}, true},
        {"a wheel", {Events::button(true, 4, 5, 5)}, true},
        {"a button going down", {Events::button(true, 1, 5, 5)}, true},
        {"a button going up", {Events::button(false, 1, 5, 5)}, true},
        {"a finger down", {finger(XCB_INPUT_TOUCH_BEGIN)}, true},
        {"a finger moving", {finger(XCB_INPUT_TOUCH_UPDATE)}, true},
        {"a finger up", {finger(XCB_INPUT_TOUCH_END)}, true},
        {"another extension's generic event",
         {Events::touch(kInputOpcode + 1, XCB_INPUT_TOUCH_BEGIN, 1, 5, 5)},
         false},
        {"a drag, then a pointer passing over",
         {Events::motion(5, 5, XCB_BUTTON_MASK_1), Events::motion(5, 5, 0)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X11FirstFrameWatch watch(kInputOpcode);
        std::vector<bool> told;
        watch.setHandler([&told](bool inputBefore) { told.push_back(inputBefore); });
        for (const Events::Bytes& event : c.events) {
            watch.noteEvent(eventIn(event));
        }
        // Nothing is told before the frame is shown.
        EXPECT_TRUE(told.empty());
        watch.frameShown();
        EXPECT_EQ(told, std::vector<bool>{c.inputBefore});
    }
}

TEST(X11FirstFrameWatch, TellsOnceAndIgnoresInputAfterTheFirstFrame) {
    X11FirstFrameWatch watch(kInputOpcode);
    int calls = 0;
    watch.setHandler([&calls](bool) { ++calls; });
    watch.frameShown();
    // This key comes after the first frame, so inputBefore stays false and the second frameShown
    // calls nothing more.
    watch.noteEvent(eventIn(Events::key(true, 38, 0)));
    watch.frameShown();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watch.inputBefore());
}

TEST(X11FirstFrameWatch, AHandlerGivenAfterTheFirstFrameIsNeverCalled) {
    X11FirstFrameWatch watch(kInputOpcode);
    watch.frameShown();
    bool called = false;
    watch.setHandler([&called](bool) { called = true; });
    watch.frameShown();
    EXPECT_FALSE(called);
}

TEST(X11FirstFrameWatch, LetsGoOfItsHandlerAfterTheCall) {
    X11FirstFrameWatch watch(kInputOpcode);
    const auto held = std::make_shared<int>(0);
    watch.setHandler([held](bool) {});
    // One count is the test's and one the copy captured in the handler; after the call only the
    // test's remains.
    EXPECT_EQ(held.use_count(), 2);
    watch.frameShown();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(X11FirstFrameWatch, AFrameShownWithoutAHandlerStillEndsTheWatch) {
    X11FirstFrameWatch watch(kInputOpcode);
    watch.frameShown();
    // Without a handler the first frame still closes the watch, so this press is not counted.
    watch.noteEvent(eventIn(Events::button(true, 1, 5, 5)));
    EXPECT_FALSE(watch.inputBefore());
}
