#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/NibDescription.h"

class NSObject;
class UIControl;

// Turns a nib's description into objects, in this order: makes every object through
// NibClassRegistry, sets their properties, builds the view tree, adds the constraints to
// the views that hold them, checks the actions, connects the objects' own outlets and the
// owner's outlets and actions, and finally sends awakeFromNib to every object of the nib,
// in the file's order. Problems are collected, not stopped at, so that one load names all
// of them; the actions are checked before anything touches the owner, so that a nib with a
// missing class, property, reference or action leaves the owner as it was.
class NibInstantiator {
public:
    NibInstantiator(const NibDescription& description, std::shared_ptr<NSObject> owner);

    // The top-level objects, or none when something could not be made or connected; errors
    // then gets one line per problem, naming the nib, the object and the problem.
    std::optional<std::vector<std::shared_ptr<NSObject>>> instantiate(
        std::vector<std::string>& errors);

private:
    struct Made {
        const NibObjectDescription* description;
        std::shared_ptr<NSObject> object;
    };
    struct PendingAction {
        UIControl* control;
        std::weak_ptr<NSObject> target;
        std::function<void(NSObject*)> selector;
        unsigned events;
    };

    void make(const NibObjectDescription& description);
    void applyProperties();
    void buildTree();
    void addConstraints();
    std::vector<PendingAction> resolveActions();
    void connect(const std::vector<PendingAction>& actions);
    std::shared_ptr<NSObject> resolve(const std::string& id, const std::string& where,
                                      const std::string& role);
    void error(const std::string& where, const std::string& problem);

    const NibDescription& description_;
    std::shared_ptr<NSObject> owner_;
    std::vector<std::string>* errors_ = nullptr;
    std::vector<Made> made_;
    // The objects and constraints by id, and every constraint made, in the file's order.
    std::map<std::string, std::shared_ptr<NSObject>> ids_;
    std::vector<std::pair<const NibConstraintDescription*, std::shared_ptr<NSObject>>> constraints_;
};
