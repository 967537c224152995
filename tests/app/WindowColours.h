#pragma once

#include <cstddef>
#include <string>

// How many colours the screen of an X display shows in a rectangle, sampled every fourth
// pixel each way: what the window there shows, however it was drawn. Zero when the
// display or the rectangle cannot be read.
std::size_t windowColours(const std::string& display, int x, int y, int width, int height);
