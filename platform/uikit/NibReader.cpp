/*
 * Parses a nib's property-list dictionary into a NibDescription and records every problem in the
 * caller's error list instead of stopping at the first. Reader walks the top-level "objects" and,
 * recursively, each object's subviews and constraints. It gives every object an index, keeps each
 * object's parent index, registers ids in one space shared with constraints, and queues each use
 * of an id as a Reference. Once the whole file has been read, checkReferences checks those uses,
 * so an id may be used before the object that defines it. read returns a description only if this
 * call added no error; readFile first loads the file and reports a missing or unreadable one
 * itself.
 */
#include "uikit/NibReader.h"

#include <map>

#include "foundation/PlistFile.h"
#include "uikit/UIControl.h"

namespace {

// The reserved id for the nib's owner: no object may register it, but connections and action
// targets may name it.
const std::string ownerId = "owner";

const std::map<std::string, NSLayoutAttribute>& attributeNames() {
    static const std::map<std::string, NSLayoutAttribute> names{
        {"left", NSLayoutAttributeLeft},       {"right", NSLayoutAttributeRight},
        {"top", NSLayoutAttributeTop},         {"bottom", NSLayoutAttributeBottom},
        {"leading", NSLayoutAttributeLeading}, {"trailing", NSLayoutAttributeTrailing},
        {"width", NSLayoutAttributeWidth},     {"height", NSLayoutAttributeHeight},
        {"centerX", NSLayoutAttributeCenterX}, {"centerY", NSLayoutAttributeCenterY},
    };
    return names;
}

const std::map<std::string, NSLayoutRelation>& relationNames() {
    static const std::map<std::string, NSLayoutRelation> names{
        {"equal", NSLayoutRelationEqual},
        {"lessThanOrEqual", NSLayoutRelationLessThanOrEqual},
        {"greaterThanOrEqual", NSLayoutRelationGreaterThanOrEqual},
    };
    return names;
}

// The names an action's "events" may use; readEvents also accepts a positive number as the raw
// event bits.
const std::map<std::string, unsigned>& eventNames() {
    static const std::map<std::string, unsigned> names{
        {"touchDown", UIControlEventTouchDown},
        {"touchDownRepeat", UIControlEventTouchDownRepeat},
        {"touchDragInside", UIControlEventTouchDragInside},
        {"touchDragOutside", UIControlEventTouchDragOutside},
        {"touchDragEnter", UIControlEventTouchDragEnter},
        {"touchDragExit", UIControlEventTouchDragExit},
        {"touchUpInside", UIControlEventTouchUpInside},
        {"touchUpOutside", UIControlEventTouchUpOutside},
        {"touchCancel", UIControlEventTouchCancel},
        {"valueChanged", UIControlEventValueChanged},
        {"allTouchEvents", UIControlEventAllTouchEvents},
        {"allEvents", UIControlEventAllEvents},
    };
    return names;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A reference from somewhere in the file to an object id, checked once all ids are known.
struct Reference {
    std::string id;
    std::string where;
    std::string role;
    // False for constraint items, which must name views of the nib and never the owner.
    bool ownerAllowed;
    // For constraint items: the index of the view that holds the constraint, which the
    // item must be or contain; -1 for other references.
    int holder = -1;
};

// One Reader serves one read. Its id table, parent list and queued references belong to that nib
// alone.
class Reader {
public:
    Reader(std::string nibName, std::vector<std::string>& errors)
        : nibName_(std::move(nibName)), errors_(errors) {}

    std::optional<NibDescription> read(const PlistValue::Dictionary& contents) {
        NibDescription description;
        description.name = nibName_;
        // The list may already hold errors from other loads, so only the errors added from here on
        // decide the result.
        const std::size_t errorsBefore = errors_.size();
        bool hasObjects = false;
        for (const auto& [key, value] : contents) {
            if (key == "comment") {
                continue;
            }
            if (key != "objects") {
                error("the file",
                      "unknown key " + quoted(key) + " at the top level (expected \"objects\")");
                continue;
            }
            // Set even when the value is malformed, so a bad "objects" gives one error rather than
            // also "no objects".
            hasObjects = true;
            const PlistValue::Array* objects = value.asArray();
            if (!objects || objects->empty()) {
                error("the file", "\"objects\" must be a non-empty array of objects");
                continue;
            }
            // Top-level objects get parent -1, which ends the parent walk in isInside.
            for (std::size_t i = 0; i < objects->size(); ++i) {
                readObject((*objects)[i], "objects[" + std::to_string(i) + "]", -1,
                           description.objects);
            }
        }
        if (!hasObjects) {
            error("the file", "no \"objects\" array");
        }
        // Runs after every object and constraint has registered its id, because a reference may
        // come earlier in the file than its target.
        checkReferences();
        if (errors_.size() != errorsBefore) {
            return std::nullopt;
        }
        return description;
    }

private:
    void error(const std::string& where, const std::string& problem) {
        // Each line names the nib, then the place, then the problem, for example nib "Panel":
        // object "ok" (UIButton): no "firstAttribute".
        errors_.push_back("nib " + quoted(nibName_) + ": " + where + ": " + problem);
    }

    std::optional<std::string> readString(const PlistValue& value, const std::string& where,
                                          const std::string& key) {
        // An empty string is refused like a value of the wrong type, so an empty id or class never
        // gets registered.
        if (const std::string* text = value.asString(); text && !text->empty()) {
            return *text;
        }
        error(where, quoted(key) + " must be a non-empty string");
        return std::nullopt;
    }

    std::optional<double> readNumber(const PlistValue& value, const std::string& where,
                                     const std::string& key) {
        if (const auto number = value.asReal()) {
            return number;
        }
        error(where, quoted(key) + " must be a number");
        return std::nullopt;
    }

    std::vector<std::string> readOutlets(const PlistValue& value, const std::string& where) {
        // Takes one name or a non-empty array of names; on error the list stays empty, so the
        // object gets no outlets.
        if (const std::string* outlet = value.asString(); outlet && !outlet->empty()) {
            return {*outlet};
        }
        if (auto outlets = value.asStringArray(); outlets && !outlets->empty()) {
            return *outlets;
        }
        error(where, "\"outlet\" must be an outlet name or an array of outlet names");
        return {};
    }

    // Registers an id; answers whether it is usable.
    void registerId(const std::string& id, const std::string& where, int index) {
        if (id == ownerId) {
            error(where, "the id \"owner\" is reserved for the nib's owner");
        } else if (!indexOfId_.emplace(id, index).second) {
            error(where, "the id " + quoted(id) + " is used by more than one object");
        }
    }

    void refer(const std::string& id, const std::string& where, const std::string& role,
               bool ownerAllowed, int holder = -1) {
        // Only queues the use; checkReferences judges it after the whole file is read.
        references_.push_back({id, where, role, ownerAllowed, holder});
    }

    void readObject(const PlistValue& value, const std::string& path, int parent,
                    std::vector<NibObjectDescription>& into) {
        const PlistValue::Dictionary* dictionary = value.asDictionary();
        if (!dictionary) {
            error(path, "an object must be a dictionary");
            return;
        }
        NibObjectDescription object;
        // Indexes follow reading order, so a parent always gets a smaller index than its subviews.
        // An entry that is not a dictionary returns earlier and takes no index.
        const int index = static_cast<int>(parents_.size());
        parents_.push_back(parent);
        // Messages start with the positional path. Once the id is read, later messages use it
        // instead, with the class appended, such as object "ok" (UIButton).
        std::string where = path;
        if (const auto found = dictionary->find("class"); found == dictionary->end()) {
            error(where, "no \"class\"");
        } else if (auto className = readString(found->second, where, "class")) {
            object.className = *className;
        }
        if (const auto found = dictionary->find("id"); found != dictionary->end()) {
            if (auto id = readString(found->second, where, "id")) {
                object.id = *id;
                where = "object " + quoted(*id);
            }
        }
        if (!object.className.empty()) {
            where += " (" + object.className + ")";
        }
        object.where = where;
        // Objects without an id are not registered, so nothing can connect to them or constrain
        // them.
        if (!object.id.empty()) {
            registerId(object.id, where, index);
        }

        for (const auto& [key, entry] : *dictionary) {
            if (key == "class" || key == "id" || key == "comment") {
                continue;
            }
            if (key == "outlet") {
                object.outlets = readOutlets(entry, where);
            } else if (key == "connections") {
                readConnections(entry, where, object);
            } else if (key == "actions") {
                readActions(entry, where, object);
            } else if (key == "subviews") {
                const PlistValue::Array* subviews = entry.asArray();
                if (!subviews) {
                    error(where, "\"subviews\" must be an array of objects");
                    continue;
                }
                for (std::size_t i = 0; i < subviews->size(); ++i) {
                    // Subviews get this object's index as their parent. Their paths extend the
                    // positional path, not the id-based name.
                    readObject((*subviews)[i], path + ".subviews[" + std::to_string(i) + "]", index,
                               object.subviews);
                }
            } else if (key == "constraints") {
                const PlistValue::Array* constraints = entry.asArray();
                if (!constraints) {
                    error(where, "\"constraints\" must be an array of constraints");
                    continue;
                }
                for (std::size_t i = 0; i < constraints->size(); ++i) {
                    // Each constraint is read with this object as its holder; its items must later
                    // turn out to be this view or one of its subviews.
                    readConstraint((*constraints)[i],
                                   path + ".constraints[" + std::to_string(i) + "]", index,
                                   object.constraints);
                }
            } else {
                // Any other key is kept, in order, as a property for instantiation to interpret;
                // the reader does not check these keys.
                object.properties.emplace_back(key, entry);
            }
        }
        into.push_back(std::move(object));
    }

    void readConnections(const PlistValue& value, const std::string& where,
                         NibObjectDescription& object) {
        const PlistValue::Dictionary* connections = value.asDictionary();
        if (!connections) {
            error(where, "\"connections\" must be a dictionary from keys to object ids");
            return;
        }
        for (const auto& [key, target] : *connections) {
            // Every value must be a non-empty id. The owner is allowed here, and a connection
            // whose value is bad is dropped after its error.
            if (auto id = readString(target, where, "connections." + key)) {
                refer(*id, where, "connection " + quoted(key), true);
                object.connections.emplace_back(key, *id);
            }
        }
    }

    std::optional<unsigned> readEvents(const PlistValue& value, const std::string& where) {
        auto one = [&](const PlistValue& event) -> std::optional<unsigned> {
            // A positive number is taken as raw event bits; a name is looked up in eventNames.
            if (const auto number = event.asInteger(); number && *number > 0) {
                return static_cast<unsigned>(*number);
            }
            if (const std::string* name = event.asString()) {
                if (const auto found = eventNames().find(*name); found != eventNames().end()) {
                    return found->second;
                }
                error(where, "unknown control event " + quoted(*name));
                return std::nullopt;
            }
            error(where, "a control event must be a name (\"touchUpInside\") or a number");
            return std::nullopt;
        };
        // An array ORs its events, so ["touchDown", "touchUpInside"] gives both flags. One bad
        // entry fails the whole array, and an empty array is refused.
        if (const PlistValue::Array* events = value.asArray()) {
            unsigned all = 0;
            for (const PlistValue& event : *events) {
                const auto bits = one(event);
                if (!bits) {
                    return std::nullopt;
                }
                all |= *bits;
            }
            if (all == 0) {
                error(where, "an action needs at least one event");
                return std::nullopt;
            }
            return all;
        }
        return one(value);
    }

    void readActions(const PlistValue& value, const std::string& where,
                     NibObjectDescription& object) {
        const PlistValue::Array* actions = value.asArray();
        if (!actions) {
            error(where, "\"actions\" must be an array of actions");
            return;
        }
        for (std::size_t i = 0; i < actions->size(); ++i) {
            // Messages for an action read, for example, object "ok" (UIButton), action 0.
            const std::string actionWhere = where + ", action " + std::to_string(i);
            const PlistValue::Dictionary* dictionary = (*actions)[i].asDictionary();
            if (!dictionary) {
                error(actionWhere, "an action must be a dictionary");
                continue;
            }
            NibActionDescription action;
            bool complete = true;
            // These record whether a key is present, while complete records whether every value
            // present was good. A missing key adds one error here, and a bad value has already
            // added its own.
            bool hasSelector = false;
            bool hasEvents = false;
            for (const auto& [key, entry] : *dictionary) {
                if (key == "selector") {
                    hasSelector = true;
                    const auto selector = readString(entry, actionWhere, key);
                    complete = complete && selector;
                    action.selector = selector.value_or("");
                } else if (key == "events") {
                    hasEvents = true;
                    const auto events = readEvents(entry, actionWhere);
                    complete = complete && events;
                    action.events = events.value_or(0);
                } else if (key == "target") {
                    const auto target = readString(entry, actionWhere, key);
                    complete = complete && target;
                    action.target = target.value_or(ownerId);
                } else if (key != "comment") {
                    error(actionWhere,
                          "unknown key " + quoted(key) + " (expected selector, events, target)");
                    complete = false;
                }
            }
            // An action without both keys is skipped after a single error, even when its other
            // values were fine.
            if (!hasSelector || !hasEvents) {
                error(actionWhere, "an action needs a \"selector\" and \"events\"");
                continue;
            }
            // A bad value or an unknown key drops the action, so its target is never checked and
            // no second error follows.
            if (complete) {
                refer(action.target, actionWhere, "action target", true);
                object.actions.push_back(std::move(action));
            }
        }
    }

    template <class Value>
    std::optional<Value> readName(const PlistValue& value,
                                  const std::map<std::string, Value>& names,
                                  const std::string& where, const std::string& key) {
        if (const std::string* name = value.asString()) {
            if (const auto found = names.find(*name); found != names.end()) {
                return found->second;
            }
            error(where, "unknown " + key + " " + quoted(*name));
            return std::nullopt;
        }
        error(where, quoted(key) + " must be a name");
        return std::nullopt;
    }

    void readConstraint(const PlistValue& value, const std::string& path, int holder,
                        std::vector<NibConstraintDescription>& into) {
        const PlistValue::Dictionary* dictionary = value.asDictionary();
        if (!dictionary) {
            error(path, "a constraint must be a dictionary");
            return;
        }
        NibConstraintDescription constraint;
        std::string where = path;
        if (const auto found = dictionary->find("id"); found != dictionary->end()) {
            if (auto id = readString(found->second, where, "id")) {
                constraint.id = *id;
                // The identifier defaults to the id; an "identifier" key in the same dictionary
                // replaces it.
                constraint.identifier = *id;
                where = "constraint " + quoted(*id);
                // Constraints and objects share one space of ids; a negative index marks
                // a constraint, which no constraint item may name.
                registerId(*id, where, -1);
            }
        }
        constraint.where = where;
        // Any problem in this constraint drops it along with its item references, so a broken
        // constraint never produces lookup errors as well.
        const std::size_t errorsBefore = errors_.size();
        bool hasFirstAttribute = false;
        bool hasSecondAttribute = false;
        for (const auto& [key, entry] : *dictionary) {
            if (key == "id" || key == "comment") {
            } else if (key == "outlet") {
                constraint.outlets = readOutlets(entry, where);
            } else if (key == "identifier") {
                constraint.identifier = readString(entry, where, key).value_or("");
            } else if (key == "firstItem") {
                constraint.firstItem = readString(entry, where, key).value_or("");
            } else if (key == "secondItem") {
                constraint.secondItem = readString(entry, where, key).value_or("");
            } else if (key == "firstAttribute") {
                hasFirstAttribute = true;
                // An unknown name stores NotAnAttribute, but the error already recorded keeps this
                // constraint out of the result.
                constraint.firstAttribute = readName(entry, attributeNames(), where, "attribute")
                                                .value_or(NSLayoutAttributeNotAnAttribute);
            } else if (key == "secondAttribute") {
                hasSecondAttribute = true;
                constraint.secondAttribute = readName(entry, attributeNames(), where, "attribute")
                                                 .value_or(NSLayoutAttributeNotAnAttribute);
            } else if (key == "relation") {
                constraint.relation = readName(entry, relationNames(), where, "relation")
                                          .value_or(NSLayoutRelationEqual);
            } else if (key == "multiplier") {
                constraint.multiplier = readNumber(entry, where, key).value_or(1);
            } else if (key == "constant") {
                constraint.constant = readNumber(entry, where, key).value_or(0);
            } else if (key == "active") {
                if (const auto active = entry.asBoolean()) {
                    constraint.active = *active;
                } else {
                    error(where, "\"active\" must be a boolean");
                }
            } else {
                error(where, "unknown key " + quoted(key) +
                                 " (expected firstItem, firstAttribute, relation, secondItem, "
                                 "secondAttribute, multiplier, constant, active, identifier, "
                                 "outlet, id)");
            }
        }
        if (!hasFirstAttribute) {
            error(where, "no \"firstAttribute\"");
        }
        // Both must be given or neither. A secondItem without a secondAttribute compares false
        // with true and so reports the error, as does the reverse.
        if (constraint.secondItem.empty() != !hasSecondAttribute) {
            error(where, "\"secondItem\" and \"secondAttribute\" go together");
        }
        if (errors_.size() != errorsBefore) {
            return;
        }
        // Only items that were named become references; each carries the holder so checkReferences
        // can test containment.
        if (!constraint.firstItem.empty()) {
            refer(constraint.firstItem, where, "firstItem", false, holder);
        }
        if (!constraint.secondItem.empty()) {
            refer(constraint.secondItem, where, "secondItem", false, holder);
        }
        into.push_back(std::move(constraint));
    }

    bool isInside(int index, int holder) const {
        // Walks up the parent chain from the item to the top. For example, if index 5 has parent 2
        // and 2 has parent 0, then 5 counts as inside holder 2 and holder 0, but not inside 3.
        for (; index >= 0; index = parents_[index]) {
            if (index == holder) {
                return true;
            }
        }
        return false;
    }

    void checkReferences() {
        for (const Reference& reference : references_) {
            // The owner has no index, so owner references are settled here: they are allowed
            // except as constraint items.
            if (reference.id == ownerId) {
                if (!reference.ownerAllowed) {
                    error(reference.where, reference.role +
                                               " cannot be the owner: constraints relate views "
                                               "of the nib");
                }
                continue;
            }
            const auto found = indexOfId_.find(reference.id);
            if (found == indexOfId_.end()) {
                error(reference.where, reference.role + " names " + quoted(reference.id) +
                                           ", but no object of the nib has that id");
                continue;
            }
            // A negative index means the id belongs to a constraint, which cannot be a
            // constraint's item.
            if (reference.holder >= 0 && found->second < 0) {
                error(reference.where, reference.role + " " + quoted(reference.id) +
                                           " names a constraint, not a view");
            } else if (reference.holder >= 0 && !isInside(found->second, reference.holder)) {
                error(reference.where,
                      reference.role + " " + quoted(reference.id) +
                          " is neither the view that holds the constraint nor one of its "
                          "subviews");
            }
        }
    }

    std::string nibName_;
    std::vector<std::string>& errors_;
    // Maps each id to its object's index, or to -1 for a constraint.
    std::map<std::string, int> indexOfId_;
    // parents_[i] is the index of the parent of object i, or -1 for a top-level object.
    std::vector<int> parents_;
    // Every use of an id, in reading order, so errors come out in the file's order.
    std::vector<Reference> references_;
};

}  // namespace

std::optional<NibDescription> NibReader::readFile(const std::string& path,
                                                  const std::string& nibName,
                                                  std::vector<std::string>& errors) {
    const PlistFileContents contents = PlistFile::readDictionary(path);
    // A missing or unreadable file adds a single error and stops there; only a loaded dictionary
    // is parsed.
    switch (contents.status) {
        case PlistFileContents::Status::Missing:
            errors.push_back("nib " + quoted(nibName) + ": no file at " + path);
            return std::nullopt;
        case PlistFileContents::Status::Unreadable:
            errors.push_back("nib " + quoted(nibName) + ": " + path +
                             " is not a readable property list: " + contents.reason);
            return std::nullopt;
        case PlistFileContents::Status::Loaded:
            break;
    }
    return readDictionary(contents.dictionary, nibName, errors);
}

std::optional<NibDescription> NibReader::readDictionary(const PlistValue::Dictionary& contents,
                                                        const std::string& nibName,
                                                        std::vector<std::string>& errors) {
    // A fresh Reader per call keeps ids and references from mixing between nibs that share an
    // error list.
    return Reader(nibName, errors).read(contents);
}
