/*
 * Turns PlistFile's read of a file into an optional dictionary, keeping it only when the read
 * reports Loaded.
 */
#include "foundation/NSDictionary.h"

#include "foundation/PlistFile.h"

std::optional<PlistValue::Dictionary> NSDictionary::initWithContentsOfFile(
    const std::string& path) {
    PlistFileContents contents = PlistFile::readDictionary(path);
    if (contents.status != PlistFileContents::Status::Loaded) {
        return std::nullopt;
    }
    return std::move(contents.dictionary);
}
