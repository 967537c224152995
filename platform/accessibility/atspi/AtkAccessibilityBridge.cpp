/*
 * Mirrors the program's node tree as AtkObjects, one per id, in objects_, and publishes the root
 * through the file-scope currentRoot, which ATK's utility class reads. Construction fills the
 * tree, join starts the AT-SPI adaptor and announces the windows that already exist, and update
 * diffs each new tree against shown_. Teardown announces each window as destroyed, cleans up the
 * adaptor if it was joined, and then retires every object before releasing it.
 */
#include "atspi/AtkAccessibilityBridge.h"

#include <atk-bridge.h>

#include <algorithm>
#include <utility>

#include "atspi/AtkAccessibleObject.h"

namespace {

// The root that ATK's utility class answers; one bridge runs at a time.
AtkObject* currentRoot = nullptr;

AtkObject* utilRoot() {
    return currentRoot;
}
const gchar* utilToolkitName() {
    return "Glyphboard";
}
const gchar* utilToolkitVersion() {
    return "1";
}

// ATK asks its utility class for the application's root; a toolkit of its own fills the
// class in.
void installUtility() {
    // The static local fills ATK's utility class once per process; a later bridge reuses it,
    // because the installed functions read currentRoot each time they are called.
    static const bool installed = [] {
        auto* utility = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
        utility->get_root = utilRoot;
        utility->get_toolkit_name = utilToolkitName;
        utility->get_toolkit_version = utilToolkitVersion;
        return true;
    }();
    (void)installed;
}

}  // namespace

bool AtkAccessibilityBridge::isRunning() {
    return currentRoot != nullptr;
}

AtkAccessibilityBridge::AtkAccessibilityBridge(const AccessibleNode& root, ActionHandler actions)
    : actions_(std::move(actions)) {
    installUtility();
    // objects_ is empty here, so update mirrors the whole tree and the root's object is guaranteed
    // to exist for the at() that follows.
    update(root);
    root_ = objects_.at(root.id);
    currentRoot = root_;
}

AtkAccessibilityBridge::~AtkAccessibilityBridge() {
    // Only a bridge whose join succeeded announces the destruction of its windows and cleans up
    // the adaptor.
    if (joined_) {
        forEachWindow([](AtkObject* window) {
            AtkAccessibleObject::announceWindow(window,
                                                AtkAccessibleObject::WindowEvent::Destroyed);
        });
        atk_bridge_adaptor_cleanup();
    }
    // Cleared before the objects go, so the utility class answers no root while they are being
    // torn down.
    currentRoot = nullptr;
    // Every object is retired, which marks it defunct and empties its children, before any object
    // is released, so no remaining object still lists a released child.
    for (auto& [id, object] : objects_) {
        AtkAccessibleObject::retire(object);
    }
    for (auto& [id, object] : objects_) {
        g_object_unref(object);
    }
}

bool AtkAccessibilityBridge::join(std::string& whyNot) {
    // A non-zero result means failure; joined_ stays false, so the destructor skips the adaptor
    // cleanup.
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        whyNot = "the AT-SPI adaptor could not reach the accessibility bus";
        return false;
    }
    joined_ = true;
    // The adaptor listens from now on: the windows made before are told as a toolkit tells a
    // window that opens, and the active one as activated.
    forEachWindow([](AtkObject* window) {
        AtkAccessibleObject::announceWindow(window, AtkAccessibleObject::WindowEvent::Created);
        AtkStateSet* states = atk_object_ref_state_set(window);
        const bool active = atk_state_set_contains_state(states, ATK_STATE_ACTIVE) != FALSE;
        g_object_unref(states);
        if (active) {
            AtkAccessibleObject::announceWindow(window,
                                                AtkAccessibleObject::WindowEvent::Activated);
        }
    });
    return true;
}

void AtkAccessibilityBridge::forEachWindow(const std::function<void(AtkObject*)>& work) const {
    // The child count is read again on each pass, and a null root yields no windows.
    for (gint index = 0; root_ != nullptr && index < atk_object_get_n_accessible_children(root_);
         ++index) {
        AtkObject* child = atk_object_ref_accessible_child(root_, index);
        work(child);
        g_object_unref(child);
    }
}

void AtkAccessibilityBridge::update(const AccessibleNode& root) {
    // The check on objects_ makes the first call mirror the tree even when the root equals the
    // default-constructed shown_.
    if (root == shown_ && !objects_.empty()) {
        return;
    }
    std::vector<std::string> seen;
    mirror(root, seen);
    // Sorting lets each held object be checked with a binary search; an id seen twice simply
    // appears twice.
    std::sort(seen.begin(), seen.end());
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (std::binary_search(seen.begin(), seen.end(), it->first)) {
            ++it;
            continue;
        }
        // An object whose id is gone from the new tree is retired, released and erased; erase
        // returns the next iterator, so the loop does not skip an entry.
        AtkAccessibleObject::retire(it->second);
        g_object_unref(it->second);
        it = objects_.erase(it);
    }
    shown_ = root;
}

AtkObject* AtkAccessibilityBridge::mirror(const AccessibleNode& node,
                                          std::vector<std::string>& seen) {
    seen.push_back(node.id);
    AtkObject* object = nullptr;
    // An existing id keeps its AtkObject, so the bus sees the same object across updates; two
    // nodes that share an id both map to that one object.
    if (const auto found = objects_.find(node.id); found != objects_.end()) {
        object = found->second;
        AtkAccessibleObject::update(object, node);
    } else {
        // The object's action forwards to actions_ through this, and keeps doing so until retire
        // clears it.
        object = AtkAccessibleObject::create(
            node, [this](const AccessibleRequest& request) { actions_(request); });
        objects_.emplace(node.id, object);
    }
    std::vector<AtkObject*> children;
    children.reserve(node.children.size());
    for (const AccessibleNode& child : node.children) {
        children.push_back(mirror(child, seen));
    }
    // Children are assigned only after they have been mirrored, so every child already exists and
    // is up to date.
    AtkAccessibleObject::setChildren(object, children);
    return object;
}
