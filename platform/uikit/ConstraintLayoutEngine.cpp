/*
 * Lays out the direct subviews of one view from equality constraints and logs the constraints it
 * cannot use. Each pass builds a Solver that seeds the view and its autoresizing subviews with
 * fixed frames and gathers the active constraints relating the view's children. It then evaluates
 * every constraint with one known side, and when that stalls, gives views with one known part
 * their intrinsic size. An axis is settled once two of its four parts are known, and settled views
 * get frames through the view setters. Each distinct problem message is logged once per view
 * across passes.
 */
#include "uikit/ConstraintLayoutEngine.h"

#include <cxxabi.h>

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "foundation/NSLog.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIView.h"

namespace {

// Keys of the associated objects this file attaches to views.
const char debugNameKey = 0;
const char reportedProblemsKey = 0;

// Values closer than this are the same: they come from sums of a few fractions.
constexpr double tolerance = 1e-6;

// Axis and Part values index ViewState::axes and AxisValues::parts, so their order must match
// those arrays.
enum Axis { AxisX = 0, AxisY = 1 };
enum Part { PartMin = 0, PartMax = 1, PartSize = 2, PartCenter = 3 };

struct Slot {
    Axis axis;
    Part part;
};

// Leading and trailing are treated as left and right, so no right-to-left mirroring happens here.
// NotAnAttribute, and any value outside the switch, give no slot, which callers use to reject a
// constraint.
std::optional<Slot> slotOf(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttributeLeft:
        case NSLayoutAttributeLeading:
            return Slot{AxisX, PartMin};
        case NSLayoutAttributeRight:
        case NSLayoutAttributeTrailing:
            return Slot{AxisX, PartMax};
        case NSLayoutAttributeWidth:
            return Slot{AxisX, PartSize};
        case NSLayoutAttributeCenterX:
            return Slot{AxisX, PartCenter};
        case NSLayoutAttributeTop:
            return Slot{AxisY, PartMin};
        case NSLayoutAttributeBottom:
            return Slot{AxisY, PartMax};
        case NSLayoutAttributeHeight:
            return Slot{AxisY, PartSize};
        case NSLayoutAttributeCenterY:
            return Slot{AxisY, PartCenter};
        case NSLayoutAttributeNotAnAttribute:
            break;
    }
    return std::nullopt;
}

// One axis of one view: its minimum and maximum edge, size and centre, of which any two
// determine the others.
struct AxisValues {
    // Indexed by Part: minimum, maximum, size, centre; empty while unknown.
    std::array<std::optional<double>, 4> parts;

    int knownCount() const {
        return static_cast<int>(std::count_if(parts.begin(), parts.end(),
                                              [](const auto& part) { return part.has_value(); }));
    }
    bool isResolved() const { return knownCount() == 4; }

    void setFixed(double min, double size) { parts = {min, min + size, size, min + size / 2}; }

    // Fills in the other two parts once two are known.
    void derive() {
        // Every known pair is turned into min and size, from which max and centre follow below;
        // min and size need nothing first. Example: max 30 and centre 20 give size 2·(30−20)=20,
        // then min 10. With fewer than two parts known, nothing changes.
        auto& [min, max, size, center] = parts;
        if (min && size) {
        } else if (min && max) {
            size = *max - *min;
        } else if (min && center) {
            size = 2 * (*center - *min);
        } else if (max && size) {
            min = *max - *size;
        } else if (max && center) {
            size = 2 * (*max - *center);
            min = *max - *size;
        } else if (size && center) {
            min = *center - *size / 2;
        } else {
            return;
        }
        max = *min + *size;
        center = *min + *size / 2;
    }
};

// fixed marks the root and the autoresizing subviews seeded from their frames. failed marks a view
// that met a contradiction or a negative size: later conflicts on it stay silent, and place()
// leaves its frame alone.
struct ViewState {
    UIView* view = nullptr;
    bool fixed = false;
    bool failed = false;
    std::array<AxisValues, 2> axes;
};

std::string formatNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

class Solver {
public:
    explicit Solver(UIView& view) : view_(view) {}

