/*
 * Loads PNG and SVG image files, telling them apart by their first bytes, and keeps each result by
 * path together with the file's modification time and size, so an unchanged file is parsed once.
 * An SVG file goes first to the artwork pack, which is opened lazily at the first SVG load, then
 * to the installed SVG reader, and finally to the blank or refusing fallback. The pack's problems
 * go through one ArtworkTeller, which the pack's refusal callback shares. Changing the pack path
 * or the fallback clears the cache, so every file is looked up again under the new settings.
 */
#include "render/ImageLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "foundation/ErrorText.h"
#include "foundation/NSLog.h"
#include "render/ArtworkPackFormat.h"
#include "render/BitmapImageSource.h"
#include "render/BlankArtwork.h"
#include "render/PrerenderedArtwork.h"

namespace fs = std::filesystem;

namespace {

enum class ImageFormat { PNG, SVG, Unknown };

// PNG files start with a fixed signature; SVG files are XML text, which starts (after an
// optional byte order mark and white space) with a tag.
ImageFormat detectFormat(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A short or unopenable file leaves gcount below 512, possibly 0, so start holds only the
    // bytes actually read, and an empty start gives Unknown.
    char head[512] = {};
    file.read(head, sizeof head);
    const std::string start(head, static_cast<std::size_t>(file.gcount()));
    if (start.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
        return ImageFormat::PNG;
    }
    // The three-byte UTF-8 byte order mark is skipped. Only white space within the first 512 bytes
    // is scanned, so a longer run of white space before the tag reads as Unknown.
    std::size_t i = start.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (i < start.size() &&
           (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n')) {
        ++i;
    }
    if (i < start.size() && start[i] == '<') {
        return ImageFormat::SVG;
    }
    return ImageFormat::Unknown;
}

// Every loader shares this one reader. It starts empty, and an empty function means none is
// installed, which loadSvg tests by its conversion to bool.
ImageLoader::SvgReader& installedSvgReader() {
    static ImageLoader::SvgReader reader;
    return reader;
}

// A file that cannot be opened yields an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void logArtworkProblem(const std::string& pack, ImageLoader::ArtworkProblem problem,
                       const std::string& detail) {
    if (problem == ImageLoader::ArtworkProblem::PackRefused) {
        NSLog("Cannot use the prerendered artwork %@: %@",
              {ErrorText::quoted(pack), ErrorText::escaped(detail)});
    } else {
        NSLog("The prerendered artwork %@ was not made from %@; it is drawn blank",
              {ErrorText::quoted(pack), ErrorText::quoted(detail)});
    }
}

}  // namespace

// Tells each problem with one pack once; shared with the pack's images, which may refuse it
// as they are drawn, and may outlive the loader.
struct ImageLoader::ArtworkTeller {
    std::string pack;
    ArtworkReport report;
    bool toldRefusal = false;
    bool toldMissingFile = false;

    void tell(ArtworkProblem problem, const std::string& detail) {
        // Each kind of problem has its own flag, so one refusal and one missing file are each told
        // once per teller.
        bool& told = problem == ArtworkProblem::PackRefused ? toldRefusal : toldMissingFile;
        if (told) {
            return;
        }
        told = true;
        // report is copied when the teller is made, and setArtworkReport replaces it on a live
        // teller.
        if (report) {
            report(problem, detail);
        } else {
            logArtworkProblem(pack, problem, detail);
        }
    }
};

struct ImageLoader::Impl {
    struct Entry {
        fs::file_time_type modified;
        std::uintmax_t size;
        std::shared_ptr<const ImageSource> source;
    };
    std::map<std::string, Entry> entries;
    std::string artworkPackPath;
    ArtworkFallback artworkFallback = ArtworkFallback::Refuse;
    ArtworkReport artworkReport;
    bool artworkPackTried = false;
    std::shared_ptr<const PrerenderedArtwork> artworkPack;
    std::shared_ptr<ArtworkTeller> artworkTeller;

    // Forgets the pack and what was drawn from it, to be opened again at the next SVG file.
    void forgetArtworkPack();
    // The pack, opened at the first call; none when there is none or it was refused.
    const PrerenderedArtwork* usableArtworkPack();
    std::shared_ptr<ImageSource> loadSvg(const std::string& path, std::string& error);
};

void ImageLoader::Impl::forgetArtworkPack() {
    artworkPackTried = false;
    artworkPack.reset();
    artworkTeller.reset();
    entries.clear();
}

