#pragma once

#include <map>
#include <optional>
#include <string>

// The parents that CLDR's supplemental data gives locales whose parent is not their name
// cut at the last "_" (en_GB's parent is en_001, zh_Hant's is root), and the rule that
// falls back on cutting for the others.
class CldrParentLocales {
public:
    // The parentLocales of supplementalData.xml (those for all components), or none with
    // the reason in error.
    static std::optional<CldrParentLocales> read(const std::string& path, std::string& error);

    void setParent(const std::string& locale, const std::string& parent);
    // The locale's parent: the one given, else the name cut at its last "_", else "root";
    // root has none (empty).
    std::string parentOf(const std::string& locale) const;

private:
    std::map<std::string, std::string> parents_;
};
