#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The translations of what the program shows and prints to a person, from the message
// catalogues of the domain "glyphboard" (FOLDER/LANGUAGE/LC_MESSAGES/glyphboard.mo). Until
// a program starts it, every text is its English original: the tests, the tools and the
// benchmarks speak English whatever the environment says.
class Localization {
public:
    static constexpr const char* kDomain = "glyphboard";

    // Reads the catalogues in FOLDER for the person's languages, most preferred first (the
    // names that LANGUAGE, LC_ALL, LC_MESSAGES or LANG give). The C library's own locale of
    // that name need not be installed: the messages are chosen by the language's name alone
    // and come out in UTF-8. Call it first in main, before any other thread starts, since
    // it may set LANGUAGE in the environment.
    static void start(const std::string& folder, const std::vector<std::string>& languages);
    static bool started();
    // The languages the messages were started in, most preferred first; none before the
    // start and for tests, which speak English.
    static const std::vector<std::string>& languages();

    // A catalogue of the test's own in place of gettext's: it gives the translation of an
    // English message, or the message itself, as a pointer that outlives the program's use.
    using Catalogue = const char* (*)(const char* english);
    static void startForTesting(Catalogue catalogue);
    // English again, for the next test.
    static void stopForTesting();

    // The translation of an English message, or the message itself when there is none.
    static const char* text(const char* english);
    // The translation of the form of an English message that suits the count N (English
    // has two forms, one and other; a translation has the forms its language has).
    static const char* plural(const char* one, const char* other, unsigned long count);

    // The text with each of %1, %2, ... replaced by the value of that number; a place
    // without a value stays as it is. A translation may put the places in another order.
    static std::string format(std::string_view text,
                              std::initializer_list<std::string_view> values);
    // The parts as one phrase, in the translation's words: "a", "a and b", "a, b and c".
    static std::string joined(const std::vector<std::string>& parts);
};

// Marks an English message for translation and gives its translation (the extraction of
// the messages knows these two names).
inline const char* tr(const char* english) {
    return Localization::text(english);
}
// Marks an English message that depends on a count, and gives its translation for that count.
inline const char* trPlural(const char* one, const char* other, unsigned long count) {
    return Localization::plural(one, other, count);
}
// Marks an English message of a table for translation without translating it: whoever shows
// the row's text calls tr() on it then.
constexpr const char* trNoop(const char* english) {
    return english;
}
// The two English forms of a message that depends on a count.
struct PluralMessage {
    const char* one;
    const char* other;
};
// Marks the forms of a table's message that depends on a count for translation without
// translating them: whoever shows the row calls trPlural on them with the count.
constexpr PluralMessage trNoopPlural(const char* one, const char* other) {
    return {one, other};
}
