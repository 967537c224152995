#pragma once

// Where lines of text sit across their box. A scoped type, so that no number passes for
// one unchecked; the platform's constant names stand for its values.
enum class NSTextAlignment : long {
    Left = 0,
    Center = 1,
    Right = 2,
    Justified = 3,
    Natural = 4,
};

inline constexpr NSTextAlignment NSTextAlignmentLeft = NSTextAlignment::Left;
inline constexpr NSTextAlignment NSTextAlignmentCenter = NSTextAlignment::Center;
inline constexpr NSTextAlignment NSTextAlignmentRight = NSTextAlignment::Right;
inline constexpr NSTextAlignment NSTextAlignmentJustified = NSTextAlignment::Justified;
inline constexpr NSTextAlignment NSTextAlignmentNatural = NSTextAlignment::Natural;
