#include "foundation/NSBundle.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

std::string findResourceFolder() {
    std::error_code error;
    // An installed program takes the resources installed beside it, wherever the tree was
    // installed or moved to, and never those of a source tree that happens to be there; a
    // program in the build tree has none beside it and takes the source tree's.
    const std::string candidates[] = {
        executableFolder() + "/../share/glyphboard/resources",
        GLYPHBOARD_SOURCE_RESOURCES,
        GLYPHBOARD_INSTALLED_RESOURCES,
    };
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && fs::is_directory(candidate, error)) {
            return fs::weakly_canonical(candidate, error).string();
        }
    }
    return GLYPHBOARD_INSTALLED_RESOURCES;
}

std::unique_ptr<NSBundle>& mainBundleStorage() {
    static std::unique_ptr<NSBundle> bundle;
    return bundle;
}

}  // namespace

NSBundle::NSBundle(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {}

NSBundle& NSBundle::mainBundle() {
    auto& bundle = mainBundleStorage();
    if (!bundle) {
        bundle = std::make_unique<NSBundle>(findResourceFolder());
    }
    return *bundle;
}

void NSBundle::setMainBundleResourcePath(std::string path) {
    mainBundleStorage() = std::make_unique<NSBundle>(std::move(path));
}

std::optional<std::string> NSBundle::pathForResourceOfType(const std::string& name,
                                                           const std::string& type) const {
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const std::string fileName = type.empty() ? name : name + "." + type;
    std::error_code error;
    const fs::path root(resourcePath_);
    if (fs::is_regular_file(root / fileName, error)) {
        return (root / fileName).string();
    }
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && fs::is_regular_file(it->path() / fileName, error)) {
            return (it->path() / fileName).string();
        }
    }
    return std::nullopt;
}
