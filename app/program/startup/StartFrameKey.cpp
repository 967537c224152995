#include "program/startup/StartFrameKey.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/BaseDirectories.h"
#include "foundation/NSBundle.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardModeTable.h"
#include "program/script/JsonWriter.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The path under a folder, or none without the folder.
std::string under(const std::string& folder, const char* path) {
    std::string joined;
    if (!folder.empty()) {
        joined.append(folder).append("/").append(path);
    }
    return joined;
}

// The path, time and size of a file or folder, or a mark of its absence; a folder's time
// changes when an entry is added, removed or renamed in it.
// Written by appending, which GCC 12 does not mistake for an overlapping copy.
void appendStamp(std::string& text, const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        // Where a file is missing does not matter: a configuration folder of another
        // place that holds nothing either changes nothing.
        text.append("-; ");
        return;
    }
    text.append(path);
    for (const long long number :
         {static_cast<long long>(status.st_mtim.tv_sec),
          static_cast<long long>(status.st_mtim.tv_nsec), static_cast<long long>(status.st_size)}) {
        text.append(" ").append(std::to_string(number));
    }
    text.append("; ");
}

}  // namespace

std::string StartFrameKey::programBuild(const std::string& version) {
    std::string build = version;
    build.append(" ");
    appendStamp(build, "/proc/self/exe");
    appendStamp(build, NSBundle::mainBundle().resourcePath());
    return build;
}

std::uint64_t StartFrameKey::storeDigest(const NSUserDefaults& store) {
    // One row a stored value the first frame may show: the mode whose grid shows it whole,
    // or none for a value that always shows whole.
    struct Row {
        const char* key;
        std::optional<KeyboardMode> shownWholeIn;
    };
    static const Row kRows[] = {
        {"masterCharacterArray", std::nullopt},
        {"sectionTitlesArray", std::nullopt},
        {"sectionIndexLookupArray", std::nullopt},
        {"historyCharacterArray", KeyboardMode::HISTORY},
        {"favoritesCharacterArray", KeyboardMode::FAVORITES},
    };
    // The mode the keyboard comes back in: the editing mode comes back as the favourites,
    // and the catalogue is where no mode, or none known, is stored.
    const std::optional<PlistValue> stored = store.objectForKey("lastKeyboardState");
    const std::string* storedName = stored ? stored->asString() : nullptr;
    const KeyboardMode mode =
        (storedName != nullptr ? KeyboardModeTable::restoredMode(*storedName) : std::nullopt)
            .value_or(KeyboardMode::NORMAL);
    std::string text = KeyboardModeTable::storedName(mode);
    text.append("\n");
    for (const Row& row : kRows) {
        const std::optional<PlistValue> value = store.objectForKey(row.key);
        text.append(row.key).append("=");
        if (!value) {
            text.append("none");
        } else if (!row.shownWholeIn || mode == row.shownWholeIn) {
            text.append(JsonWriter::value(*value));
        } else {
            const PlistValue::Array* list = value->asArray();
            text.append(list != nullptr && list->empty() ? "empty" : "some");
        }
        text.append("\n");
    }
    return FrameCacheKey::digest(text);
}

std::uint64_t StartFrameKey::fontsDigest() {
    const std::string config = BaseDirectories::folder("XDG_CONFIG_HOME", ".config");
    const std::string data = BaseDirectories::folder("XDG_DATA_HOME", ".local/share");
    const std::string cache = BaseDirectories::folder("XDG_CACHE_HOME", ".cache");
    const std::string home = environment("HOME");
    std::string text;
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        text.append(name).append("=").append(environment(name)).append("\n");
    }
    const std::string paths[] = {
        "/etc/fonts/fonts.conf",
        "/etc/fonts/conf.d",
        "/etc/fonts/local.conf",
        environment("FONTCONFIG_FILE"),
        environment("FONTCONFIG_PATH"),
        under(config, "fontconfig/fonts.conf"),
        under(config, "fontconfig/conf.d"),
        under(home, ".fonts.conf"),
        under(home, ".fonts.conf.d"),
        "/usr/share/fonts",
        "/usr/local/share/fonts",
        under(data, "fonts"),
        under(home, ".fonts"),
        "/var/cache/fontconfig",
        under(cache, "fontconfig"),
    };
    for (const std::string& path : paths) {
        appendStamp(text, path);
    }
    return FrameCacheKey::digest(text);
}

std::uint64_t StartFrameKey::settingsDigest(const std::vector<std::string>& settings) {
    std::string text;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        text.append(name).append("=").append(environment(name)).append("\n");
    }
    for (const std::string& setting : settings) {
        text.append(setting).append("\n");
    }
    return FrameCacheKey::digest(text);
}

bool StartFrameKey::turnedOff() {
    return !environment("GLYPHBOARD_NO_FRAME_CACHE").empty();
}

FrameCacheKey StartFrameKey::make(const Start& start) {
    FrameCacheKey key;
    key.program = programBuild(start.version);
    key.pixelWidth = start.pixelWidth;
    key.pixelHeight = start.pixelHeight;
    key.scale = start.scale;
    key.appearance = start.appearance;
    key.store =
        start.store != nullptr ? storeDigest(*start.store) : FrameCacheKey::digest("no store");
    key.fonts = fontsDigest();
    key.settings = settingsDigest(start.settings);
    return key;
}

bool StartFrameKey::likelyFound(const FrameCache& cache, const std::string& version,
                                const NSUserDefaults& store) {
    const std::optional<FrameCacheKey> stored = cache.storedKey();
    if (!stored) {
        return false;
    }
    // Compared as the file holds the program's text.
    FrameCacheKey now;
    now.program = programBuild(version);
    const std::optional<FrameCacheKey> written = FrameCacheKey::parse(now.serialized());
    return written && stored->program == written->program && stored->store == storeDigest(store) &&
           stored->fonts == fontsDigest();
}
