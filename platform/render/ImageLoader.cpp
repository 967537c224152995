#include "render/ImageLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "render/BitmapImageSource.h"
#include "render/SvgImageSource.h"

namespace fs = std::filesystem;

namespace {

enum class ImageFormat { PNG, SVG, Unknown };

// PNG files start with a fixed signature; SVG files are XML text, which starts (after an
// optional byte order mark and white space) with a tag.
ImageFormat detectFormat(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[512] = {};
    file.read(head, sizeof head);
    const std::string start(head, static_cast<std::size_t>(file.gcount()));
    if (start.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
        return ImageFormat::PNG;
    }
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

}  // namespace

struct ImageLoader::Impl {
    struct Entry {
        fs::file_time_type modified;
        std::uintmax_t size;
        std::shared_ptr<const ImageSource> source;
    };
    std::map<std::string, Entry> entries;
};

ImageLoader::ImageLoader() : impl_(std::make_unique<Impl>()) {}
ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

std::shared_ptr<const ImageSource> ImageLoader::load(const std::string& path, std::string& error) {
    std::error_code code;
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
            source = SvgImageSource::load(path, error);
            break;
        case ImageFormat::Unknown:
            error = "neither a PNG nor an SVG file";
            break;
    }
    if (!source) {
        impl_->entries.erase(path);
        return nullptr;
    }
    impl_->entries[path] = {modified, size, source};
    return source;
}

std::shared_ptr<const DecodedImage> ImageLoader::decodeFile(const std::string& path,
                                                            std::string& error) {
    return load(path, error);
}

void ImageLoader::clearCache() {
    impl_->entries.clear();
}

std::size_t ImageLoader::cachedSourceCount() const {
    return impl_->entries.size();
}
