#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/PlistValue.h"
#include "uikit/NSLayoutConstraint.h"

// What a nib file says, checked for shape and references by NibReader and turned into
// objects by NibInstantiator. Object references are ids; "owner" is the nib's owner.
// Every part keeps where it stands in the file ("object \"ok\"", "objects[0].subviews[2]")
// so that messages can point at it.

struct NibConstraintDescription {
    std::string id;
    std::string where;
    std::vector<std::string> outlets;
    std::string identifier;
    // Empty: the view that holds the constraint.
    std::string firstItem;
    NSLayoutAttribute firstAttribute = NSLayoutAttributeNotAnAttribute;
    NSLayoutRelation relation = NSLayoutRelationEqual;
    // Empty: no second item (a constant size).
    std::string secondItem;
    NSLayoutAttribute secondAttribute = NSLayoutAttributeNotAnAttribute;
    double multiplier = 1;
    double constant = 0;
    bool active = true;
};

struct NibActionDescription {
    std::string selector;
    unsigned events = 0;
    std::string target = "owner";
};

struct NibObjectDescription {
    std::string id;
    std::string where;
    std::string className;
    // The owner's outlets that receive this object.
    std::vector<std::string> outlets;
    // This object's own outlets: key and the id of the object it receives.
    std::vector<std::pair<std::string, std::string>> connections;
    std::vector<NibActionDescription> actions;
    // Every other key of the object, in the file's (alphabetical) order.
    std::vector<std::pair<std::string, PlistValue>> properties;
    std::vector<NibObjectDescription> subviews;
    std::vector<NibConstraintDescription> constraints;
};

struct NibDescription {
    std::string name;
    std::vector<NibObjectDescription> objects;
};
