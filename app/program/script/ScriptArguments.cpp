/*
 * Turns argument text into checked numbers, or throws a kBadLine ScriptFailure that names the
 * argument and quotes the text. Each reader parses with from_chars and then applies its own range:
 * seconds from 0 to kMostSeconds, index from 0, ordinal from 1. expectItem checks a section and
 * item against the grid's current counts.
 */
#include "program/script/ScriptArguments.h"

#include <charconv>
#include <cmath>

#include "foundation/ErrorText.h"
#include "program/script/ScriptFailure.h"
#include "uikit/UICollectionView.h"

namespace {

// A wait longer than a day is a mistake in the script rather than a test of the keyboard,
// and frames run all the while: a year's wait would look like a hang.
constexpr double kMostSeconds = 86'400;

// For name "SECONDS" the message reads "SECONDS must be a number of seconds from 0 to 86400, not",
// followed by the quoted text.
[[noreturn]] void fail(const std::string& text, const char* name, const char* what) {
    throw ScriptFailure(ScriptFailure::kBadLine, std::string(name) + " must be " + what + ", not " +
                                                     ErrorText::quoted(text));
}

template <class T>
bool parse(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12px" stops early and fails. Empty text, a leading space
    // or plus sign, and a value out of range for T fail as well.
    return error == std::errc() && last == end;
}

}  // namespace

double ScriptArguments::number(const std::string& text, const char* name) {
    double value = 0;
    // from_chars accepts text such as "inf" and "nan" for a double, so finiteness is checked
    // separately.
    if (!parse(text, value) || !std::isfinite(value)) {
        fail(text, name, "a number");
    }
    return value;
}

double ScriptArguments::seconds(const std::string& text, const char* name) {
    double value = 0;
    // The bounds are inclusive: 0 and 86400 pass, and 86400.5 fails.
    if (!parse(text, value) || !std::isfinite(value) || value < 0 || value > kMostSeconds) {
        fail(text, name, "a number of seconds from 0 to 86400");
    }
    return value;
}

long ScriptArguments::index(const std::string& text, const char* name) {
    long value = 0;
    if (!parse(text, value) || value < 0) {
        fail(text, name, "a whole number, zero or more");
    }
    return value;
}

long ScriptArguments::ordinal(const std::string& text, const char* name) {
    long value = 0;
    if (!parse(text, value) || value < 1) {
        fail(text, name, "a whole number, one or more");
    }
    return value;
}

void ScriptArguments::expectItem(UICollectionView& grid, long section, long item) {
    // The section is checked first, so numberOfItemsInSection is asked only about a section the
    // grid has.
    if (section >= grid.numberOfSections() || item >= grid.numberOfItemsInSection(section)) {
        throw ScriptFailure(ScriptFailure::kBadLine, "the grid has no item " +
                                                         std::to_string(item) + " in section " +
                                                         std::to_string(section));
    }
}
