/*
 * Derives what is shown from a catalogue. Each section's keys pass through canDraw, and the
 * dropped ones are counted. The titles and their lookup are then rebuilt in step with the filtered
 * sections. The filtered list keeps one entry per input section, so lookup values stay valid
 * indices into it. clamped maps a position onto these filtered sections and may only be called
 * once the constructor has filled them.
 */
#include "keyboard/ShownCatalogue.h"

#include <algorithm>

ShownCatalogue::ShownCatalogue(const std::vector<Section>& sections,
                               const std::vector<std::string>& titles,
                               const std::vector<long>& sectionIndexLookup,
                               const CanDraw& canDraw) {
    auto shownSections = std::make_shared<std::vector<Section>>();
    shownSections->reserve(sections.size());
    for (const Section& section : sections) {
        Section& shown = shownSections->emplace_back();
        std::copy_if(section.begin(), section.end(), std::back_inserter(shown), canDraw);
        // The shown keys are a subset of the section, so this difference never underflows.
        hiddenKeyCount_ += section.size() - shown.size();
    }
    sections_ = std::move(shownSections);
    auto shownTitles = std::make_shared<std::vector<std::string>>();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // A title without an entry of the lookup leads nowhere; -1 stands for that.
        const bool leads = i < sectionIndexLookup.size();
        const long section = leads ? sectionIndexLookup[i] : -1;
        if (canDraw(titles[i])) {
            shownTitles->push_back(titles[i]);
        } else if (section >= 0 && section < static_cast<long>(sections_->size()) &&
                   !(*sections_)[static_cast<std::size_t>(section)].empty()) {
            // The replacement title is the first key shown in that section, which canDraw has
            // already passed.
            shownTitles->push_back((*sections_)[static_cast<std::size_t>(section)].front());
        } else {
            continue;
        }
        // A kept title past the end of the input lookup adds no lookup entry; a skipped title
        // drops its entry with it.
        if (leads) {
            sectionIndexLookup_.push_back(section);
        }
    }
    titles_ = std::move(shownTitles);
}

std::optional<NSIndexPath> ShownCatalogue::clamped(NSIndexPath path) const {
    if (sections_->empty()) {
        return std::nullopt;
    }
    // A negative section clamps to 0, and one past the end clamps to the last section.
    long section = std::clamp(path.section, 0L, static_cast<long>(sections_->size()) - 1);
    // A section left empty gives way to the nearest one after it that shows keys, or else
    // before it.
    const auto showsKeys = [this](long candidate) {
        return !(*sections_)[static_cast<std::size_t>(candidate)].empty();
    };
    if (!showsKeys(section)) {
        long after = section + 1;
        while (after < static_cast<long>(sections_->size()) && !showsKeys(after)) {
            ++after;
        }
        long before = section - 1;
        while (before >= 0 && !showsKeys(before)) {
            --before;
        }
        // A later section is preferred. Example: sizes [3,0,0,2] with path {1,5} give {3,0}; sizes
        // [3,0] with path {5,2} clamp to section 1, find nothing after it, and give {0,2}, the
        // last key before.
        if (after < static_cast<long>(sections_->size())) {
            return NSIndexPath{after, 0};
        }
        if (before < 0) {
            return std::nullopt;
        }
        return NSIndexPath{
            before, static_cast<long>((*sections_)[static_cast<std::size_t>(before)].size()) - 1};
    }
    const long count = static_cast<long>((*sections_)[static_cast<std::size_t>(section)].size());
    // Here count is at least 1, since the section shows keys. Example: a section of 3 keys with
    // item 9 gives item 2, and item -1 gives 0.
    return NSIndexPath{section, std::clamp(path.item, 0L, count - 1)};
}
