#pragma once

#include <memory>
#include <string>

struct _FcConfig;
struct _FcCharSet;

// The code points that a fontconfig family list can draw: the union of the character sets
// of every font that fontconfig sorts for the list, which are the fonts Pango falls back
// along. Fontconfig sorts every font of its configuration, whatever the weight asked for,
// so the union depends on the configuration and not on the size or the weight.
class FontSetCoverage {
public:
    // The coverage of the family list (most preferred first, separated by ", ") in the
    // configuration, or in fontconfig's current one when none is given.
    FontSetCoverage(const std::string& familyList, struct _FcConfig* config);
    ~FontSetCoverage();
    FontSetCoverage(const FontSetCoverage&) = delete;
    FontSetCoverage& operator=(const FontSetCoverage&) = delete;

    bool covers(char32_t codePoint) const;

private:
    struct _FcCharSet* charset_ = nullptr;
};
