#pragma once

#include <string>
#include <vector>

#include "drawing/FontDescription.h"
#include "render/FontAnswersFile.h"

// The text engine's start for the keys' font, with what the fonts answered at an earlier
// start kept in the cache folder (FontAnswersFile): each catalogue symbol's size and
// whether the fonts draw it. Kept answers spare laying out every symbol, which would open
// every fallback font the catalogue touches and keep fontconfig's data of each; without
// them every symbol is measured as before and the answers are kept for the next start.
class ProgramFontAnswers {
public:
    // What the answers depend on: the program's build, the font configuration (its files,
    // folders and caches), the font and the texts themselves.
    static std::string key(const std::string& version, const FontDescription& font,
                           const std::vector<std::string>& texts);

    // Starts preparing the text engine for the font and the texts on a thread of its own:
    // from the answers the file holds for this key, or by measuring the texts and keeping
    // what is found in the file. A damaged file gets one line on stderr and is written
    // over; with no path nothing is read or kept.
    static void prepare(const FontDescription& font, std::vector<std::string> texts,
                        const std::string& version, const std::string& path);

    // prepare() for the keyboard: its keys' font and the texts its catalogue asks first
    // (keyboardTexts), with the answers' file at path(). The first text measured waits for
    // it.
    static void prepareKeyboardText(const std::string& version);

    // Whether the answers are for the texts (those there are to measure and keep) and no
    // others: answers kept for the same key are for the same texts, but a file may say
    // anything.
    static bool answersAreForTexts(const std::vector<FontAnswersFile::Answer>& answers,
                                   const std::vector<std::string>& texts);

    // Every text the keyboard's catalogue asks of the fonts at start: the catalogue's fixed
    // sections and titles, and the punctuation section of the bundle's resources.
    static std::vector<std::string> keyboardTexts(const std::vector<std::string>& catalogue);

    // The file's path, or none where the person turned kept start-up files off
    // (GLYPHBOARD_NO_FRAME_CACHE) or no cache folder can be named.
    static std::string path();
};
