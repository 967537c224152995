#pragma once

#include <optional>
#include <string>

#include "foundation/PlistValue.h"

class NSObject;

// Sets the properties that a nib gives an object. The platform's own properties (a
// view's frame, colours, tag and flags; a label's text and font; a button's per-state
// images, titles and title colours; an image view's image; a control's states) are set
// through their setters. Any other key goes to the object's setValueForKey with the
// PlistValue itself, so that a class of the keyboard can take values from its nib.
// docs/nib-format.md lists the keys and the forms of their values.
class NibPropertyApplier {
public:
    // None when the property was set, else the problem (a value of the wrong form, an
    // image that does not exist, a key that the object does not take).
    static std::optional<std::string> apply(NSObject& object, const std::string& key,
                                            const PlistValue& value);
};
