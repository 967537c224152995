#include <gtest/gtest.h>

#include "render/DrawingBackEnd.h"

namespace {

// The tests measure, decode and draw offscreen through the same back end as the program,
// installed once for the whole run as the program installs it at start.
class DrawingBackEndEnvironment : public ::testing::Environment {
public:
    void SetUp() override { installDrawingBackEnd(); }
};

::testing::Environment* const drawingBackEndEnvironment =
    ::testing::AddGlobalTestEnvironment(new DrawingBackEndEnvironment);

}  // namespace