    void run() {
        collectViews();
        collectConstraints();
        // With no constrained subview and no usable constraint there is nothing to solve, but
        // problems found while collecting are still reported.
        if (placed_.empty() && pending_.empty()) {
            report();
            return;
        }
        solve();
        place();
        report();
    }

private:
    void collectViews() {
        // Subviews' frames are in the view's bounds coordinates, so its axes start at the bounds
        // origin rather than at its frame.
        ViewState& root = states_[&view_];
        root.view = &view_;
        root.fixed = true;
        const CGRect bounds = view_.bounds();
        root.axes[AxisX].setFixed(bounds.origin.x, bounds.size.width);
        root.axes[AxisY].setFixed(bounds.origin.y, bounds.size.height);
        for (const auto& subview : view_.subviews()) {
            ViewState& state = states_[subview.get()];
            state.view = subview.get();
            // Such a subview keeps its current frame and serves only as a known anchor for
            // constraints on others.
            if (subview->translatesAutoresizingMaskIntoConstraints()) {
                state.fixed = true;
                const CGRect frame = subview->frame();
                state.axes[AxisX].setFixed(frame.origin.x, frame.size.width);
                state.axes[AxisY].setFixed(frame.origin.y, frame.size.height);
            } else {
                placed_.push_back(subview.get());
            }
        }
    }

    // Only the view and its direct subviews are local; constraints reaching grandchildren or views
    // elsewhere are not laid out here.
    bool isChild(const UIView* item) const { return item && item->superview() == &view_; }
    bool isLocal(const UIView* item) const { return item == &view_ || isChild(item); }

    void consider(const std::shared_ptr<NSLayoutConstraint>& constraint, bool heldHere) {
        const NSLayoutConstraint* c = constraint.get();
        // A constraint listed by several holders is evaluated and reported only once.
        if (!c->isActive() || !seen_.insert(c).second) {
            return;
        }
        UIView* first = c->firstItem();
        UIView* second = c->secondItem();
        // A constraint whose view is gone relates nothing any more.
        const bool secondGone = !second && c->secondAttribute() != NSLayoutAttributeNotAnAttribute;
        if (!first || secondGone) {
            return;
        }
        // Every item must be local and at least one a child, so a constraint on the fixed view
        // alone is left out.
        const bool relevant =
            isLocal(first) && (!second || isLocal(second)) && (isChild(first) || isChild(second));
        if (!relevant) {
            // The view is the only one that would ever evaluate a constraint it holds
            // between views that are neither siblings nor a view and its superview.
            const bool evaluable = !second || second->superview() == first->superview() ||
                                   second->superview() == first || first->superview() == second;
            // A view that has left the holding view's tree leaves its constraints
            // without effect; that is no mistake of the layout.
            auto inside = [this](const UIView* item) {
                return !item || item == &view_ || item->isDescendantOfView(&view_);
            };
            // Only the holding view reports this, and only while both items are in its tree. The
            // same constraint met through a subview or an ancestor is skipped quietly.
            if (heldHere && !evaluable && inside(first) && inside(second)) {
                problem(c->description() +
                        " relates views that are neither siblings nor a view and its "
                        "superview; it is ignored");
            }
            return;
        }
        if (c->relation() != NSLayoutRelationEqual) {
            problem(c->description() + " is an inequality; only equal relations are laid out");
            return;
        }
        if (!slotOf(c->firstAttribute()) || (second && !slotOf(c->secondAttribute()))) {
            problem(c->description() + " has no attribute to lay out; it is ignored");
            return;
        }
        pending_.push_back(c);
    }

    void collectConstraints() {
        // A constraint between the children may be held by the view, by a child or by any
        // ancestor, so all three are searched.
        for (const auto& constraint : view_.constraints()) {
            consider(constraint, true);
        }
        for (const auto& subview : view_.subviews()) {
            for (const auto& constraint : subview->constraints()) {
                consider(constraint, false);
            }
        }
        for (UIView* ancestor = view_.superview(); ancestor; ancestor = ancestor->superview()) {
            for (const auto& constraint : ancestor->constraints()) {
                consider(constraint, false);
            }
        }
    }

    // Empty when the view is not in this pass, the attribute has no slot, or the part is still
    // unknown.
    std::optional<double> valueOf(UIView* view, NSLayoutAttribute attribute) {
        const auto found = states_.find(view);
        const auto slot = slotOf(attribute);
        if (found == states_.end() || !slot) {
            return std::nullopt;
        }
        return found->second.axes[slot->axis].parts[slot->part];
    }

