/*
 * Checks delivery by the default notification center, which is reset before each test. An observer
 * registered with a null object hears a name from any sender, one registered with a sender hears
 * only that sender, and removal takes effect at once, even from inside a delivery.
 */
#include "foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class NSNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { NSNotificationCenter::resetDefaultCenter(); }
    NSNotificationCenter& center() { return NSNotificationCenter::defaultCenter(); }
    // These ints are used only for their addresses, which identify observers and senders.
    int observerA = 0, observerB = 0, sender1 = 0, sender2 = 0;
};

TEST_F(NSNotificationCenterTest, DeliversByNameAndSender) {
    std::vector<std::string> seen;
    center().addObserverSelectorNameObject(
        &observerA, [&](const NSNotification& n) { seen.push_back("A:" + n.name); },
        UIApplicationWillResignActiveNotification, nullptr);
    center().addObserverSelectorNameObject(
        &observerB, [&](const NSNotification& n) { seen.push_back("B:" + n.name); }, "other",
        &sender1);
    center().postNotificationNameObject(UIApplicationWillResignActiveNotification, &sender2);
    center().postNotificationNameObject("other", &sender2);
    // Only this post matches both B's name and B's sender; "other" from sender2 reached nobody.
    center().postNotificationNameObject("other", &sender1);
    EXPECT_EQ(seen, (std::vector<std::string>{"A:" + UIApplicationWillResignActiveNotification,
                                              "B:other"}));
}

TEST_F(NSNotificationCenterTest, RemovedObserversHearNothingEvenWhenRemovedDuringAPost) {
    int aCalls = 0, bCalls = 0;
    center().addObserverSelectorNameObject(
        &observerA,
        [&](const NSNotification&) {
            ++aCalls;
            // A removes B while the post to "n" is still going on. B, registered after A, must
            // then not be called.
            center().removeObserver(&observerB);
        },
        "n", nullptr);
    center().addObserverSelectorNameObject(
        &observerB, [&](const NSNotification&) { ++bCalls; }, "n", nullptr);
    center().postNotificationNameObject("n", nullptr);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    // Removing by observer, name and null object drops A's registration for "n", so the next post
    // reaches nobody.
    center().removeObserverNameObject(&observerA, "n", nullptr);
    center().postNotificationNameObject("n", nullptr);
    EXPECT_EQ(aCalls, 1);
}
