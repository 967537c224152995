/*
 * Builds a small search index in a fresh temporary folder on construction and removes that folder
 * on destruction. The constructor gives the builder Unicode names for eleven code points, then
 * English and French annotations, and writes the builder's output to the file at path(). Tests of
 * symbol details and keywords open that file.
 */
#include "platform/unicodedata/SymbolDetailsIndex.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "SearchIndexBuilder.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

using Annotation = CldrAnnotationFile::Annotation;

// A keywords row and a short name row, as an annotations file has them.
void annotate(CldrAnnotationFile& file, const std::string& text, const std::string& keywords,
              const std::string& name) {
    // The keywords row carries false and the short-name row carries true in the Annotation's
    // second field.
    file.annotations.push_back(Annotation{text, false, keywords});
    file.annotations.push_back(Annotation{text, true, name});
}

}  // namespace

SymbolDetailsIndex::SymbolDetailsIndex() {
    // mkdtemp creates the folder and replaces the trailing XXXXXX in place, so the pattern string
    // becomes the folder's path.
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-details-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        folder_ = pattern;
    }
    path_ = folder_ + "/SymbolSearch.index";
    SearchIndexBuilder builder;
    for (const char32_t codePoint :
         {U'=', U'e', U'\u00E9', U'\u2243', U'\u2248', U'\u2249', U'\U0001F3FB', U'\U0001F3FD',
          U'\U0001F3FF', U'\U0001F44D', U'\U0001F44E'}) {
        // Names come from the Unicode database, so symbols such as ≉, é and the skin tones have
        // entries even where no annotation mentions them.
        builder.addUnicodeName(codePoint, UnicodeCharacterNames::name(codePoint));
    }
    CldrAnnotationFile english{"en", {}};
    annotate(english, "👍", "+1 | hand | thumb | thumbs up | up", "thumbs up");
    // Only three of the five skin tones are annotated, so tests can tell the tones the index has
    // from those it lacks.
    annotate(english, "👍🏻", "+1 | hand | light skin tone | thumb | thumbs up | up",
             "thumbs up: light skin tone");
    annotate(english, "👍🏽", "+1 | hand | medium skin tone | thumb | thumbs up | up",
             "thumbs up: medium skin tone");
    annotate(english, "👍🏿", "+1 | hand | dark skin tone | thumb | thumbs up | up",
             "thumbs up: dark skin tone");
    annotate(english, "👎", "-1 | down | hand | thumb | thumbs down", "thumbs down");
    annotate(english, "≈", "almost equal | approximate | approximation", "almost equal");
    annotate(english, "≃", "approximate | asymptotically equal", "asymptotically equal");
    annotate(english, "=", "equal | equals", "equals");
    builder.addAnnotations(english);
    // French annotates only ≈ and 👍, so every other symbol has no French keywords.
    CldrAnnotationFile french{"fr", {}};
    annotate(french, "≈", "approximation | environ | presque égal", "presque égal");
    annotate(french, "👍", "main | pouce vers le haut | super", "pouce vers le haut");
    builder.addAnnotations(french);
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // before the constructor returns.
    std::ofstream(path_, std::ios::binary) << builder.write();
}

SymbolDetailsIndex::~SymbolDetailsIndex() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder is gone or cannot
    // be removed.
    std::filesystem::remove_all(folder_, ignored);
}