const PrerenderedArtwork* ImageLoader::Impl::usableArtworkPack() {
    // The flag is set before opening, so a pack that fails to open is not tried again until
    // forgetArtworkPack. An empty path leaves it untried and answers none.
    if (!artworkPackTried && !artworkPackPath.empty()) {
        artworkPackTried = true;
        artworkTeller =
            std::make_shared<ArtworkTeller>(ArtworkTeller{artworkPackPath, artworkReport});
        std::string packError;
        artworkPack = PrerenderedArtwork::open(
            artworkPackPath, packError, [teller = artworkTeller](const std::string& reason) {
                teller->tell(ArtworkProblem::PackRefused, reason);
            });
        if (!artworkPack) {
            artworkTeller->tell(ArtworkProblem::PackRefused, packError);
        }
    }
    // A pack that opened but refused itself later while drawing answers none here, even though
    // artworkPackOpened still says true.
    return artworkPack && !artworkPack->refused() ? artworkPack.get() : nullptr;
}

std::shared_ptr<ImageSource> ImageLoader::Impl::loadSvg(const std::string& path,
                                                        std::string& error) {
    const PrerenderedArtwork* pack = usableArtworkPack();
    const std::string name = fs::path(path).filename().string();
    if (pack) {
        // The match needs both the file name and the digest of the file's current bytes, so an
        // edited file with the same name misses the pack.
        if (auto image = pack->imageFor(name, ArtworkPackFormat::digestOf(fileBytes(path)))) {
            return image;
        }
    }
    // The installed reader's answer, even a null one, is final, and the fallback is not reached.
    if (const SvgReader& reader = installedSvgReader()) {
        return reader(path, error);
    }
    if (artworkFallback == ArtworkFallback::DrawBlank) {
        // A refused pack was told already; a file that a sound pack lacks is told here.
        if (pack) {
            // artworkTeller is never null here, because usableArtworkPack creates it before any
            // pack can exist.
            artworkTeller->tell(ArtworkProblem::FileNotInPack, name);
        }
        return BlankArtwork::forSvg(fileBytes(path), error);
    }
    error = pack ? "an SVG file that the prerendered artwork was not made from"
                 : "an SVG file, and no prerendered artwork was found for it";
    return nullptr;
}

ImageLoader::ImageLoader() : impl_(std::make_unique<Impl>()) {}
ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

std::shared_ptr<const ImageSource> ImageLoader::load(const std::string& path, std::string& error) {
    std::error_code code;
    // A directory, a missing path or a failed status check all end here.
    if (!fs::is_regular_file(path, code)) {
        error = "no such file";
        return nullptr;
    }
    const fs::file_time_type modified = fs::last_write_time(path, code);
    const std::uintmax_t size = fs::file_size(path, code);
    if (code) {
        error = code.message();
        return nullptr;
    }
    // Both time and size must match. A file rewritten to the same size with a new modification
    // time is read again.
    const auto found = impl_->entries.find(path);
    if (found != impl_->entries.end() && found->second.modified == modified &&
        found->second.size == size) {
        return found->second.source;
    }
    std::shared_ptr<const ImageSource> source;
    switch (detectFormat(path)) {
        case ImageFormat::PNG:
            source = BitmapImageSource::loadPNG(path, error);
            break;
        case ImageFormat::SVG:
            source = impl_->loadSvg(path, error);
            break;
        case ImageFormat::Unknown:
            error = "neither a PNG nor an SVG file";
            break;
    }
    if (!source) {
        // A failed read drops any earlier entry, so the next call tries the file again instead of
        // returning the stale image.
        impl_->entries.erase(path);
        return nullptr;
    }
    impl_->entries[path] = {modified, size, source};
    return source;
}

std::shared_ptr<const DecodedImage> ImageLoader::decodeFile(const std::string& path,
                                                            std::string& error) {
    // The ImageSource converts to its DecodedImage base, and the shared ownership is kept.
    return load(path, error);
}

void ImageLoader::installSvgReader(SvgReader reader) {
    installedSvgReader() = std::move(reader);
}

void ImageLoader::setArtworkPackPath(const std::string& path) {
    // Setting the same path again keeps the open pack and the cache.
    if (path == impl_->artworkPackPath) {
        return;
    }
    impl_->artworkPackPath = path;
    impl_->forgetArtworkPack();
}

void ImageLoader::setArtworkFallback(ArtworkFallback fallback) {
    if (fallback == impl_->artworkFallback) {
        return;
    }
    impl_->artworkFallback = fallback;
    // What was drawn blank or refused under the other fallback is looked up again.
    impl_->entries.clear();
}

void ImageLoader::setArtworkReport(ArtworkReport report) {
    impl_->artworkReport = std::move(report);
    // An already open pack reports to the new function from its next problem on.
    if (impl_->artworkTeller) {
        impl_->artworkTeller->report = impl_->artworkReport;
    }
}

bool ImageLoader::artworkPackOpened() const {
    return impl_->artworkPack != nullptr;
}

void ImageLoader::clearCache() {
    impl_->entries.clear();
}

std::size_t ImageLoader::cachedSourceCount() const {
    return impl_->entries.size();
}
