#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSObject.h"
#include "foundation/PlistValue.h"
#include "uikit/NibDescription.h"

class NSBundle;

// A stored view hierarchy: the file NAME.nib in the bundle's resources (or one of their
// folders), read once and instantiated as often as wanted. docs/nib-format.md describes
// the file.
//
// Ownership follows the view tree: a view owns its subviews and the constraints it holds;
// the top-level objects are returned to the caller; outlets and connections receive
// std::shared_ptr<NSObject> values, which the receiver keeps as weak or strong as it likes.
// Actions hold their target weakly.
class UINib : public NSObject {
public:
    // None, with a logged message naming the file and the problem, when the bundle has no
    // such nib or the file is not a valid nib. A null bundle is the main bundle.
    static std::shared_ptr<UINib> nibWithNibNameBundle(const std::string& name,
                                                       const NSBundle* bundle);
    // A nib file by its path; the nib's name is the file's name without its extension.
    static std::shared_ptr<UINib> nibWithContentsOfFile(const std::string& path);

    explicit UINib(NibDescription description);

    // Makes the nib's objects, connects the owner's outlets and actions, sends every object
    // awakeFromNib, and gives the top-level objects in the file's order. When a class,
    // property, reference, outlet or action is unknown, every problem is logged (naming
    // the nib, the object and the problem) and the result is empty. The owner may be null
    // for a nib that connects nothing to it. No options are read yet.
    std::vector<std::shared_ptr<NSObject>> instantiateWithOwnerOptions(
        const std::shared_ptr<NSObject>& owner, const PlistValue::Dictionary& options) const;

    // The bundle's loadNibNamed:owner:options:: finds the nib and instantiates it; empty
    // (with a logged message) when the nib is missing or cannot be instantiated.
    static std::vector<std::shared_ptr<NSObject>> loadNibNamedOwnerOptions(
        const std::string& name, const std::shared_ptr<NSObject>& owner,
        const PlistValue::Dictionary& options, const NSBundle* bundle = nullptr);

    const std::string& name() const { return description_.name; }

    // For setValueForKey of an outlet's owner: the object that an outlet or connection
    // carries, as T, or none when the value is not an object of that class.
    template <class T>
    static std::shared_ptr<T> outletObject(const std::any& value) {
        const auto* object = std::any_cast<std::shared_ptr<NSObject>>(&value);
        return object ? std::dynamic_pointer_cast<T>(*object) : nullptr;
    }

private:
    NibDescription description_;
};
