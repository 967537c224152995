#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "render/ArtworkPackWriter.h"

// Two small pieces of artwork of one size in a folder of their own, and the pack the build
// tool would make of them: what the tests of the pack's reader and of the program's use of
// it draw from.
class ArtworkPackFiles {
public:
    // A ring with a soft edge, so that a picture at the wrong scale or place shows.
    static constexpr const char* kRing =
        "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='20' viewBox='0 0 24 20'>"
        "<circle cx='12' cy='10' r='7' fill='none' stroke='#000' stroke-width='2'/></svg>";
    // A bar of the ring's size, so that their pictures fit each other's place.
    static constexpr const char* kBar =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"\n"
        "     width=\"24\" height=\"20px\" viewBox=\"0 0 24 20\">"
        "<rect x='4' y='8' width='16' height='4' fill='#000'/></svg>";

    ArtworkPackFiles()
        : ringPath(folder.path() + "/Ring.svg"), barPath(folder.path() + "/Bar.svg") {
        writeFile(ringPath, kRing);
        writeFile(barPath, kBar);
        ArtworkPackWriter writer;
        std::string error;
        EXPECT_TRUE(writer.add(ringPath, error)) << error;
        EXPECT_TRUE(writer.add(barPath, error)) << error;
        pack = writer.bytes();
    }

    // Writes a file into the folder and answers its path.
    std::string write(const std::string& name, const std::string& contents) const {
        const std::string path = folder.path() + "/" + name;
        writeFile(path, contents);
        return path;
    }

    const TemporaryFolder folder{"ArtworkPack"};
    const std::string ringPath;
    const std::string barPath;
    std::string pack;
};
