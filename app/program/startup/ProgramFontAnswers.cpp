/*
 * Prepares the text engine for the keys' font, either from answers kept in a file or by measuring
 * in the background and writing the answers back. prepare reads the file under the key() of build,
 * font configuration, font and texts. It then checks with answersAreForTexts that the answers
 * cover exactly those texts, and falls back to measuring otherwise, giving one stderr line for a
 * damaged or mismatched file. keyboardTexts and path supply what prepareKeyboardText passes to
 * prepare.
 */
#include "program/startup/ProgramFontAnswers.h"

#include <bit>
#include <iostream>
#include <set>
#include <string_view>
#include <utility>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/StoredCatalogue.h"
#include "program/search/ProgramSymbolSearch.h"
#include "program/startup/StartFrameKey.h"
#include "render/DrawingBackEnd.h"
#include "render/FrameCacheKey.h"
#include "uikit/UIFont.h"

std::string ProgramFontAnswers::key(const std::string& version, const FontDescription& font,
                                    const std::vector<std::string>& texts) {
    // The digest starts from a fixed word and chains each text after its length: texts "ab","c"
    // feed "2:" "ab" "1:" "c", while "a","bc" feed "1:" "a" "2:" "bc".
    std::uint64_t textsDigest = FrameCacheKey::digest("texts");
    for (const std::string& text : texts) {
        // Each text's length first, so that no two lists of texts run together alike.
        textsDigest = FrameCacheKey::digest(std::to_string(text.size()) + ":", textsDigest);
        textsDigest = FrameCacheKey::digest(text, textsDigest);
    }
    std::string key = "program " + StartFrameKey::programBuild(version) + "\n";
    key.append("fonts ").append(std::to_string(StartFrameKey::fontsDigest())).append("\n");
    // The family name carries its length and the point size is written as its raw bits, so a name
    // cannot run into the fields after it and no two sizes give the same text.
    key.append("font ")
        .append(std::to_string(font.familyName.size()))
        .append(":")
        .append(font.familyName)
        .append(" ")
        .append(std::to_string(std::bit_cast<std::uint64_t>(font.pointSize)))
        .append(font.bold ? " bold" : " regular")
        .append("\n");
    key.append("texts ").append(std::to_string(textsDigest)).append("\n");
    return key;
}

void ProgramFontAnswers::prepareKeyboardText(const std::string& version) {
    prepare(KeyboardKeySize::keyFont()->fontDescription(),
            keyboardTexts(ProgramSymbolSearch::catalogueSymbols()), version, path());
}

void ProgramFontAnswers::prepare(const FontDescription& font, std::vector<std::string> texts,
                                 const std::string& version, const std::string& path) {
    // No path means kept files are off or no cache folder exists: the texts are measured and
    // nothing is read or written.
    if (path.empty()) {
        prepareTextInBackground(font, std::move(texts));
        return;
    }
    const FontAnswersFile file(path);
    std::string fileKey = key(version, font, texts);
    FontAnswersFile::Reading reading = file.read(fileKey, font.pointSize);
    if (reading.outcome == FontAnswersFile::Outcome::Found) {
        if (answersAreForTexts(reading.answers, texts)) {
            prepareTextFromAnswers(font, std::move(reading.answers));
            return;
        }
        // Answers that do not fit the texts take the damaged path below, so they are reported and
        // then written over.
        reading.outcome = FontAnswersFile::Outcome::Damaged;
        reading.damage = "its answers are not those of the keyboard's symbols";
    }
    if (reading.outcome == FontAnswersFile::Outcome::Damaged) {
        std::cerr << "glyphboard: "
                  << Localization::format(
                         tr("the font answers kept in %1 are damaged (%2); they are found again"),
                         {ErrorText::quoted(path), ErrorText::escaped(reading.damage)})
                  << "\n";
    }
    prepareTextInBackground(
        font, std::move(texts),
        [file, fileKey = std::move(fileKey)](const std::vector<FontAnswersFile::Answer>& answers) {
            // A cache that cannot be written costs the next start its shortcut, nothing else.
            std::string error;
            file.write(fileKey, answers, error);
        });
}

bool ProgramFontAnswers::answersAreForTexts(const std::vector<FontAnswersFile::Answer>& answers,
                                            const std::vector<std::string>& texts) {
    // Both sides are sets of views, so order and duplicates do not count; the views point into
    // texts and answers, which outlive the comparison.
    std::set<std::string_view> asked;
    for (const std::string& text : texts) {
        // An empty text needs no answer, and one too long to keep is measured when asked.
        if (!text.empty() && text.size() <= FontAnswersFile::kMaximumTextLength) {
            asked.insert(text);
        }
    }
    std::set<std::string_view> answered;
    for (const FontAnswersFile::Answer& answer : answers) {
        answered.insert(answer.text);
    }
    // One extra answer or one missing text makes the sets differ; with no texts to keep, only an
    // empty answer list matches.
    return answered == asked;
}

std::vector<std::string> ProgramFontAnswers::keyboardTexts(
    const std::vector<std::string>& catalogue) {
    // The catalogue's texts come first, then the bundle's punctuation section when there is one;
    // without it the list is the catalogue alone.
    std::vector<std::string> texts = catalogue;
    // The shown catalogue asks whether each of its keys can be drawn, the punctuation too; a
    // text without an answer would have fontconfig sort every font for the family list.
    if (const auto punctuation = StoredCatalogue::punctuationSection(NSBundle::mainBundle())) {
        texts.insert(texts.end(), punctuation->begin(), punctuation->end());
    }
    return texts;
}

std::string ProgramFontAnswers::path() {
    // The empty string is what prepare takes as nothing to read or keep.
    return StartFrameKey::turnedOff() ? std::string() : FontAnswersFile::defaultPath();
}
