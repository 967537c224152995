/*
 * Checks DeferredAccessibilityBridge, which starts an inner bridge from a factory and forwards
 * updates to it. The factory is handed an action handler that queues each action on the main run
 * loop instead of calling straight through. The tests show three things: queued actions run in
 * order on the next run loop pass, start fails when the factory gives null, and queued actions are
 * dropped once the bridge is destroyed.
 */
#include "accessibility/DeferredAccessibilityBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"

namespace {

// A bridge that does an action as the bus's call would, at once, and keeps the trees given.
class CallingBridge final : public AccessibilityBridge {
public:
    explicit CallingBridge(ActionHandler actions) : actions_(std::move(actions)) {}
    void update(const AccessibleNode& root) override { shown.push_back(root.id); }
    // Calls the handler given at construction, which in these tests is the deferred one.
    void callAction(const std::string& id) { actions_(AccessibleRequest{.id = id}); }

    std::vector<std::string> shown;

private:
    ActionHandler actions_;
};

}  // namespace

class DeferredAccessibilityBridgeTest : public ::testing::Test {
protected:
    // Each test starts and ends with an empty main run loop, so queued actions cannot cross
    // between tests.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    void TearDown() override { NSRunLoop::resetMainRunLoop(); }
};

TEST_F(DeferredAccessibilityBridgeTest, RunsActionsOnTheRunLoopAfterTheCallInOrder) {
    std::vector<std::string> done;
    DeferredAccessibilityBridge bridge(
        [&done](const AccessibleRequest& request) { done.push_back(request.id); });
    CallingBridge* inner = nullptr;
    ASSERT_TRUE(bridge.start([&inner](AccessibilityBridge::ActionHandler deferred) {
        auto made = std::make_unique<CallingBridge>(std::move(deferred));
        // The pointer is kept so the test can call into the inner bridge after start has taken it.
        inner = made.get();
        return made;
    }));
    inner->callAction("a");
    inner->callAction("b");
    // Nothing runs during the calls themselves.
    EXPECT_TRUE(done.empty());
    // advance(0) runs what is already queued without moving time on, delivering both actions in
    // the order they were called.
    NSRunLoop::mainRunLoop().advance(0);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    bridge.update(AccessibleNode{.id = "application"});
    EXPECT_EQ(inner->shown, std::vector<std::string>{"application"});
}

TEST_F(DeferredAccessibilityBridgeTest, FailsWhenTheInnerBridgeCannotStart) {
    DeferredAccessibilityBridge bridge([](const AccessibleRequest&) {});
    EXPECT_FALSE(bridge.start([](AccessibilityBridge::ActionHandler) { return nullptr; }));
}

TEST_F(DeferredAccessibilityBridgeTest, DropsQueuedActionsWhenItGoes) {
    int done = 0;
    CallingBridge* inner = nullptr;
    {
        DeferredAccessibilityBridge bridge([&done](const AccessibleRequest&) { ++done; });
        ASSERT_TRUE(bridge.start([&inner](AccessibilityBridge::ActionHandler deferred) {
            auto made = std::make_unique<CallingBridge>(std::move(deferred));
            inner = made.get();
            return made;
        }));
        inner->callAction("a");
    }
    // Advancing after the bridge is destroyed must run nothing from it.
    NSRunLoop::mainRunLoop().advance(0);
    EXPECT_EQ(done, 0);
}
