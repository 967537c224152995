#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawing/FontDescription.h"
#include "render/FontAnswersFile.h"

// Installs this back end's implementations of the toolkit's drawing interfaces: the text
// measurer (the shared text layout engine, whose measurements are kept), the image decoder
// (the shared image loader, which keeps what it read) and the maker of offscreen canvases.
// A program calls it once at start, before it measures text, loads an image or captures a
// view.
void installDrawingBackEnd();

// Starts getting the text engine ready for the font on a thread of its own (see
// TextLayoutEngine::prepareInBackground), for a program to call first thing.
// With found, the texts' answers are handed to it on that thread once they are known.
void prepareTextInBackground(
    const FontDescription& font, std::vector<std::string> texts,
    std::function<void(const std::vector<FontAnswersFile::Answer>&)> found = nullptr);
// The same start with the texts' answers known from an earlier one: no text is laid out
// (see TextLayoutEngine::prepareFromAnswers).
void prepareTextFromAnswers(const FontDescription& font,
                            std::vector<FontAnswersFile::Answer> answers);
