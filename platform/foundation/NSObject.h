#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Root of the platform's reference-counted objects. Objects live in std::shared_ptr;
// code that must not keep an object alive (delegates, closures that may outlive their
// owner) holds a std::weak_ptr obtained from weakSelf().
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelfAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

    // Associated objects: values that other modules attach to an object under a key of
    // their own, as the platform runtime allows for categories. The key is the address
    // of a variable that the attaching module owns.
    void setAssociatedObject(const void* key, std::any value);
    const std::any* associatedObject(const void* key) const;

    // Lookup by name, for what stored view hierarchies connect: an outlet is set with
    // setValueForKey (answering whether the key is known), and an action is found with
    // methodForSelector ("historyKeyPressed:"), which gives none for an unknown name.
    using Selector = std::function<void(NSObject* sender)>;
    virtual bool setValueForKey(const std::any& value, const std::string& key);
    virtual Selector methodForSelector(const std::string& name);

    // A class's actions by selector name, one row each, for its methodForSelector.
    template <class Owner>
    struct ActionRow {
        const char* selector;
        void (Owner::*action)(NSObject* sender);
    };
    // The action of the row named name, bound to the owner, or none. The owner outlives
    // the selector: whoever calls it holds the owner weakly and checks it first.
    template <class Owner, std::size_t N>
    static Selector selectorFromTable(Owner* owner, const ActionRow<Owner> (&rows)[N],
                                      const std::string& name) {
        for (const auto& row : rows) {
            if (name == row.selector) {
                return [owner, action = row.action](NSObject* sender) { (owner->*action)(sender); };
            }
        }
        return nullptr;
    }
    // Called on every object of a stored view hierarchy once all of it is connected.
    virtual void awakeFromNib() {}

private:
    std::map<const void*, std::any> associatedObjects_;
};
