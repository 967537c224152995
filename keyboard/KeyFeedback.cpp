/*
 * Pure geometry for key feedback, with no views involved: the tapped key's grown rectangle and the
 * star target.
 */
#include "keyboard/KeyFeedback.h"

#include <cmath>

CGRect KeyFeedback::grownKeyRect(CGRect rest) {
    const CGFloat w = rest.size.width, h = rest.size.height;
    // Moving the origin back by 0.3 of each side keeps the centre: a 50-wide key at x 100 becomes
    // x 85, width 80.
    return CGRectMake(rest.origin.x - 0.6 * w * 0.5, rest.origin.y - 0.6 * h * 0.5, 1.6 * w,
                      1.6 * h);
}

CGRect KeyFeedback::starTargetRect(CGRect rest, CGRect star) {
    // Whole points, halved and quartered as whole numbers.
    const long w = static_cast<long>(rest.size.width);
    const long h = static_cast<long>(rest.size.height);
    // Integer division floors the half and the quarter: a 50-point side gives a 25-point target
    // set 12 back from the star's centre.
    return CGRectMake(
        std::trunc(star.origin.x + star.size.width * 0.5 - static_cast<double>(w / 4)),
        std::trunc(star.origin.y + star.size.height * 0.5 - static_cast<double>(h / 4)),
        static_cast<double>(w / 2), static_cast<double>(h / 2));
}
