// Renders SVG files into an artwork pack (render/ArtworkPackFormat.h) at build time:
//   glyphboard_artwork OUTPUT.pack FILE.svg...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "foundation/ErrorText.h"
#include "render/ArtworkPackFormat.h"
#include "render/ArtworkPackWriter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: glyphboard_artwork OUTPUT FILE.svg...\n";
        return 2;
    }
    ArtworkPackWriter writer;
    for (int index = 2; index < argc; ++index) {
        std::string error;
        if (!writer.add(argv[index], error)) {
            std::cerr << "glyphboard_artwork: " << ErrorText::quoted(argv[index]) << ": "
                      << ErrorText::escaped(error) << "\n";
            return 1;
        }
    }
    const std::string pack = writer.bytes();
    if (pack.size() > ArtworkPackFormat::kMaxPackBytes) {
        // The program would refuse it; better that the build fails.
        std::cerr << "glyphboard_artwork: the pack would have " << pack.size()
                  << " bytes, more than the " << ArtworkPackFormat::kMaxPackBytes
                  << " the program reads\n";
        return 1;
    }
    const std::string temporary = std::string(argv[1]) + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << pack;
    out.close();
    std::error_code renameError;
    if (out) {
        // Written aside and renamed, so that a program drawing from the pack never reads half.
        std::filesystem::rename(temporary, argv[1], renameError);
    }
    if (!out || renameError) {
        std::cerr << "glyphboard_artwork: cannot write " << ErrorText::quoted(argv[1]) << "\n";
        return 1;
    }
    return 0;
}
