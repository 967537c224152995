#pragma once

#include <optional>
#include <string>
#include <vector>

// One CLDR annotations file (annotations/*.xml or annotationsDerived/*.xml), read with
// libxml2's streaming reader: the locale it is for and its annotations in file order.
class CldrAnnotationFile {
public:
    struct Annotation {
        // The character or sequence annotated, as written (CLDR leaves out U+FE0F).
        std::string text;
        // The short name (type="tts") or the keywords separated by "|".
        bool shortName = false;
        std::string value;
    };

    // "de_CH": the identity's language, script, territory and variant joined by "_".
    std::string locale;
    std::vector<Annotation> annotations;

    // The file at path, or none with the reason in error (one line).
    static std::optional<CldrAnnotationFile> read(const std::string& path, std::string& error);
    // The keywords of an annotation's value: the "|"-separated parts, trimmed, without
    // empty ones.
    static std::vector<std::string> keywords(const std::string& value);
    // Whether the value says "the parent's value" (CLDR's "↑↑↑").
    static bool inherits(const std::string& value);
};
