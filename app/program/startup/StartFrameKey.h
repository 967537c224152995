#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/FrameCache.h"
#include "render/FrameCacheKey.h"

class NSUserDefaults;

// The key of the picture kept for a start in a window (FrameCache): what the keyboard's
// first frame depends on, read cheaply before anything of the keyboard is built: what the
// frame shows of the store (the catalogue, the mode and the list it shows), so that typing
// keys in the catalogue keeps the picture while any change that shows makes it stale; and
// the font configuration's files and folders, for the fonts the keys were drawn with.
class StartFrameKey {
public:
    struct Start {
        // The program's version; its build's times are added to it.
        std::string version;
        const NSUserDefaults* store = nullptr;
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
                            const NSUserDefaults& store);

    // The version with the times of the program's file and of its resources' folder.
    static std::string programBuild(const std::string& version);
    // A digest of what the keyboard's first frame shows of the store: the catalogue, the
    // mode and the list the mode shows, the other lists only as empty or not. Where the grid
    // was left is not in it, as the grid goes back there only after the first frame.
    static std::uint64_t storeDigest(const NSUserDefaults& store);
    // A digest of the times and sizes of fontconfig's configuration files and folders, of
    // the font folders and of fontconfig's caches: installing or removing fonts, or
    // changing the configuration, changes one of them.
    static std::uint64_t fontsDigest();
    // A digest of the settings and of the person's languages.
    static std::uint64_t settingsDigest(const std::vector<std::string>& settings);
    // Whether the person turned the kept picture off (GLYPHBOARD_NO_FRAME_CACHE set).
    static bool turnedOff();
};
