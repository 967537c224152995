#pragma once

#include <map>
#include <optional>
#include <string>

#include "drawing/UIEdgeInsets.h"

// The cap insets of the named images that are drawn stretched, read from a property
// list in the resources: a dictionary of image name -> [top, left, bottom, right].
class ImageCapInsetsTable {
public:
    // The table of the main bundle's CapInsets.plist, read again when the bundle's folder
    // changes. Without the file no image has cap insets.
    static const ImageCapInsetsTable& mainTable();

    // Reads a table; a missing file gives an empty table, a broken file or entry is
    // logged and left out.
    static ImageCapInsetsTable readFile(const std::string& path);

    std::optional<UIEdgeInsets> capInsetsForName(const std::string& name) const;
    std::size_t count() const { return insets_.size(); }

private:
    std::map<std::string, UIEdgeInsets> insets_;
};
