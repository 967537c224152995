#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FrameCache.h"
#include "foundation/FrameCacheKey.h"

// The key of the picture kept for a start in a window (FrameCache): what the keyboard's
// first frame depends on, read cheaply before anything of the keyboard is built. The
// store's file stands for everything of the store the frame shows (the catalogue, the
// recently used list, the favourites, the mode, where the grid was left), so that any change
// to it makes the picture stale; the font configuration's files and folders stand for the
// fonts the keys were drawn with.
class StartFrameKey {
public:
    struct Start {
        // The program's version; its build's times are added to it.
        std::string version;
        std::string storePath;
        int pixelWidth = 0;
        int pixelHeight = 0;
        double scale = 1;
        int appearance = 0;
        // The options that change the picture, as text (the typing target, the keyboard's
        // size, the idiom); the person's languages are added to them.
        std::vector<std::string> settings;
    };

    static FrameCacheKey make(const Start& start);
    // Whether the picture kept in the file was drawn by this program for the store and the
    // fonts as they are now, before the window is open, so that the start can put off
    // reading the fonts until the picture shows. The window's size, scale and appearance
    // and the settings decide later, with the whole key.
    static bool likelyFound(const FrameCache& cache, const std::string& version,
                            const std::string& storePath);

    // The version with the times of the program's file and of its resources' folder.
    static std::string programBuild(const std::string& version);
    // A digest of the store file's bytes, or of its absence.
    static std::uint64_t storeDigest(const std::string& path);
    // A digest of the times and sizes of fontconfig's configuration files and folders, of
    // the font folders and of fontconfig's caches: installing or removing fonts, or
    // changing the configuration, changes one of them.
    static std::uint64_t fontsDigest();
    // A digest of the settings and of the person's languages.
    static std::uint64_t settingsDigest(const std::vector<std::string>& settings);
    // Whether the person turned the kept picture off (GLYPHBOARD_NO_FRAME_CACHE set).
    static bool turnedOff();
};
