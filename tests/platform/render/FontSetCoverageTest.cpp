/*
 * Checks that FontSetCoverage reports a code point as covered only when a font in the given
 * fontconfig configuration has a glyph for it. Each test builds a configuration that looks only in
 * chosen folders, loads it with loadConfig, and builds the coverage from the system family list
 * and that configuration.
 */
#include "render/FontSetCoverage.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/OwnFontConfiguration.h"
#include "uikit/UIFont.h"

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// Builds a fontconfig configuration from one file: FcTrue makes parsing complain about problems,
// and the fonts are built before the coverage asks about them. The unique_ptr destroys the
// configuration when the test ends.
std::unique_ptr<FcConfig, ConfigDeleter> loadConfig(const std::string& path) {
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
    FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue);
    FcConfigBuildFonts(config.get());
    return config;
}

}  // namespace

TEST(FontSetCoverage, CoversWhatTheConfiguredFontsHave) {
    // Without the DejaVu files the expectations below cannot hold, so the test is skipped rather
    // than failed.
    if (!dejaVuInstalled()) {
        GTEST_SKIP() << "DejaVu Sans is not installed (Debian package " << kDejaVuPackage << ")";
    }
    // Only the DejaVu folder is searched, so the coverage cannot come from other installed fonts.
    const OwnFontConfiguration dejaVuOnly({kDejaVuFolder});
    const auto config = loadConfig(dejaVuOnly.path());
    const FontSetCoverage coverage(UIFont::systemFamilyList(), config.get());
    const struct Case {
        const char* name;
        char32_t codePoint;
        bool covered;
    } cases[] = {
        {"a letter", U'a', true},
        {"the black sun, which DejaVu Sans has", U'\u2600', true},
        {"a mahjong tile, which it has not", U'\U0001F004', false},
        {"an unassigned code point", U'\u0378', false},
    };
    // The trace names the failing case, since all cases share one expectation line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coverage.covers(c.codePoint), c.covered);
    }
}

TEST(FontSetCoverage, AConfigurationWithoutFontsCoversNothing) {
    // No font folders at all, so even a plain Latin letter has no font to cover it.
    const OwnFontConfiguration none({});
    const auto config = loadConfig(none.path());
    const FontSetCoverage coverage(UIFont::systemFamilyList(), config.get());
    EXPECT_FALSE(coverage.covers(U'a'));
}
