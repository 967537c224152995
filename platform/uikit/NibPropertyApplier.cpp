/*
 * Converts the values that a nib gives for properties from PlistValue into the platform's types
 * and hands them to the typed setters of buttons, controls, labels, image views and views. Each
 * setter table maps a key to a closure built by property or perState, which pairs one to-converter
 * with a member function or lambda. A converter returns either the value or a short problem
 * phrase. apply prefixes that phrase with the key, so a bad alpha reads "property \"alpha\"
 * expects a number". The tables are function-local statics, built on the first lookup and shared
 * by every later call.
 */
#include "uikit/NibPropertyApplier.h"

#include <algorithm>
#include <any>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

#include "foundation/Localization.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace {

using Problem = std::optional<std::string>;

// A value converted from the nib, or the reason it could not be.
template <class T>
struct Converted {
    // Set only when the conversion worked, so callers test this and not the problem text.
    std::optional<T> value;
    // A phrase written to follow the property name, such as "expects a boolean"; left empty on
    // success.
    std::string problem;
};

// Builds the failing result, so each converter can return its reason in one line.
template <class T>
Converted<T> fail(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

// Takes whatever asReal accepts; any other form yields the problem instead of a default.
Converted<double> toNumber(const PlistValue& value) {
    if (const auto number = value.asReal()) {
        return {number, {}};
    }
    return fail<double>("expects a number");
}

Converted<bool> toBool(const PlistValue& value) {
    if (const auto flag = value.asBoolean()) {
        return {flag, {}};
    }
    return fail<bool>("expects a boolean");
}

// The integer is narrowed to long before it reaches setters such as setTag and setNumberOfLines.
Converted<long> toInteger(const PlistValue& value) {
    if (const auto number = value.asInteger()) {
        return {static_cast<long>(*number), {}};
    }
    return fail<long>("expects an integer");
}

Converted<std::string> toString(const PlistValue& value) {
    if (const std::string* text = value.asString()) {
        return {*text, {}};
    }
    return fail<std::string>("expects a string");
}

// What a person reads (a label's text, a button's titles) is stored in English and shown in
// the person's language; the message extraction reads the same two properties.
Converted<std::string> toLocalizedString(const PlistValue& value) {
    // A value that is not a string passes through with its problem untouched; only a converted
    // string is looked up with tr.
    Converted<std::string> converted = toString(value);
    if (converted.value) {
        converted.value = tr(converted.value->c_str());
    }
    return converted;
}

// Needs exactly four numbers. For example, [10, 20, 100, 44] gives a frame at (10, 20) of size 100
// by 44, while [10, 20, -1, 44] fails because of the negative width.
Converted<CGRect> toRect(const PlistValue& value) {
    const PlistValue::Array* parts = value.asArray();
    if (parts && parts->size() == 4) {
        double numbers[4];
        bool allNumbers = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto number = (*parts)[i].asReal();
            // The loop reads all four entries before deciding, so one flag records whether any of
            // them was not a number.
            allNumbers = allNumbers && number;
            numbers[i] = number.value_or(0);
        }
        if (allNumbers && numbers[2] >= 0 && numbers[3] >= 0) {
            return {CGRectMake(numbers[0], numbers[1], numbers[2], numbers[3]), {}};
        }
    }
    return fail<CGRect>("expects [x, y, width, height] with a size of at least zero");
}

