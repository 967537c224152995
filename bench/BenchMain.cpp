#include <benchmark/benchmark.h>

#include "program/startup/ProgramArtwork.h"
#include "render/DrawingBackEnd.h"

// The benchmarks measure text through the same back end as the program, installed first as
// the program installs it at start.
int main(int argc, char** argv) {
    installDrawingBackEnd();
    ProgramArtwork::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
