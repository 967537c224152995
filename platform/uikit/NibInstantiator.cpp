/*
 * Turns a nib description into live objects in phases: make every object depth first, apply
 * properties, attach subviews, add constraints, look up action methods, then add targets,
 * connections and owner outlets, and call awakeFromNib last. made_ pairs descriptions with objects
 * in creation order, ids_ maps ids to objects and constraints, and constraints_ pairs constraint
 * descriptions with constraints. Messages go to the caller's list, and a checkpoint that finds new
 * ones ends the load with no objects.
 */
#include "uikit/NibInstantiator.h"

#include <cxxabi.h>

#include <any>
#include <cstdlib>
#include <typeinfo>

#include "foundation/NSObject.h"
#include "uikit/ConstraintLayoutEngine.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibClassRegistry.h"
#include "uikit/NibPropertyApplier.h"
#include "uikit/UIControl.h"
#include "uikit/UIView.h"

namespace {

const std::string ownerId = "owner";

// Gives the dynamic type's readable name, or the raw type name when demangling fails; free accepts
// a null result.
std::string className(const NSObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

NibInstantiator::NibInstantiator(const NibDescription& description, std::shared_ptr<NSObject> owner)
    : description_(description), owner_(std::move(owner)) {}

void NibInstantiator::error(const std::string& where, const std::string& problem) {
    errors_->push_back("nib " + quoted(description_.name) + ": " + where + ": " + problem);
}

std::optional<std::vector<std::shared_ptr<NSObject>>> NibInstantiator::instantiate(
    std::vector<std::string>& errors) {
    // Failure is judged by growth of the list since this call began, so messages already in it
    // don't fail this load.
    errors_ = &errors;
    const std::size_t errorsBefore = errors.size();
    auto failed = [&] { return errors.size() != errorsBefore; };

    // Creation is checked alone because later phases need every object. Properties, tree and
    // constraints then run together, so their problems are reported in one go.
    for (const NibObjectDescription& object : description_.objects) {
        make(object);
    }
    if (failed()) {
        return std::nullopt;
    }
    applyProperties();
    buildTree();
    addConstraints();
    if (failed()) {
        return std::nullopt;
    }
    // Every action method is looked up before any target is added, so a missing method leaves all
    // controls without the nib's actions.
    const std::vector<PendingAction> actions = resolveActions();
    if (failed()) {
        return std::nullopt;
    }
    connect(actions);
    if (failed()) {
        return std::nullopt;
    }

    // awakeFromNib runs only once everything is connected: objects in depth-first creation order
    // first, then constraints in the order they were added.
    for (const Made& made : made_) {
        made.object->awakeFromNib();
    }
    for (const auto& [description, constraint] : constraints_) {
        constraint->awakeFromNib();
    }
    // Matching the addresses of the top-level entries leaves subviews out and keeps the file's
    // order.
    std::vector<std::shared_ptr<NSObject>> topLevel;
    for (const NibObjectDescription& object : description_.objects) {
        for (const Made& made : made_) {
            if (made.description == &object) {
                topLevel.push_back(made.object);
            }
        }
    }
    return topLevel;
}

// An object that cannot be made is reported, but its subviews are still tried, so one load reports
// every unknown class.
void NibInstantiator::make(const NibObjectDescription& description) {
    std::shared_ptr<NSObject> object = NibClassRegistry::makeObject(description.className);
    if (!object) {
        error(description.where,
              NibClassRegistry::isRegistered(description.className)
                  ? "the factory of class " + quoted(description.className) + " made no object"
                  : "unknown class " + quoted(description.className) +
                        " (classes of the keyboard are registered with NibClassRegistry)");
    } else {
        made_.push_back({&description, object});
        if (!description.id.empty()) {
            ids_[description.id] = object;
        }
        if (auto* view = dynamic_cast<UIView*>(object.get()); view && !description.id.empty()) {
            // For example, id "ok" in nib "Keys" gives "Keys:ok", so layout messages point at the
            // nib entry.
            ConstraintLayoutEngine::setDebugName(*view, description_.name + ":" + description.id);
        }
    }
    for (const NibObjectDescription& subview : description.subviews) {
        make(subview);
    }
}

void NibInstantiator::applyProperties() {
    for (const Made& made : made_) {
        // Each problem the applier returns is reported at the object's place, and the remaining
        // keys are still applied.
        for (const auto& [key, value] : made.description->properties) {
            if (auto problem = NibPropertyApplier::apply(*made.object, key, value)) {
                error(made.description->where, *problem);
            }
        }
    }
}

void NibInstantiator::buildTree() {
    // Objects are made depth first, so each object's subviews follow it in made_.
    for (std::size_t i = 0; i < made_.size(); ++i) {
        const NibObjectDescription& parent = *made_[i].description;
        if (parent.subviews.empty()) {
            continue;
        }
        auto* view = dynamic_cast<UIView*>(made_[i].object.get());
        if (!view) {
            error(parent.where, "is not a view, so it cannot have subviews");
            continue;
        }
        // A made object is this parent's child when its description lies inside the parent's
        // subviews array; scanning made_ in order adds the children in file order.
        for (const Made& candidate : made_) {
            const NibObjectDescription* child = candidate.description;
            if (child < parent.subviews.data() ||
                child >= parent.subviews.data() + parent.subviews.size()) {
                continue;
            }
            auto subview = std::dynamic_pointer_cast<UIView>(candidate.object);
            if (!subview) {
                error(child->where, "is not a view, so it cannot be a subview");
                continue;
            }
            view->addSubview(subview);
        }
    }
}

void NibInstantiator::addConstraints() {
    for (const Made& made : made_) {
        const NibObjectDescription& holderDescription = *made.description;
        if (holderDescription.constraints.empty()) {
            continue;
        }
        auto* holder = dynamic_cast<UIView*>(made.object.get());
        if (!holder) {
            error(holderDescription.where, "is not a view, so it cannot hold constraints");
            continue;
        }
        for (const NibConstraintDescription& description : holderDescription.constraints) {
            // An empty id means no item and no message; an unknown id, or one that names a
            // non-view, is reported and gives null.
            auto item = [&](const std::string& id, const char* role) -> UIView* {
                if (id.empty()) {
                    return nullptr;
                }
                auto* view = dynamic_cast<UIView*>(ids_.count(id) ? ids_.at(id).get() : nullptr);
                if (!view) {
                    error(description.where,
                          std::string(role) + " " + quoted(id) + " is not a view");
                }
                return view;
            };
            UIView* first =
                description.firstItem.empty() ? holder : item(description.firstItem, "firstItem");
            UIView* second = item(description.secondItem, "secondItem");
            // A failed lookup skips only this constraint; its message already stops the load at
            // the next check.
            if (!first || (!description.secondItem.empty() && !second)) {
                continue;
            }
            auto constraint = NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    first, description.firstAttribute, description.relation, second,
                    description.secondAttribute, description.multiplier, description.constant);
            constraint->setIdentifier(description.identifier);
            constraint->setActive(description.active);
            holder->addConstraint(constraint);
            constraints_.emplace_back(&description, constraint);
            if (!description.id.empty()) {
                // Registering the constraint's id lets object connections name it.
                ids_[description.id] = constraint;
            }
        }
    }
}

std::shared_ptr<NSObject> NibInstantiator::resolve(const std::string& id, const std::string& where,
                                                   const std::string& role) {
    // The owner id never reaches ids_; a missing owner is reported here, while an unknown id
    // returns null without a message.
    if (id == ownerId) {
        if (!owner_) {
            error(where, role + " is the owner, but the nib was loaded without one");
        }
        return owner_;
    }
    const auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second;
}

std::vector<NibInstantiator::PendingAction> NibInstantiator::resolveActions() {
    std::vector<PendingAction> actions;
    for (const Made& made : made_) {
        const NibObjectDescription& description = *made.description;
        if (description.actions.empty()) {
            continue;
        }
        auto* control = dynamic_cast<UIControl*>(made.object.get());
        if (!control) {
            error(description.where, "is not a control, so it cannot send actions");
            continue;
        }
        for (const NibActionDescription& action : description.actions) {
            const std::string where = description.where + ", action " + quoted(action.selector);
            std::shared_ptr<NSObject> target = resolve(action.target, where, "the target");
            if (!target) {
                continue;
            }
            // The target must answer the selector by name; the message gives its class so the
            // missing method can be found.
            NSObject::Selector selector = target->methodForSelector(action.selector);
            if (!selector) {
                error(where, (action.target == ownerId ? "the owner (" : "the target (") +
                                 className(*target) + ") has no action " + quoted(action.selector));
                continue;
            }
            actions.push_back({control, target, std::move(selector), action.events});
        }
    }
    return actions;
}

void NibInstantiator::connect(const std::vector<PendingAction>& actions) {
    for (const PendingAction& action : actions) {
        action.control->addTargetActionForControlEvents(action.target, action.selector,
                                                        action.events);
    }
    for (const Made& made : made_) {
        const NibObjectDescription& description = *made.description;
        for (const auto& [key, id] : description.connections) {
            std::shared_ptr<NSObject> target =
                resolve(id, description.where, "connection " + quoted(key));
            // The target is passed as a std::any that holds a shared_ptr<NSObject>; a refused key
            // is reported with the target's class.
            if (target && !made.object->setValueForKey(std::any(target), key)) {
                error(description.where, "does not take the connection " + quoted(key) + " (to a " +
                                             className(*target) + ")");
            }
        }
    }
    // With no owner, each outlet is reported separately.
    auto connectOutlets = [&](const std::vector<std::string>& outlets,
                              const std::shared_ptr<NSObject>& object, const std::string& where) {
        for (const std::string& outlet : outlets) {
            if (!owner_) {
                error(where, "outlet " + quoted(outlet) + ": the nib was loaded without an owner");
            } else if (!owner_->setValueForKey(std::any(object), outlet)) {
                error(where, "the owner (" + className(*owner_) + ") has no outlet " +
                                 quoted(outlet) + " that takes a " + className(*object));
            }
        }
    };
    for (const Made& made : made_) {
        connectOutlets(made.description->outlets, made.object, made.description->where);
    }
    for (const auto& [description, constraint] : constraints_) {
        connectOutlets(description->outlets, constraint, description->where);
    }
}
