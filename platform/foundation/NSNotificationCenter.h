#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NSNotification {
    std::string name;
    const void* object = nullptr;  // the sender, if any
    std::any userInfo;
};

inline const std::string UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";

// Delivers named notifications to observers, in the order they were added. An observer
// is identified by an address of its own; it listens to a name from any sender or from
// one sender.
class NSNotificationCenter {
public:
    using Handler = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();
    // Tests start from a centre with no observers.
    static void resetDefaultCenter();

    // An empty name listens to every name; a null object listens to every sender.
    void addObserverSelectorNameObject(const void* observer, Handler handler,
                                       const std::string& name, const void* object);
    void removeObserver(const void* observer);
    void removeObserverNameObject(const void* observer, const std::string& name,
                                  const void* object);

    void postNotification(const NSNotification& notification);
    void postNotificationNameObject(const std::string& name, const void* object);
    // How many registrations there are now: one for each name (or every name) and sender that
    // an observer listens to. Observers that go must take theirs with them.
    std::size_t observerCount() const { return registrations_.size(); }

private:
    struct Registration {
        std::uint64_t id;
        const void* observer;
        std::string name;
        const void* object;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Registration> registrations_;
    std::uint64_t nextID_ = 1;
};
