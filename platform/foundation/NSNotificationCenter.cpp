/*
 * Keeps a lazily made default centre and a list of registrations in the order they were added,
 * each with an id from a counter that never repeats within one centre. Posting matches on name and
 * sender, and the later lookup by that id is what tells a registration removed mid-post from a new
 * one of the same observer.
 */
#include "foundation/NSNotificationCenter.h"

#include <algorithm>

namespace {
std::unique_ptr<NSNotificationCenter>& defaultCenterStorage() {
    static std::unique_ptr<NSNotificationCenter> center;
    return center;
}
}  // namespace

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    auto& center = defaultCenterStorage();
    if (!center) {
        center = std::make_unique<NSNotificationCenter>();
    }
    return *center;
}

void NSNotificationCenter::resetDefaultCenter() {
    // Replacing the centre drops every registration and starts the ids at one again.
    defaultCenterStorage() = std::make_unique<NSNotificationCenter>();
}

void NSNotificationCenter::addObserverSelectorNameObject(const void* observer, Handler handler,
                                                         const std::string& name,
                                                         const void* object) {
    // The handler sits in a shared_ptr so that a post's copy keeps it alive even when its
    // registration is removed while that post runs.
    registrations_.push_back(
        {nextID_++, observer, name, object, std::make_shared<Handler>(std::move(handler))});
}

void NSNotificationCenter::removeObserver(const void* observer) {
    std::erase_if(registrations_,
                  [observer](const Registration& r) { return r.observer == observer; });
}

void NSNotificationCenter::removeObserverNameObject(const void* observer, const std::string& name,
                                                    const void* object) {
    // An empty name or a null object here widens the removal to every name or every sender of that
    // observer.
    std::erase_if(registrations_, [&](const Registration& r) {
        return r.observer == observer && (name.empty() || r.name == name) &&
               (object == nullptr || r.object == object);
    });
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    // Handlers may add or remove observers; deliver to those registered when the post
    // began and still registered when their turn comes.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> matching;
    for (const Registration& r : registrations_) {
        if ((r.name.empty() || r.name == notification.name) &&
            (r.object == nullptr || r.object == notification.object)) {
            matching.emplace_back(r.id, r.handler);
        }
    }
    for (const auto& [id, handler] : matching) {
        const bool registered =
            std::any_of(registrations_.begin(), registrations_.end(),
                        [id = id](const Registration& r) { return r.id == id; });
        if (registered) {
            (*handler)(notification);
        }
    }
}

void NSNotificationCenter::postNotificationNameObject(const std::string& name, const void* object) {
    postNotification({name, object, {}});
}
