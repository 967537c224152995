#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSIndexPath.h"

// What the grid and the index strip show of the catalogue: its keys and titles without those
// that the fonts cannot draw, which would show as boxes. The catalogue itself, as the store
// keeps it, stays whole; only what is shown is shorter. Sections keep their places, so the
// index strip's table of sections still holds, and a section none of whose keys can be drawn
// is shown empty.
class ShownCatalogue {
public:
    using Section = std::vector<std::string>;
    using Titles = std::shared_ptr<const std::vector<std::string>>;
    using CanDraw = std::function<bool(const std::string&)>;

    ShownCatalogue(const std::vector<Section>& sections, const std::vector<std::string>& titles,
                   const std::vector<long>& sectionIndexLookup, const CanDraw& canDraw);

    const std::vector<Section>& sections() const { return *sections_; }
    // The same sections, to be shared with what keeps them longer than this (the grid's
    // content).
    const std::shared_ptr<const std::vector<Section>>& sharedSections() const { return sections_; }
    // A title that cannot be drawn gives way to the first key shown of the section it leads
    // to; one whose section shows no key is left out, with its entry of the lookup.
    const Titles& titles() const { return titles_; }
    const std::vector<long>& sectionIndexLookup() const { return sectionIndexLookup_; }
    // How many keys of the catalogue are not shown.
    std::size_t hiddenKeyCount() const { return hiddenKeyCount_; }

    // The shown key nearest to a position kept from another time, when the sections may
    // have been longer or more: the section and the item are each brought within what is
    // shown. None when no key is shown at all.
    std::optional<NSIndexPath> clamped(NSIndexPath path) const;

private:
    std::shared_ptr<const std::vector<Section>> sections_;
    Titles titles_;
    std::vector<long> sectionIndexLookup_;
    std::size_t hiddenKeyCount_ = 0;
};
