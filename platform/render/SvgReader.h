#pragma once

// Lets every image loader read any SVG file with librsvg, for the tests and the build tools.
// The program does without: its artwork is drawn from the pictures rendered at build time.
void installSvgReader();
