// Writes the symbol search index at build time: the Unicode names of every code point and the
// CLDR annotations of every locale in the given CLDR folder (Debian's unicode-cldr-core puts
// it in /usr/share/unicode/cldr/common).
//
//   glyphboard_searchindex OUTPUT CLDR_COMMON    writes the index
//   glyphboard_searchindex --sizes INDEX         lists the bytes of each section

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "SearchIndexBuilder.h"
#include "foundation/ErrorText.h"
#include "unicodedata/SearchIndexFile.h"

namespace fs = std::filesystem;

namespace {

int listSizes(const std::string& path) {
    std::string error;
    const auto index = SearchIndexFile::open(path, error);
    if (!index) {
        std::cerr << "glyphboard_searchindex: " << ErrorText::quoted(path) << ": " << error << "\n";
        return 1;
    }
    try {
        for (SearchIndexFile::Section s = 0; s < index->sectionCount(); ++s) {
            std::cout << index->sectionLocale(s) << "\t" << index->sectionByteSize(s) << "\n";
        }
    } catch (const SearchIndexDamage& damage) {
        std::cerr << "glyphboard_searchindex: " << damage.what() << "\n";
        return 1;
    }
    std::cout << "total\t" << index->byteSize() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--sizes") {
        return listSizes(arguments[1]);
    }
    if (arguments.size() != 2) {
        std::cerr << "usage: glyphboard_searchindex OUTPUT CLDR_COMMON\n"
                     "       glyphboard_searchindex --sizes INDEX\n";
        return 2;
    }
    const fs::path output = arguments[0];
    const fs::path cldr = arguments[1];
    std::string error;
    SearchIndexBuilder builder;
    builder.addUnicodeNames();
    if (!builder.addCldr(cldr.string(), error)) {
        std::cerr << "glyphboard_searchindex: " << error << "\n";
        return 1;
    }
    // Written beside and renamed, so that an interrupted build leaves no half index.
    const fs::path partial = output.string() + ".partial";
    {
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        const std::string bytes = builder.write();
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!stream.flush()) {
            std::cerr << "glyphboard_searchindex: cannot write "
                      << ErrorText::quoted(partial.string()) << "\n";
            return 1;
        }
    }
    std::error_code renameError;
    fs::rename(partial, output, renameError);
    if (renameError) {
        std::cerr << "glyphboard_searchindex: cannot write " << ErrorText::quoted(output.string())
                  << ": " << renameError.message() << "\n";
        return 1;
    }
    return 0;
}
