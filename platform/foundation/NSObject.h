#pragma once

#include <any>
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

  private:
    std::map<const void*, std::any> associatedObjects_;
};
