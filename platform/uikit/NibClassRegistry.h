#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/NSObject.h"

// Makes the objects that stored view hierarchies name by class. The platform's own
// classes (UIView, UIControl, UIButton, UILabel, UIImageView) are always known; the
// keyboard registers its own classes, and any platform class written elsewhere, by name
// before the first nib that uses them is loaded:
//
//   NibClassRegistry::registerClass("QelCollectionViewCell",
//                                   [] { return std::make_shared<QelCollectionViewCell>(); });
//
// A factory may do more than construct: an object that needs a shared_ptr to itself
// while it is set up (to load a nib of its own with itself as owner) can be made and then
// set up inside the factory. Register from code that runs before loading, not from a
// static initialiser: the linker drops unreferenced objects of a static library, and
// their initialisers with them.
class NibClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<NSObject>()>;

    // Registering a name again replaces its factory; registering none removes the name.
    static void registerClass(const std::string& className, Factory factory);
    static bool isRegistered(const std::string& className);
    // A new object of the class, or none for an unknown class or a factory that made none.
    static std::shared_ptr<NSObject> makeObject(const std::string& className);
};
