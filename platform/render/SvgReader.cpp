/*
 * Registers a reader that gives each path to SvgImageSource::load and passes back its error text.
 */
#include "render/SvgReader.h"

#include "render/ImageLoader.h"
#include "render/SvgImageSource.h"

void installSvgReader() {
    ImageLoader::installSvgReader(
        [](const std::string& path, std::string& error) -> std::shared_ptr<ImageSource> {
            return SvgImageSource::load(path, error);
        });
}