    void assign(UIView* view, NSLayoutAttribute attribute, double value,
                const NSLayoutConstraint& constraint) {
        ViewState& state = states_[view];
        const Slot slot = *slotOf(attribute);
        AxisValues& axis = state.axes[slot.axis];
        std::optional<double>& part = axis.parts[slot.part];
        // A part already set by a frame or an earlier constraint is only checked. A value within
        // tolerance agrees, and a view that already failed reports nothing more.
        if (part) {
            if (std::abs(*part - value) <= tolerance || state.failed) {
                return;
            }
            state.failed = true;
            if (state.fixed && view != &view_) {
                problem(describe(view) +
                        " translates its autoresizing mask into constraints, so it keeps its "
                        "frame, but " +
                        constraint.description() + " asks for its " +
                        NSLayoutAttributeName(attribute) + " to be " + formatNumber(value));
            } else {
                problem(describe(view) + " cannot satisfy " + constraint.description() + ": its " +
                        NSLayoutAttributeName(attribute) + " is already " + formatNumber(*part) +
                        ", the constraint asks for " + formatNumber(value) +
                        "; the view keeps its frame");
            }
            return;
        }
        part = value;
        // Two known parts is the moment to derive. After that all four are known, and later
        // assignments on this axis only check.
        if (axis.knownCount() == 2) {
            axis.derive();
            checkSize(state, slot.axis, &constraint);
        }
    }

    void checkSize(ViewState& state, Axis axis, const NSLayoutConstraint* constraint) {
        const double size = *state.axes[axis].parts[PartSize];
        // A negative size within tolerance is accepted as rounding.
        if (size < -tolerance && !state.failed) {
            state.failed = true;
            problem(describe(state.view) + " would get a negative " +
                    (axis == AxisX ? "width" : "height") + " (" + formatNumber(size) + ")" +
                    (constraint ? " from " + constraint->description() : std::string()) +
                    "; the view keeps its frame");
        }
    }

    // Evaluates one constraint if one of its sides is known; answers whether it did.
    bool evaluate(const NSLayoutConstraint& c) {
        UIView* first = c.firstItem();
        UIView* second = c.secondItem();
        // Without a second item the constant is the value itself, and the multiplier is not
        // applied.
        if (!second) {
            assign(first, c.firstAttribute(), c.constant(), c);
            return true;
        }
        // Forward: first = multiplier × second + constant. Example: a width of 0.5 × the
        // superview's 200 plus 10 gives 110.
        if (const auto right = valueOf(second, c.secondAttribute())) {
            assign(first, c.firstAttribute(), c.multiplier() * *right + c.constant(), c);
            return true;
        }
        const auto left = valueOf(first, c.firstAttribute());
        // Backward, when only the first side is known. A zero multiplier ties the first side to
        // the constant alone, so the second cannot be solved from it.
        if (left && c.multiplier() != 0) {
            assign(second, c.secondAttribute(), (*left - c.constant()) / c.multiplier(), c);
            return true;
        }
        return false;
    }

    // A view with one edge or its centre known and an intrinsic size takes that size.
    bool applyIntrinsicSizes() {
        bool applied = false;
        for (UIView* view : placed_) {
            ViewState& state = states_[view];
            const CGSize intrinsic = view->intrinsicContentSize();
            const double sizes[2] = {intrinsic.width, intrinsic.height};
            for (Axis axis : {AxisX, AxisY}) {
                AxisValues& values = state.axes[axis];
                // Only an axis with exactly one edge or its centre known qualifies; a negative
                // intrinsic dimension is skipped.
                if (values.knownCount() != 1 || values.parts[PartSize] || sizes[axis] < 0) {
                    continue;
                }
                values.parts[PartSize] = sizes[axis];
                values.derive();
                checkSize(state, axis, nullptr);
                applied = true;
            }
        }
        return applied;
    }

    void solve() {
        // Each round removes every constraint it could evaluate, including conflicting ones, and
        // tries intrinsic sizes only when nothing was evaluated. Every step removes a constraint
        // or fills an axis, so the loop ends.
        std::vector<const NSLayoutConstraint*> waiting = pending_;
        while (true) {
            const std::size_t before = waiting.size();
            std::erase_if(waiting, [this](const NSLayoutConstraint* c) { return evaluate(*c); });
            if (waiting.size() == before && !applyIntrinsicSizes()) {
                break;
            }
        }
    }