Converted<UIColorPtr> colorFromHex(const std::string& text) {
    // Drops the leading '#', which toColor has already checked before calling this.
    const std::string digits = text.substr(1);
    char* end = nullptr;
    const unsigned long packed = std::strtoul(digits.c_str(), &end, 16);
    // The length check and the end pointer together reject wrong lengths and any character that is
    // not a hex digit.
    if ((digits.size() != 6 && digits.size() != 8) || *end != '\0') {
        return fail<UIColorPtr>("expects a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    // Six digits get an opaque alpha appended. For example, "#FF8000" parses to 0xFF8000 and
    // becomes 0xFF8000FF, giving red 1, green 128/255, blue 0 and alpha 1.
    const unsigned long rgba = digits.size() == 6 ? (packed << 8) | 0xff : packed;
    auto component = [rgba](int shift) {
        return static_cast<CGFloat>((rgba >> shift) & 0xff) / 255;
    };
    return {UIColor::colorWithRedGreenBlueAlpha(component(24), component(16), component(8),
                                                component(0)),
            {}};
}

Converted<UIColorPtr> toColor(const PlistValue& value) {
    // Built once. Each entry calls the UIColor factory anew on every lookup rather than storing a
    // colour.
    static const std::map<std::string, std::function<UIColorPtr()>> named{
        {"blackColor", UIColor::blackColor},
        {"whiteColor", UIColor::whiteColor},
        {"clearColor", UIColor::clearColor},
        {"darkGrayColor", UIColor::darkGrayColor},
        {"lightGrayColor", UIColor::lightGrayColor},
        {"grayColor", UIColor::grayColor},
        {"redColor", UIColor::redColor},
    };
    if (const std::string* text = value.asString()) {
        // Strings are tried as hex first, then as a name from the table; any other string is an
        // error naming it.
        if (!text->empty() && text->front() == '#') {
            return colorFromHex(*text);
        }
        if (const auto found = named.find(*text); found != named.end()) {
            return {found->second(), {}};
        }
        return fail<UIColorPtr>("has an unknown colour name \"" + *text + "\"");
    }
    if (const PlistValue::Array* parts = value.asArray();
        parts && (parts->size() == 3 || parts->size() == 4)) {
        // Alpha defaults to 1, so a three-component array is opaque; every given component must
        // lie in 0 to 1.
        CGFloat components[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const auto number = (*parts)[i].asReal();
            if (!number || *number < 0 || *number > 1) {
                return fail<UIColorPtr>("expects colour components from 0 to 1");
            }
            components[i] = *number;
        }
        return {UIColor::colorWithRedGreenBlueAlpha(components[0], components[1], components[2],
                                                    components[3]),
                {}};
    }
    return fail<UIColorPtr>(
        "expects a colour: [red, green, blue] or [red, green, blue, alpha] from 0 to 1, "
        "\"#RRGGBB\", \"#RRGGBBAA\" or a name such as \"darkGrayColor\"");
}

Converted<std::shared_ptr<UIFont>> toFont(const PlistValue& value) {
    const PlistValue::Dictionary* font = value.asDictionary();
    const auto size = [&]() -> std::optional<double> {
        if (!font || !font->contains("size")) {
            return std::nullopt;
        }
        return font->at("size").asReal();
    }();
    // Defaults to false, so an absent "bold" means the regular system font. A "bold" that is not a
    // boolean makes this empty and fails the check below.
    std::optional<bool> bold = false;
    if (font && font->contains("bold")) {
        bold = font->at("bold").asBoolean();
    }
    // Any key other than size and bold fails, so a misspelled key is reported rather than ignored.
    const bool onlyKnownKeys =
        font && std::all_of(font->begin(), font->end(), [](const auto& entry) {
            return entry.first == "size" || entry.first == "bold";
        });
    // For example, {"size": 17, "bold": true} gives the bold system font at 17 points, whereas
    // {"size": 0} or a missing size fails.
    if (!size || *size <= 0 || !bold || !onlyKnownKeys) {
        return fail<std::shared_ptr<UIFont>>(
            "expects a font: a dictionary with \"size\" (points) and optionally \"bold\"");
    }
    return {*bold ? UIFont::boldSystemFontOfSize(*size) : UIFont::systemFontOfSize(*size), {}};
}

// An image by name, or a dictionary with the name and "template" to draw it in the tint.
Converted<UIImagePtr> toImage(const PlistValue& value) {
    std::string name;
    bool asTemplate = false;
    if (const std::string* text = value.asString()) {
        name = *text;
    } else if (const PlistValue::Dictionary* image = value.asDictionary()) {
        const auto found = image->find("name");
        const auto templateFlag = image->find("template");
        // A dictionary must hold a string "name" and may add only a boolean "template"; any third
        // key, or a second key that is not such a template, is rejected.
        if (found == image->end() || !found->second.asString() || image->size() > 2 ||
            (image->size() == 2 &&
             (templateFlag == image->end() || !templateFlag->second.asBoolean()))) {
            return fail<UIImagePtr>(
                "expects an image: a name, or a dictionary with \"name\" and \"template\"");
        }
        name = *found->second.asString();
        asTemplate = templateFlag != image->end() && *templateFlag->second.asBoolean();
    } else {
        return fail<UIImagePtr>("expects an image name");
    }
    UIImagePtr image = UIImage::imageNamed(name);
    // An image that imageNamed cannot find is an error, so a misspelled resource name fails the
    // load instead of leaving the image empty.
    if (!image) {
        return fail<UIImagePtr>("names the image \"" + name +
                                "\", which is not among the resources");
    }
    if (asTemplate) {
        // The template form replaces the image with a copy rendered in the view's tint.
        image = image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    }
    return {image, {}};
}

Converted<unsigned> toState(const std::string& key) {
    static const std::map<std::string, unsigned> names{
        {"normal", UIControlStateNormal},
        {"highlighted", UIControlStateHighlighted},
        {"disabled", UIControlStateDisabled},
        {"selected", UIControlStateSelected},
    };
    // Names joined with '|' are ORed together. For example, "selected|highlighted" gives
    // UIControlStateSelected | UIControlStateHighlighted, and any unknown part fails the whole
    // key.
    unsigned state = 0;
    std::istringstream parts(key);
    std::string part;
    while (std::getline(parts, part, '|')) {
        const auto found = names.find(part);
        if (found == names.end()) {
            return fail<unsigned>("has an unknown control state \"" + part +
                                  "\" (states: normal, highlighted, disabled, selected, "
                                  "combined with |)");
        }
        state |= found->second;
    }
    return {state, {}};
}

// Applies a dictionary from control states to values, converting each value.
template <class T>
Problem applyPerState(const PlistValue& value, Converted<T> (*convert)(const PlistValue&),
                      const std::function<void(T, unsigned)>& set) {
    const PlistValue::Dictionary* perState = value.asDictionary();
    if (!perState) {
        return "expects a dictionary from control states (\"normal\", \"selected|highlighted\") "
               "to values";
    }
    // Stops at the first bad state or value, so states set earlier in the same dictionary keep
    // their new values.
    for (const auto& [stateName, entry] : *perState) {
        const Converted<unsigned> state = toState(stateName);
        if (!state.value) {
            return state.problem;
        }
        Converted<T> converted = convert(entry);
        if (!converted.value) {
            return "for state \"" + stateName + "\" " + converted.problem;
        }
        set(std::move(*converted.value), *state.value);
    }
    return std::nullopt;
}

Converted<unsigned> toAutoresizingMask(const PlistValue& value) {
    static const std::map<std::string, unsigned> names{
        {"flexibleLeftMargin", UIViewAutoresizingFlexibleLeftMargin},
        {"flexibleWidth", UIViewAutoresizingFlexibleWidth},
        {"flexibleRightMargin", UIViewAutoresizingFlexibleRightMargin},
        {"flexibleTopMargin", UIViewAutoresizingFlexibleTopMargin},
        {"flexibleHeight", UIViewAutoresizingFlexibleHeight},
        {"flexibleBottomMargin", UIViewAutoresizingFlexibleBottomMargin},
    };
    // An integer from 0 to 63 is taken as the mask bits directly; otherwise an array of names is
    // ORed, so ["flexibleWidth", "flexibleHeight"] sets both flags.
    if (const auto number = value.asInteger(); number && *number >= 0 && *number < 64) {
        return {static_cast<unsigned>(*number), {}};
    }
    if (const auto list = value.asStringArray()) {
        unsigned mask = 0;
        for (const std::string& name : *list) {
            const auto found = names.find(name);
            if (found == names.end()) {
                return fail<unsigned>("has an unknown autoresizing flag \"" + name + "\"");
            }
            mask |= found->second;
        }
        return {mask, {}};
    }
    return fail<unsigned>(
        "expects a mask from 0 to 63 or an array of names such as \"flexibleWidth\"");
}

Converted<NSTextAlignment> toAlignment(const PlistValue& value) {
    static const std::map<std::string, NSTextAlignment> names{
        {"left", NSTextAlignmentLeft},       {"center", NSTextAlignmentCenter},
        {"right", NSTextAlignmentRight},     {"justified", NSTextAlignmentJustified},
        {"natural", NSTextAlignmentNatural},
    };
    // Names are tried first; an integer from zero up to the value of Natural is then taken as the
    // enumerator itself.
    if (const std::string* name = value.asString()) {
        if (const auto found = names.find(*name); found != names.end()) {
            return {found->second, {}};
        }
    }
    if (const auto number = value.asInteger();
        number && *number >= 0 && *number <= static_cast<long>(NSTextAlignment::Natural)) {
        return {static_cast<NSTextAlignment>(*number), {}};
    }
    return fail<NSTextAlignment>("expects an alignment: left, center, right, justified or natural");
}

template <class Object>
using Setter = std::function<Problem(Object&, const PlistValue&)>;
template <class Object>
using Setters = std::map<std::string, Setter<Object>>;
template <class T>
using Converter = Converted<T> (*)(const PlistValue&);

// A property: the value converted, and when that works handed to the setter (a member
// function of the class, or a function of the object and the value).
template <class Object, class T, class Apply>
Setter<Object> property(Converter<T> convert, Apply apply) {
    // std::invoke lets apply be a member function pointer or a lambda taking the object. The
    // setter runs only after a successful conversion, so a bad value leaves the property as it
    // was.
    return [convert, apply](Object& object, const PlistValue& value) -> Problem {
        Converted<T> converted = convert(value);
        if (!converted.value) {
            return converted.problem;
        }
        std::invoke(apply, object, std::move(*converted.value));
        return std::nullopt;
    };
}

// A property per control state: a dictionary from states to values, each converted and
// handed to the setter with its state.
template <class Object, class T, class Apply>
Setter<Object> perState(Converter<T> convert, Apply apply) {
    return [convert, apply](Object& object, const PlistValue& value) -> Problem {
        // The object is captured by reference; this is sound because applyPerState calls back only
        // while the setter is running.
        return applyPerState<T>(value, convert, [&](T converted, unsigned state) {
            std::invoke(apply, object, std::move(converted), state);
        });
    };
}

const Setters<UIView>& viewSetters() {
    using V = UIView;
    // cornerRadius is reached through the view's layer rather than a setter of the view.
    static const Setters<V> setters{
        {"frame", property<V>(toRect, &V::setFrame)},
        {"backgroundColor", property<V>(toColor, &V::setBackgroundColor)},
        {"tintColor", property<V>(toColor, &V::setTintColor)},
        {"alpha", property<V>(toNumber, &V::setAlpha)},
        {"hidden", property<V>(toBool, &V::setHidden)},
        {"opaque", property<V>(toBool, &V::setOpaque)},
        {"tag", property<V>(toInteger, &V::setTag)},
        {"clipsToBounds", property<V>(toBool, &V::setClipsToBounds)},
        {"cornerRadius",
         property<V>(toNumber,
                     [](V& view, double radius) { view.layer().setCornerRadius(radius); })},
        {"userInteractionEnabled", property<V>(toBool, &V::setUserInteractionEnabled)},
        {"autoresizingMask", property<V>(toAutoresizingMask, &V::setAutoresizingMask)},
        {"autoresizesSubviews", property<V>(toBool, &V::setAutoresizesSubviews)},
        {"translatesAutoresizingMaskIntoConstraints",
         property<V>(toBool, &V::setTranslatesAutoresizingMaskIntoConstraints)},
    };
    return setters;
}

const Setters<UILabel>& labelSetters() {
    using L = UILabel;
    static const Setters<L> setters{
        {"text", property<L>(toLocalizedString, &L::setText)},
        {"font", property<L>(toFont, &L::setFont)},
        {"textColor", property<L>(toColor, &L::setTextColor)},
        {"textAlignment", property<L>(toAlignment, &L::setTextAlignment)},
        {"numberOfLines", property<L>(toInteger, &L::setNumberOfLines)},
    };
    return setters;
}

const Setters<UIControl>& controlSetters() {
    using C = UIControl;
    static const Setters<C> setters{
        {"enabled", property<C>(toBool, &C::setEnabled)},
        {"selected", property<C>(toBool, &C::setSelected)},
        {"highlighted", property<C>(toBool, &C::setHighlighted)},
    };
    return setters;
}

const Setters<UIButton>& buttonSetters() {
    using B = UIButton;
    static const Setters<B> setters{
        {"images", perState<B>(toImage, &B::setImageForState)},
        {"backgroundImages", perState<B>(toImage, &B::setBackgroundImageForState)},
        {"titles", perState<B>(toLocalizedString, &B::setTitleForState)},
        {"titleColors", perState<B>(toColor, &B::setTitleColorForState)},
        {"titleFont", property<B>(toFont, &B::setTitleFont)},
    };
    return setters;
}

const Setters<UIImageView>& imageViewSetters() {
    using I = UIImageView;
    static const Setters<I> setters{
        {"image", property<I>(toImage, &I::setImage)},
        {"highlightedImage", property<I>(toImage, &I::setHighlightedImage)},
    };
    return setters;
}

// Looks the key up among the setters of the class, if the object is of that class.
template <class Object>
std::optional<Problem> trySetters(NSObject& object, const Setters<Object>& setters,
                                  const std::string& key, const PlistValue& value) {
    // None for an object of another class or a key absent from this table lets apply go on to the
    // next table. A result holding none means the setter worked; a result holding text carries its
    // problem.
    auto* typed = dynamic_cast<Object*>(&object);
    if (!typed) {
        return std::nullopt;
    }
    const auto found = setters.find(key);
    if (found == setters.end()) {
        return std::nullopt;
    }
    return found->second(*typed, value);
}

}  // namespace

std::optional<std::string> NibPropertyApplier::apply(NSObject& object, const std::string& key,
                                                     const PlistValue& value) {
    // The most derived classes first, so that a subclass's property wins over a base's.
    using Lookup = std::function<std::optional<Problem>()>;
    // A button is also a control and a view, so its keys are looked up in the button, control and
    // view tables in that order; the first table that knows the key decides.
    const Lookup lookups[] = {
        [&] { return trySetters(object, buttonSetters(), key, value); },
        [&] { return trySetters(object, controlSetters(), key, value); },
        [&] { return trySetters(object, labelSetters(), key, value); },
        [&] { return trySetters(object, imageViewSetters(), key, value); },
        [&] { return trySetters(object, viewSetters(), key, value); },
    };
    for (const Lookup& lookup : lookups) {
        if (const std::optional<Problem> handled = lookup()) {
            // A handled key ends the search whether it worked or not, so a bad value for a known
            // key never falls through to setValueForKey.
            return *handled ? "property \"" + key + "\" " + **handled : Problem();
        }
    }
    // Keys unknown to every table go to the object itself, wrapped as std::any holding the
    // PlistValue; a false answer means the class does not take the key.
    if (object.setValueForKey(std::any(value), key)) {
        return std::nullopt;
    }
    return "unknown property \"" + key + "\": the class has no such property";
}
