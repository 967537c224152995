#include <gtest/gtest.h>

#include "render/DrawingBackEnd.h"
#include "render/SvgReader.h"

namespace {

// The tests measure, decode and draw offscreen through the same back end as the program,
// installed once for the whole run as the program installs it at start.
class DrawingBackEndEnvironment : public ::testing::Environment {
public:
    // Tests read SVG files of their own besides the artwork, so they read any with librsvg.
    void SetUp() override {
        installDrawingBackEnd();
        installSvgReader();
    }
};

::testing::Environment* const drawingBackEndEnvironment =
    ::testing::AddGlobalTestEnvironment(new DrawingBackEndEnvironment);

}  // namespace
