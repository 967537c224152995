#pragma once

#include <string>
#include <vector>

#include "uikit/FontDescription.h"

// Installs this back end's implementations of the toolkit's drawing interfaces: the text
// measurer (the shared text layout engine, whose measurements are kept), the image decoder
// (the shared image loader, which keeps what it read) and the maker of offscreen canvases.
// A program calls it once at start, before it measures text, loads an image or captures a
// view.
void installDrawingBackEnd();

// Starts getting the text engine ready for the font on a thread of its own (see
// TextLayoutEngine::prepareInBackground), for a program to call first thing.
void prepareTextInBackground(const FontDescription& font, std::vector<std::string> texts);
