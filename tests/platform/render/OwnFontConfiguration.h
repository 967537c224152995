#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fontconfig configuration file of a test's own, in a temporary folder, that finds fonts
// only in the folders given and keeps its cache beside itself. It goes with its folder.
class OwnFontConfiguration {
public:
    explicit OwnFontConfiguration(const std::vector<std::string>& fontFolders) {
        char pattern[] = "/tmp/glyphboard-fonts-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::ofstream file(path());
        file << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
             << "<fontconfig>\n";
        for (const std::string& fontFolder : fontFolders) {
            file << "  <dir>" << fontFolder << "</dir>\n";
        }
        file << "  <cachedir>" << folder_ << "/cache</cachedir>\n</fontconfig>\n";
    }
    ~OwnFontConfiguration() { std::filesystem::remove_all(folder_); }
    OwnFontConfiguration(const OwnFontConfiguration&) = delete;
    OwnFontConfiguration& operator=(const OwnFontConfiguration&) = delete;

    std::string path() const { return folder_ + "/fonts.conf"; }

private:
    std::string folder_;
};

// The folder of the one font family that the test configurations keep, and the Debian
// package that installs it.
inline const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
inline const char* const kDejaVuPackage = "fonts-dejavu-core";

inline bool dejaVuInstalled() {
    return std::filesystem::exists(std::string(kDejaVuFolder) + "/DejaVuSans.ttf");
}
