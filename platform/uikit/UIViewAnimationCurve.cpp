/*
 * Turns linear progress into eased progress, and blends two values of the same alternative. An
 * eased curve is solved as a cubic Bézier with endpoints 0 and 1: the code finds the t whose x
 * equals the progress, then returns that t's y. Transforms are split into translation, scale,
 * rotation and shear, blended component by component and rebuilt. Colours blend per channel, with
 * an absent colour standing in as clear.
 */
#include "uikit/UIViewAnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace {

struct Bezier {
    double x1, y1, x2, y2;

    static double coordinate(double t, double p1, double p2) {
        // B(t) for control points 0, p1, p2, 1.
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    }
    // The derivative of coordinate with respect to t, used as the divisor of each Newton step.
    static double slope(double t, double p1, double p2) {
        const double u = 1 - t;
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
    }

    double solve(double x) const {
        // Newton's method on x(t) = x, with bisection as a safety net.
        double t = x;
        for (int i = 0; i < 8; ++i) {
            const double error = coordinate(t, x1, x2) - x;
            const double d = slope(t, x1, x2);
            // Once x is within tolerance, the y at the same t is the eased value.
            if (std::abs(error) < 1e-9) {
                return coordinate(t, y1, y2);
            }
            // A flat slope would make the step blow up, so the search falls back to bisection.
            if (std::abs(d) < 1e-9) {
                break;
            }
            t -= error / d;
        }
        // Bisection keeps low and high on either side of the t whose x equals the target. This
        // works because x(t) rises from 0 to 1 when both control x values lie in 0 to 1.
        double low = 0, high = 1;
        t = x;
        for (int i = 0; i < 60; ++i) {
            const double value = coordinate(t, x1, x2);
            if (std::abs(value - x) < 1e-12) {
                break;
            }
            (value < x ? low : high) = t;
            t = (low + high) / 2;
        }
        return coordinate(t, y1, y2);
    }
};

double mix(double a, double b, double f) {
    return a + (b - a) * f;
}

struct Decomposed {
    double tx, ty, scaleX, scaleY, angle, shear;
};

Decomposed decompose(const CGAffineTransform& t) {
    // scaleX is the length of the first column. When that length is zero no angle can be read, so
    // only the translation and the second column's length survive.
    const double scaleX = std::hypot(t.a, t.b);
    if (scaleX == 0) {
        return {t.tx, t.ty, 0, std::hypot(t.c, t.d), 0, 0};
    }
    const double angle = std::atan2(t.b, t.a);
    // Shear is the second column projected onto the first, divided by scaleX. scaleY is the
    // determinant over scaleX, so a flipped transform gets a negative scaleY; the identity gives
    // both scales 1, angle 0 and shear 0.
    const double shear = (t.a * t.c + t.b * t.d) / scaleX;
    const double scaleY = (t.a * t.d - t.b * t.c) / scaleX;
    return {t.tx, t.ty, scaleX, scaleY, angle, shear};
}

CGAffineTransform recompose(const Decomposed& d) {
    const double cosine = std::cos(d.angle);
    const double sine = std::sin(d.angle);
    // Rotation times a shear-and-scale matrix, the inverse of decompose: identity components give
    // a = 1, d = 1 and 0 elsewhere.
    return {d.scaleX * cosine,
            d.scaleX * sine,
            d.shear * cosine - d.scaleY * sine,
            d.shear * sine + d.scaleY * cosine,
            d.tx,
            d.ty};
}

}  // namespace

double UIViewAnimationCurve::apply(Kind kind, double progress) {
    // Clamped so the solver's target never leaves 0 to 1.
    progress = std::clamp(progress, 0.0, 1.0);
    switch (kind) {
        case EaseInOut:
            return Bezier{0.42, 0, 0.58, 1}.solve(progress);
        case EaseIn:
            return Bezier{0.42, 0, 1, 1}.solve(progress);
        case EaseOut:
            return Bezier{0, 0, 0.58, 1}.solve(progress);
        case Linear:
            break;
    }
    return progress;
}

UIViewAnimatableValue UIViewAnimationCurve::interpolate(const UIViewAnimatableValue& from,
                                                        const UIViewAnimatableValue& to, double f) {
    // Values of different kinds cannot be blended, so the target shows at once.
    if (from.index() != to.index()) {
        return to;
    }
    if (const auto* a = std::get_if<CGPoint>(&from)) {
        const auto& b = std::get<CGPoint>(to);
        return CGPoint{mix(a->x, b.x, f), mix(a->y, b.y, f)};
    }
    if (const auto* a = std::get_if<CGRect>(&from)) {
        const auto& b = std::get<CGRect>(to);
        return CGRectMake(mix(a->origin.x, b.origin.x, f), mix(a->origin.y, b.origin.y, f),
                          mix(a->size.width, b.size.width, f),
                          mix(a->size.height, b.size.height, f));
    }
    // Plain numbers blend linearly: 0.2 to 1 at fraction 0.5 gives 0.6.
    if (const auto* a = std::get_if<CGFloat>(&from)) {
        return mix(*a, std::get<CGFloat>(to), f);
    }
    if (const auto* a = std::get_if<CGAffineTransform>(&from)) {
        const Decomposed x = decompose(*a);
        const Decomposed y = decompose(std::get<CGAffineTransform>(to));
        // Angles blend as atan2 reads them, between -π and π, without wrapping.
        return recompose({mix(x.tx, y.tx, f), mix(x.ty, y.ty, f), mix(x.scaleX, y.scaleX, f),
                          mix(x.scaleY, y.scaleY, f), mix(x.angle, y.angle, f),
                          mix(x.shear, y.shear, f)});
    }
    const UIColorPtr& a = std::get<UIColorPtr>(from);
    const UIColorPtr& b = std::get<UIColorPtr>(to);
    // An absent colour animates as clear.
    const UIColor clear(0, 0, 0, 0);
    const UIColor& ca = a ? *a : clear;
    const UIColor& cb = b ? *b : clear;
    return std::make_shared<UIColor>(mix(ca.red(), cb.red(), f), mix(ca.green(), cb.green(), f),
                                     mix(ca.blue(), cb.blue(), f), mix(ca.alpha(), cb.alpha(), f));
}
