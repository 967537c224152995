/*
 * Loads a property list that maps image names to four cap inset numbers into a name-keyed map. It
 * also caches the main bundle's table in statics, which are refilled when the bundle's resource
 * path differs from the one last read. readFile checks each entry through readInsets, and
 * capInsetsForName only looks a name up.
 */
#include "uikit/ImageCapInsetsTable.h"

#include <cmath>

#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "foundation/PlistFile.h"

namespace {

// Accepts only an array of exactly four finite, non-negative reals, taken as top, left, bottom,
// right; [2, 4, 2, 4] gives top 2, left 4, bottom 2, right 4, while [2, -1, 2, 4] or three numbers
// give none.
std::optional<UIEdgeInsets> readInsets(const PlistValue& value) {
    const PlistValue::Array* array = value.asArray();
    if (!array || array->size() != 4) {
        return std::nullopt;
    }
    CGFloat numbers[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<double> number = (*array)[i].asReal();
        if (!number || !std::isfinite(*number) || *number < 0) {
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    return UIEdgeInsetsMake(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

const ImageCapInsetsTable& ImageCapInsetsTable::mainTable() {
    static std::string readFrom;
    static ImageCapInsetsTable table;
    const NSBundle& bundle = NSBundle::mainBundle();
    // Comparing the path means a bundle in another folder is read anew, and a missing file resets
    // the table to empty rather than keeping the old entries.
    if (readFrom != bundle.resourcePath() || readFrom.empty()) {
        readFrom = bundle.resourcePath();
        const std::optional<std::string> path = bundle.pathForResourceOfType("CapInsets", "plist");
        table = path ? readFile(*path) : ImageCapInsetsTable();
    }
    return table;
}

ImageCapInsetsTable ImageCapInsetsTable::readFile(const std::string& path) {
    ImageCapInsetsTable table;
    const PlistFileContents contents = PlistFile::readDictionary(path);
    // An unreadable file is logged and whatever dictionary came back is still walked; each bad
    // entry is logged and left out on its own, so one broken entry does not drop the rest.
    if (contents.status == PlistFileContents::Status::Unreadable) {
        NSLog("Cannot read the image cap insets %@: %@", {path, contents.reason});
    }
    for (const auto& [name, value] : contents.dictionary) {
        if (const std::optional<UIEdgeInsets> insets = readInsets(value)) {
            table.insets_[name] = *insets;
        } else {
            NSLog("Ignoring the cap insets of image %@ in %@: not four numbers of zero or more",
                  {name, path});
        }
    }
    return table;
}

std::optional<UIEdgeInsets> ImageCapInsetsTable::capInsetsForName(const std::string& name) const {
    const auto found = insets_.find(name);
    if (found == insets_.end()) {
        return std::nullopt;
    }
    return found->second;
}