    void place() {
        for (UIView* view : placed_) {
            ViewState& state = states_[view];
            const AxisValues& x = state.axes[AxisX];
            const AxisValues& y = state.axes[AxisY];
            // A failed view was already reported, so it is skipped without a second message.
            if (state.failed) {
                continue;
            }
            if (!x.isResolved() || !y.isResolved()) {
                std::string open = !x.isResolved() && !y.isResolved() ? "horizontal and vertical"
                                   : !x.isResolved()                  ? "horizontal"
                                                                      : "vertical";
                problem(describe(view) + " has too few constraints to place it (" + open +
                        " position or size open); the view keeps its frame");
                continue;
            }
            // These parts are in the root's bounds coordinates, which are the subviews' frame
            // coordinates.
            const CGRect frame = CGRectMake(*x.parts[PartMin], *y.parts[PartMin],
                                            *x.parts[PartSize], *y.parts[PartSize]);
            setFrame(*view, frame);
        }
    }

    // Frames go through the view's setters so that an open animation block sees them.
    // A transformed view is placed by its centre and size, as the transform applies
    // around the centre and a frame would describe the transformed shape instead.
    static void setFrame(UIView& view, CGRect frame) {
        if (CGAffineTransformIsIdentity(view.transform())) {
            if (view.frame() != frame) {
                view.setFrame(frame);
            }
            return;
        }
        // Centre and bounds size do not depend on the transform, so setting them places the
        // untransformed rectangle.
        const CGPoint center{frame.origin.x + frame.size.width / 2,
                             frame.origin.y + frame.size.height / 2};
        if (view.center() != center) {
            view.setCenter(center);
        }
        if (view.bounds().size != frame.size) {
            view.setBounds({view.bounds().origin, frame.size});
        }
    }

    std::string describe(const UIView* view) const {
        return ConstraintLayoutEngine::describeView(view);
    }

    void problem(std::string message) { problems_.push_back(std::move(message)); }

    void report() {
        if (problems_.empty()) {
            return;
        }
        std::set<std::string> reported;
        // Messages already logged for this view are stored on it, so a problem that persists
        // across passes is logged once; the set only grows.
        if (const std::any* stored = view_.associatedObject(&reportedProblemsKey)) {
            reported = std::any_cast<std::set<std::string>>(*stored);
        }
        bool added = false;
        for (const std::string& message : problems_) {
            if (reported.insert(message).second) {
                added = true;
                NSLog("Layout of %@: %@", {describe(&view_), message});
            }
        }
        if (added) {
            view_.setAssociatedObject(&reportedProblemsKey, std::move(reported));
        }
    }

    UIView& view_;
    std::map<UIView*, ViewState> states_;
    std::vector<UIView*> placed_;
    std::set<const NSLayoutConstraint*> seen_;
    std::vector<const NSLayoutConstraint*> pending_;
    std::vector<std::string> problems_;
};

std::string className(const UIView& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, freed below. When it fails, status is nonzero and
    // the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

}  // namespace

// Each call builds a fresh Solver, so only the reported-problem set carries over between passes.
void ConstraintLayoutEngine::layoutSubviewsOfView(UIView& view) {
    Solver(view).run();
}

// A debug name wins over a tag, and a tag over the position among siblings. A view with none of
// these and no superview is named by its class alone.
std::string ConstraintLayoutEngine::describeView(const UIView* view) {
    if (!view) {
        return "(no view)";
    }
    std::string text = className(*view);
    if (const std::any* name = view->associatedObject(&debugNameKey)) {
        return text + " \"" + std::any_cast<std::string>(*name) + "\"";
    }
    if (view->tag() != 0) {
        return text + " tag " + std::to_string(view->tag());
    }
    // The place among the superview's subviews names an untagged view stably, so that
    // the same problem reads the same on every pass.
    if (const UIView* superview = view->superview()) {
        const auto& siblings = superview->subviews();
        const auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [view](const auto& sibling) { return sibling.get() == view; });
        // Example: an untagged third subview of a view tagged 5 reads as its class, "#2 in", then
        // the superview's class and "tag 5".
        return text + " #" + std::to_string(found - siblings.begin()) + " in " +
               describeView(superview);
    }
    return text;
}

// describeView prefers this name to any tag or position.
void ConstraintLayoutEngine::setDebugName(UIView& view, std::string name) {
    view.setAssociatedObject(&debugNameKey, std::move(name));
}
